#pragma once
// A service-owned thread that runs posted jobs one after the other, in order.
// Services use one for their calls (which keeps one client's requests in the
// order issued) and one for the continuations of their tasks.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class Executor {
public:
    virtual ~Executor() = default;
    // Queues a job; false when the executor has stopped (the job is dropped).
    virtual bool Post(std::function<void()> job) = 0;
};

class Worker : public Executor {
public:
    explicit Worker(std::string name);
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    bool Post(std::function<void()> job) override;
    // Refuses new jobs, runs the queued ones, and joins the thread.
    void Stop();
    bool Stopping() const;
    bool OnWorkerThread() const;
    // Sleeps up to `ms` on the worker, returning early once Stop() was called.
    void SleepFor(int ms);
    const std::string& Name() const { return name_; }

private:
    // Shared with the thread, so that a worker stopped from one of its own jobs
    // can let the thread finish after the Worker object is gone.
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::function<void()>> jobs;
        bool stopping = false;
    };
    static void Run(std::shared_ptr<State> state);

    std::string name_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace platform
