#include "platform/tasks/MainThreadQueue.h"

namespace platform {

void MainThreadQueue::Post(Job job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back({false, LifeToken{}, std::move(job)});
}

void MainThreadQueue::Post(const LifeToken& token, Job job) {
    std::lock_guard lock(mutex_);
    jobs_.push_back({true, token, std::move(job)});
}

std::size_t MainThreadQueue::Drain() {
    std::vector<Entry> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs.swap(jobs_);
    }
    std::size_t ran = 0;
    for (auto& e : jobs) {
        // Owners live and die on the main thread, so a check right before the call
        // is enough here; holding the token's lock would forbid a job that ends
        // its own owner.
        if (e.guarded && !e.owner.Alive()) continue;
        e.job();
        ++ran;
    }
    return ran;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

} // namespace platform
