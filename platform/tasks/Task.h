#pragma once
// Asynchronous results of the online services.
//
// A Task is pending until its Promise completes it with a value, faults it with an
// Error or cancels it; the first of these wins and the task never changes again.
// Continuations run exactly once each, after completion, on the continuation
// worker of the service that made the task: never inline on the thread that
// registered them, and never on the main thread. Results reach the main thread
// only through a MainThreadQueue (ContinueOnMainThread).
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/tasks/Error.h"
#include "platform/tasks/Liveness.h"
#include "platform/tasks/MainThreadQueue.h"
#include "platform/tasks/Result.h"
#include "platform/tasks/Worker.h"

namespace platform {

enum class TaskStatus { Pending, Completed, Faulted, Cancelled };
const char* TaskStatusName(TaskStatus status);

namespace detail {

template <class T> using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// Posts a continuation to the service's executor; drops it (with a log line) when
// the service has stopped.
void DispatchContinuation(const std::shared_ptr<Executor>& executor, std::function<void()> job);

template <class T> struct TaskState {
    std::mutex mutex;
    std::condition_variable cv;
    TaskStatus status = TaskStatus::Pending;
    std::optional<Stored<T>> value;
    Error error;
    std::vector<std::function<void()>> continuations;
    std::weak_ptr<Executor> executor;
};

} // namespace detail

template <class T> class Promise;

template <class T> class Task {
public:
    using ValueType = detail::Stored<T>;

    Task() = default; // an empty task reads as cancelled

    TaskStatus Status() const {
        if (!s_) return TaskStatus::Cancelled;
        std::lock_guard lock(s_->mutex);
        return s_->status;
    }
    bool IsPending() const { return Status() == TaskStatus::Pending; }
    bool IsCompleted() const { return Status() == TaskStatus::Completed; } // with a value
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCancelled() const { return Status() == TaskStatus::Cancelled; }

    // The value of a completed task; throws std::logic_error otherwise.
    const ValueType& Value() const
        requires(!std::is_void_v<T>)
    {
        if (!s_) throw std::logic_error("empty task has no value");
        std::lock_guard lock(s_->mutex);
        if (s_->status != TaskStatus::Completed) throw std::logic_error("task has no value");
        return *s_->value; // never changes once completed
    }

    // The error of a faulted task (an empty message otherwise).
    Error GetError() const {
        if (!s_) return {};
        std::lock_guard lock(s_->mutex);
        return s_->error;
    }

    // Blocks until the task is no longer pending or the time is up; true when done.
    // For tools and tests: game code never waits on the main thread.
    bool Wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) const {
        if (!s_) return true;
        std::unique_lock lock(s_->mutex);
        return s_->cv.wait_for(lock, timeout, [&] { return s_->status != TaskStatus::Pending; });
    }

    // Runs fn(task) once, on the service's continuation worker, when the task is done.
    void ContinueWith(std::function<void(const Task&)> fn) const {
        Register([fn = std::move(fn), t = *this] { fn(t); });
    }

    // As above, but dropped when the owner of `owner` is gone; the owner cannot be
    // destroyed while fn runs.
    void ContinueWith(const LifeToken& owner, std::function<void(const Task&)> fn) const {
        Register([owner, fn = std::move(fn), t = *this] { owner.RunIfAlive([&] { fn(t); }); });
    }

    // Hands the finished task to the main thread: fn runs inside queue.Drain(),
    // unless the owner is gone by then. The queue must outlive the service.
    void ContinueOnMainThread(MainThreadQueue& queue, const LifeToken& owner,
                              std::function<void(const Task&)> fn) const {
        Register([&queue, owner, fn = std::move(fn), t = *this] { queue.Post(owner, [fn, t] { fn(t); }); });
    }

private:
    friend class Promise<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : s_(std::move(s)) {}

    void Register(std::function<void()> job) const {
        if (!s_) return;
        std::shared_ptr<Executor> executor;
        {
            std::lock_guard lock(s_->mutex);
            if (s_->status == TaskStatus::Pending) {
                s_->continuations.push_back(std::move(job));
                return;
            }
            executor = s_->executor.lock();
        }
        detail::DispatchContinuation(executor, std::move(job));
    }

    std::shared_ptr<detail::TaskState<T>> s_;
};

template <class T> class Promise {
public:
    using ValueType = detail::Stored<T>;

    // Continuations of the task run on `continuations`.
    explicit Promise(const std::shared_ptr<Executor>& continuations)
        : s_(std::make_shared<detail::TaskState<T>>()) {
        s_->executor = continuations;
    }
    Promise(Promise&& other) noexcept : s_(std::move(other.s_)) {}
    Promise& operator=(Promise&& other) noexcept {
        if (this != &other) {
            Abandon();
            s_ = std::move(other.s_);
        }
        return *this;
    }
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;
    // A promise dropped while its task is pending cancels the task, so no caller
    // waits forever on work that nobody will finish.
    ~Promise() { Abandon(); }

    Task<T> GetTask() const { return Task<T>(s_); }

    bool SetResult(ValueType value)
        requires(!std::is_void_v<T>)
    {
        return Finish(TaskStatus::Completed, std::move(value), {});
    }
    bool SetResult()
        requires(std::is_void_v<T>)
    {
        return Finish(TaskStatus::Completed, ValueType{}, {});
    }
    bool SetError(Error error) { return Finish(TaskStatus::Faulted, std::nullopt, std::move(error)); }
    bool SetCancelled() { return Finish(TaskStatus::Cancelled, std::nullopt, {}); }

    // Completes from a synchronous outcome.
    bool Complete(Result<T> result) {
        if (!result.ok()) return SetError(result.error());
        if constexpr (std::is_void_v<T>)
            return SetResult();
        else
            return SetResult(std::move(result.value()));
    }

private:
    void Abandon() {
        if (s_) SetCancelled();
    }

    bool Finish(TaskStatus status, std::optional<ValueType> value, Error error) {
        if (!s_) return false;
        std::vector<std::function<void()>> continuations;
        std::shared_ptr<Executor> executor;
        {
            std::lock_guard lock(s_->mutex);
            if (s_->status != TaskStatus::Pending) return false;
            s_->status = status;
            s_->value = std::move(value);
            s_->error = std::move(error);
            continuations.swap(s_->continuations);
            executor = s_->executor.lock();
        }
        s_->cv.notify_all();
        for (auto& c : continuations) detail::DispatchContinuation(executor, std::move(c));
        return true;
    }

    std::shared_ptr<detail::TaskState<T>> s_;
};

} // namespace platform
