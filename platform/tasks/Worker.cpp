/*
 * Runs posted jobs one at a time on a thread that takes them from a mutex-guarded queue. Post and
 * Stop change the shared State and then wake the thread. Run empties the queue before it ends, so
 * jobs accepted before Stop still run.
 */
#include "platform/tasks/Worker.h"

#include "engine/core/Log.h"

namespace platform {

Worker::Worker(std::string name) : name_(std::move(name)), state_(std::make_shared<State>()) {
    thread_ = std::thread([s = state_] { Run(s); });
}

Worker::~Worker() { Stop(); }

bool Worker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return false;
        state_->jobs.push_back(std::move(job));
    }
    // SleepFor waits on the same condition variable, so waking a single waiter could pick a
    // sleeper and leave Run asleep.
    state_->cv.notify_all();
    return true;
}

void Worker::Stop() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->cv.notify_all();
    // False after an earlier join or detach, so the destructor may follow an explicit Stop.
    if (!thread_.joinable()) return;
    if (std::this_thread::get_id() == thread_.get_id()) {
        // Stopped from one of its own jobs: the thread finishes the queue and ends
        // on its own once that job returns.
        engine::Log::Warning("worker ", name_, " stopped from its own thread");
        thread_.detach();
        return;
    }
    thread_.join();
}

bool Worker::Stopping() const {
    std::lock_guard lock(state_->mutex);
    return state_->stopping;
}

bool Worker::OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

void Worker::SleepFor(int ms) {
    std::unique_lock lock(state_->mutex);
    state_->cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return state_->stopping; });
}

void Worker::Run(std::shared_ptr<State> s) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(s->mutex);
            s->cv.wait(lock, [&] { return s->stopping || !s->jobs.empty(); });
            if (s->jobs.empty()) return; // stopping and drained
            job = std::move(s->jobs.front());
            s->jobs.pop_front();
        }
        // The mutex is released here, so a job can call Post, Stop or SleepFor without deadlock.
        job();
    }
}

} // namespace platform
