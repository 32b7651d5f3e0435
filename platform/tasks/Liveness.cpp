/*
 * The owner and its tokens share one heap state, so a token can still read the flag after the
 * owner is gone.
 */
#include "platform/tasks/Liveness.h"

#include <mutex>

namespace platform {

bool LifeToken::Alive() const {
    if (!state_) return false;
    std::shared_lock lock(state_->mutex);
    // The lock ends on return, so true may be outdated at once; RunIfAlive keeps it held during
    // the call.
    return state_->alive;
}

Liveness::Liveness() : state_(std::make_shared<detail::LifeState>()) {}

Liveness::~Liveness() { Revoke(); }

void Liveness::Revoke() {
    std::unique_lock lock(state_->mutex);
    state_->alive = false;
}

} // namespace platform
