#pragma once
// Fault injection for a client's transport, for tests: loss, latency, jitter,
// reordering and duplication of the packets it sends and receives. Loss,
// duplication and reordering touch only the unreliable channels (a reliable
// channel is never lossy to its user); latency and jitter delay every
// packet, keeping the reliable channel in order.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <span>
#include <vector>

#include "platform/rooms/Host.h"

namespace platform::rooms {

struct FaultSettings {
    double lossPercent = 0;
    double duplicatePercent = 0;
    double reorderPercent = 0; // such packets are held back behind later ones
    uint32_t latencyMs = 0;
    uint32_t jitterMs = 0;
    uint32_t seed = 1;
    bool active() const {
        return lossPercent > 0 || duplicatePercent > 0 || reorderPercent > 0 || latencyMs > 0 || jitterMs > 0;
    }
};

class FaultInjector {
public:
    struct Packet {
        uint8_t channel = 0;
        bool reliable = false;
        std::vector<uint8_t> data;
    };

    void configure(const FaultSettings& s);
    bool active() const { return settings_.active(); }
    // Takes a packet in; it comes out of release() when due (or never, if lost).
    void push(uint64_t nowMs, uint8_t channel, bool reliable, std::span<const uint8_t> data);
    // Hands every due packet to fn, in due order.
    void release(uint64_t nowMs, const std::function<void(const Packet&)>& fn);
    // Everything still held, due or not (when faults are switched off).
    void flushAll(const std::function<void(const Packet&)>& fn);
    void clear() { queue_.clear(); }
    uint64_t lost() const { return lost_; }

private:
    bool chance(double percent);
    FaultSettings settings_;
    std::mt19937 rng_{1};
    std::multimap<uint64_t, Packet> queue_;
    uint64_t lastReliableDue_ = 0;
    uint64_t lost_ = 0;
};

} // namespace platform::rooms
