#pragma once
// Everything an operator can set on the room server.
#include <climits>
#include <cstdint>
#include <functional>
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
    // Connections and connects in progress from one address (ENet counts both),
    // so that one host cannot take every slot.
    size_t maxPeersPerAddress = 16;
    size_t maxPacketSize = 64 * 1024;
    size_t maxWaitingData = 128 * 1024; // two of the largest messages
    uint32_t timeoutMinimumMs = 3000; // a dead peer is noticed after at most timeoutMaximumMs
    uint32_t timeoutMaximumMs = 8000;
    uint32_t helloTimeoutMs = 5000;   // a connection that never says hello is dropped
    uint32_t lobbyTimeoutMs = 600000; // a session that stays in the lobby this long without entering a room is dropped
    int socketBufferBytes = 4 * 1024 * 1024;

    // The server tick: a busy server serves in rounds at most this often, and
    // sends once per round, so each peer gets at most one datagram per tick
    // (ENet packs all that is queued for a peer into one) and each round's
    // pass of ENet over its peer table serves many datagrams. Forwarding waits
    // at most one tick. 0: serve and send as soon as traffic arrives.
    uint32_t tickRateHz = 60;

    // The cloud service's public key for room tickets (32 raw bytes). With it,
    // a session is known by the user id its ticket proves, and one without a
    // ticket gets a guest id chosen here; a forged, expired or other user's
    // ticket is refused. Without it, the id a client claims is taken as it is
    // (a server for one trusted network).
    std::string ticketPublicKey;
    // Unix seconds, for ticket expiry; empty: the system clock.
    std::function<int64_t()> clock;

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
    // The objects a room keeps for later joiners, in encoded bytes, so that the
    // message that brings a joiner into the room always fits in one packet.
    size_t maxRoomCacheBytes = 40 * 1024;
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
    RateLimit nickChanges{1, 5};
    RateLimit roomChanges{2, 10};              // creating, joining and leaving rooms
    RateLimit streamBatches{60, 120};          // stream messages, reliable or not
    RateLimit streamBytes{48 * 1024, 128 * 1024};
    RateLimit patience{2, 40};
};

} // namespace platform::rooms
