/*
 * Owns the order in which the call worker, the held calls and the continuation worker are brought
 * to an end.
 */
#include "platform/tasks/ServiceCalls.h"

namespace platform {

ServiceCalls::ServiceCalls(const std::string& name)
    : continuations_(std::make_shared<Worker>(name + ".continuations")),
      calls_(std::make_shared<Worker>(name + ".calls")) {}

ServiceCalls::~ServiceCalls() { Shutdown(); }

void ServiceCalls::Shutdown() {
    // Stopped first, because a call still running can add to held_.
    calls_->Stop();
    std::vector<std::function<void()>> held;
    {
        std::lock_guard lock(heldMutex_);
        held.swap(held_);
    }
    // Run outside the lock, and before the continuation worker stops so that continuations of the
    // cancelled tasks can still run.
    for (auto& cancel : held) cancel();
    continuations_->Stop();
}

void ServiceCalls::Hold(std::function<void()> cancel) {
    std::lock_guard lock(heldMutex_);
    held_.push_back(std::move(cancel));
}

} // namespace platform
