#pragma once
// Work handed from service threads to the main thread. Any thread posts; the engine
// calls Drain() once per frame on the main thread, which runs what was queued.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/tasks/Liveness.h"

namespace platform {

class MainThreadQueue {
public:
    using Job = std::function<void()>;

    void Post(Job job);
    // Posts a job that is dropped when its owner is gone by the time it runs.
    void Post(const LifeToken& token, Job job);

    // Runs the jobs queued before this call, in the order posted; jobs they post
    // run at the next drain. Returns how many ran (dropped ones do not count).
    std::size_t Drain();
    std::size_t Pending() const;

private:
    struct Entry {
        bool guarded; // dropped when its owner is gone
        LifeToken owner;
        Job job;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> jobs_;
};

} // namespace platform
