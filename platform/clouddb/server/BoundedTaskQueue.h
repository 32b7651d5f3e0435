#pragma once
// Connection handling of the cloud server: a fixed number of threads, each
// serving one connection at a time, and a bounded queue of accepted connections.
// When the queue is full the accepting thread answers the new connection "busy"
// at once, so clients neither pile up in memory nor hang.
#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::clouddb {

class BoundedTaskQueue : public httplib::TaskQueue {
public:
    BoundedTaskQueue(int threads, int maxQueued);
    ~BoundedTaskQueue() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable ready_; // a job is queued, or shutting down
    std::deque<std::function<void()>> jobs_;
    std::size_t maxQueued_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace platform::clouddb
