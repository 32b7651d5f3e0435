#pragma once
// Liveness tokens: an owner (a component, a window) holds a Liveness; callbacks it
// registers carry a LifeToken taken from it. Once the owner is gone the token reads
// as dead and its callbacks are dropped instead of touching freed memory.
//
// Revoking (the owner's destructor) waits for a callback that is running on a
// worker thread under the token, so the owner's fields stay valid while it runs.
// A worker-thread callback must therefore not destroy its own owner.
#include <memory>
#include <shared_mutex>

namespace platform {

namespace detail {
struct LifeState {
    std::shared_mutex mutex;
    bool alive = true;
};
} // namespace detail

class LifeToken {
public:
    LifeToken() = default; // no owner: reads as dead

    bool Alive() const;

    // Runs fn while holding off the owner's destruction; returns false (and does
    // not run fn) when the owner is already gone.
    template <class F> bool RunIfAlive(F&& fn) const {
        if (!state_) return false;
        std::shared_lock lock(state_->mutex);
        if (!state_->alive) return false;
        fn();
        return true;
    }

private:
    friend class Liveness;
    explicit LifeToken(std::shared_ptr<detail::LifeState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::LifeState> state_;
};

class Liveness {
public:
    Liveness();
    ~Liveness();
    Liveness(const Liveness&) = delete;
    Liveness& operator=(const Liveness&) = delete;

    LifeToken Token() const { return LifeToken(state_); }
    // Marks every token dead; waits for callbacks running under a token to finish.
    void Revoke();

private:
    std::shared_ptr<detail::LifeState> state_;
};

} // namespace platform
