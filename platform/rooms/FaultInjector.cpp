/*
 * Delays packets in a queue keyed by due time: push() draws each packet's fate from the seeded
 * generator, and release() or flushAll() drains from the front.
 */
#include "platform/rooms/FaultInjector.h"

#include <algorithm>

namespace platform::rooms {

void FaultInjector::configure(const FaultSettings& s) {
    settings_ = s;
    rng_.seed(s.seed);
}

bool FaultInjector::chance(double percent) {
    // A zero setting draws no number, leaving the random sequence untouched.
    if (percent <= 0) return false;
    return std::uniform_real_distribution<double>(0, 100)(rng_) < percent;
}

void FaultInjector::push(uint64_t nowMs, uint8_t channel, bool reliable, std::span<const uint8_t> data) {
    auto delay = [&] {
        uint64_t d = settings_.latencyMs;
        if (settings_.jitterMs) d += std::uniform_int_distribution<uint32_t>(0, settings_.jitterMs)(rng_);
        return nowMs + d;
    };
    Packet p{channel, reliable, std::vector<uint8_t>(data.begin(), data.end())};
    if (reliable) {
        // Later reliable packets never overtake earlier ones.
        uint64_t due = std::max(delay(), lastReliableDue_);
        lastReliableDue_ = due;
        // Equal keys keep insertion order, so clamping suffices: due times 80 then 60 both become
        // 80, first in, first out.
        queue_.emplace(due, std::move(p));
        return;
    }
    if (chance(settings_.lossPercent)) {
        ++lost_;
        return;
    }
    uint64_t due = delay();
    // Exceeds the largest jitter by 20 ms, so an unheld packet pushed less than 20 ms later comes
    // out first.
    if (chance(settings_.reorderPercent)) due += 20 + settings_.jitterMs; // let later packets pass it
    // The copy draws its own delay and must precede the move below.
    if (chance(settings_.duplicatePercent)) queue_.emplace(delay(), p);
    queue_.emplace(due, std::move(p));
}

void FaultInjector::release(uint64_t nowMs, const std::function<void(const Packet&)>& fn) {
    while (!queue_.empty() && queue_.begin()->first <= nowMs) {
        Packet p = std::move(queue_.begin()->second);
        // Erased before the call, so fn may change the queue.
        queue_.erase(queue_.begin());
        fn(p);
    }
}

void FaultInjector::flushAll(const std::function<void(const Packet&)>& fn) {
    while (!queue_.empty()) {
        Packet p = std::move(queue_.begin()->second);
        queue_.erase(queue_.begin());
        fn(p);
    }
}

} // namespace platform::rooms
