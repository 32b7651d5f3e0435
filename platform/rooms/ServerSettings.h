#pragma once
// Everything an operator can set on the room server.
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rooms/TokenBucket.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

// Allowed range of one integer room property.
struct PropertyRule {
    std::string key;
    int32_t min = INT32_MIN, max = INT32_MAX;
};

// One allowed remote call; with `checkArgs`, the arguments must have exactly these types.
struct MethodRule {
    std::string name;
    bool checkArgs = false;
    std::vector<ValueType> args;
};

struct ServerSettings {
    std::string bindAddress = "127.0.0.1";
    uint16_t port = 0; // 0: an ephemeral port

    // Transport limits (ENet, per peer unless said otherwise).
    size_t maxPeers = 4000;
    size_t maxPeersPerAddress = 4095;
    size_t maxPacketSize = 64 * 1024;
    size_t maxWaitingData = 256 * 1024;
    uint32_t timeoutMinimumMs = 3000; // a dead peer is noticed after at most timeoutMaximumMs
    uint32_t timeoutMaximumMs = 8000;
    uint32_t helloTimeoutMs = 5000;   // a connection that never says hello is dropped
    int socketBufferBytes = 4 * 1024 * 1024;

    // A busy server may serve in rounds at most this often: each round costs
    // ENet a pass over every peer slot, so longer rounds share it among more
    // datagrams (less CPU) at the price of up to this much forwarding latency.
    // 0: serve as soon as traffic arrives.
    uint32_t serviceIntervalUs = 0;

    uint32_t poolCountIntervalMs = 5000;
    uint32_t roomListIntervalMs = 1000; // lobby room lists are pushed at most this often
    size_t maxNickCodePoints = 24;
    std::string fallbackNick = "Player";

    // This game's room properties: "L" and "P" any integer, "S" a world 0..4.
    std::vector<PropertyRule> propertyRules = {{"L"}, {"S", 0, 4}, {"P"}};

    // Objects: how many each actor may have live, how many room objects, and
    // which prefab names (empty: any; "car*" matches every name starting "car").
    size_t maxObjectsPerActor = 32;
    size_t maxRoomObjects = 256;
    std::vector<std::string> allowedPrefabs;

    // Remote calls: allowed methods (empty: any) and the largest argument array.
    std::vector<MethodRule> allowedMethods;
    size_t maxRemoteCallBytes = 16 * 1024;

    // Per-peer token buckets. A request that finds its bucket empty is dropped
    // and costs one token of `patience`; a peer out of patience is disconnected
    // with the rate-limit reason. Malformed messages cost patience too.
    RateLimit remoteCalls{30, 60};
    RateLimit remoteCallBytes{16 * 1024, 64 * 1024};
    RateLimit instantiations{4, 16};
    RateLimit friendLookups{0.5, 3};
    RateLimit patience{2, 40};
};

} // namespace platform::rooms
