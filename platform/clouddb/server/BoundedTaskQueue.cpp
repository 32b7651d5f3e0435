/*
 * Runs jobs on worker threads that share one mutex-guarded queue. Adding a job wakes one worker,
 * or runs the job on the calling thread when the queue is full. Shutdown sets a flag, and a worker
 * leaves only once it finds the queue empty, so jobs already queued still run.
 */
#include "platform/clouddb/server/BoundedTaskQueue.h"

#include <algorithm>

#include "platform/clouddb/server/GuardedHttpServer.h"

namespace platform::clouddb {

BoundedTaskQueue::BoundedTaskQueue(int threads, int maxQueued) : maxQueued_(std::size_t(std::max(1, maxQueued))) {
    for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] { Work(); });
}

BoundedTaskQueue::~BoundedTaskQueue() { shutdown(); }

void BoundedTaskQueue::enqueue(std::function<void()> fn) {
    {
        std::unique_lock lock(mutex_);
        // Connections accepted during shutdown still run, so their sockets close.
        if (!stopping_ && jobs_.size() >= maxQueued_) {
            // fn() can take a while, and workers need the mutex to fetch jobs meanwhile.
            lock.unlock();
            // No room: the connection is answered "busy" here and closed.
            GuardedHttpServer::MarkOverloaded(true);
            fn();
            GuardedHttpServer::MarkOverloaded(false);
            return;
        }
        jobs_.push_back(std::move(fn));
    }
    ready_.notify_one();
}

void BoundedTaskQueue::shutdown() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that a worker cannot test the old value and then sleep through
        // the wake-up.
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    // Emptied so that the destructor's call after an explicit shutdown finds nothing to join.
    threads_.clear();
}

void BoundedTaskQueue::Work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

} // namespace platform::clouddb
