#pragma once
// Stepwise routines as C++20 coroutines:
//   engine::Routine FadeIn() {
//       co_await engine::Seconds(0.5f);       // scaled game time
//       co_await engine::RealSeconds(1.f);    // unscaled time (runs behind a stopped game)
//       co_await engine::NextFrame{};
//       co_await engine::Until([&] { return done; });
//       co_await OtherRoutine();              // nested routine, resumes when it ends
//   }
// Started with Component::StartRoutine: runs at once up to its first wait, then
// each frame in the routine phase once its wait is over.
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Clocks the waits read; defined by the engine.
double RoutineScaledNow();
double RoutineRealNow();
long RoutineFrameNow();

struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
};
struct RealSeconds {
    explicit RealSeconds(float s) : seconds(s) {}
    float seconds;
};
struct NextFrame {};
struct Until {
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};
struct While {
    explicit While(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
};

class Routine;

namespace detail {
template <class T>
concept AsyncOperationLike = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};
}

class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;  // set while suspended: true when it may resume
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct WaitAwaiter {
            promise_type* promise;
            std::function<bool()> ready;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) { promise->ready = std::move(ready); }
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(Seconds s) {
            const double until = RoutineScaledNow() + s.seconds;
            return {this, [until] { return RoutineScaledNow() >= until - 1e-9; }};
        }
        WaitAwaiter await_transform(RealSeconds s) {
            const double until = RoutineRealNow() + s.seconds;
            return {this, [until] { return RoutineRealNow() >= until - 1e-9; }};
        }
        WaitAwaiter await_transform(NextFrame) {
            const long frame = RoutineFrameNow();
            return {this, [frame] { return RoutineFrameNow() > frame; }};
        }
        WaitAwaiter await_transform(Until u) { return {this, std::move(u.condition)}; }
        WaitAwaiter await_transform(While w) {
            return {this, [c = std::move(w.condition)] { return !c(); }};
        }
        template <detail::AsyncOperationLike Op> WaitAwaiter await_transform(const Op& op) {
            return {this, [&op] { return op.isDone(); }};
        }
        template <detail::AsyncOperationLike Op> WaitAwaiter await_transform(std::shared_ptr<Op> op) {
            return {this, [op] { return op->isDone(); }};
        }
        WaitAwaiter await_transform(Routine&& child);
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return bool(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    // Resumes when its wait is over (or it has not begun). Returns true when it has ended.
    bool Step();

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

inline Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Routine&& child) {
    auto shared = std::make_shared<Routine>(std::move(child));
    shared->Step();  // a nested routine starts at once, like a top-level one
    return {this, [shared] { return shared->Step(); }};
}

// A started routine, for StopRoutine.
struct RoutineState {
    Routine routine;
    bool stopped = false;
};
using RoutineHandle = std::shared_ptr<RoutineState>;

} // namespace engine
