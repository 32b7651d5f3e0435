#pragma once
// What the server's inspection shows: pools, rooms, members, views and counters.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rooms/Protocol.h"

namespace platform::rooms {

struct ServerCounters {
    uint64_t malformed = 0;        // undecodable, wrong channel, or out of order (before hello)
    uint64_t dropped = 0;          // well-formed but for unknown views or from a non-owner
    uint64_t refused = 0;          // operations answered with a failure
    uint64_t throttled = 0;        // requests that found their token bucket empty
    uint64_t rateLimitDisconnects = 0;
    uint64_t helloTimeouts = 0;
    uint64_t lobbyTimeouts = 0; // sessions dropped for idling in the lobby
    uint64_t ticketsRefused = 0;
    uint64_t streamEntriesForwarded = 0;
    uint64_t remoteCallsForwarded = 0;
    uint64_t instantiations = 0;
};

struct ViewSnapshot {
    uint32_t viewId = 0;
    std::string prefab;
    int32_t creator = 0, owner = 0;
    OwnershipOption option = OwnershipOption::Fixed;
};

struct MemberSnapshot {
    int32_t actor = 0;
    std::string userId, nick;
};

struct RoomSnapshot {
    std::string pool, name;
    bool visible = true;
    uint8_t maxPlayers = 0;
    int32_t masterActor = 0;
    PropertyList props;
    std::vector<std::string> lobbyProps;
    std::vector<MemberSnapshot> members; // by actor
    std::vector<ViewSnapshot> views;     // in creation order
};

struct PoolSnapshot {
    std::string version;
    uint32_t players = 0;
};

struct ServerSnapshot {
    std::vector<PoolSnapshot> pools;
    std::vector<RoomSnapshot> rooms;
    ServerCounters counters;
    uint32_t sessions = 0;
    const RoomSnapshot* room(const std::string& name) const {
        for (auto& r : rooms)
            if (r.name == name) return &r;
        return nullptr;
    }
};

} // namespace platform::rooms
