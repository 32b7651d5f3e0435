#pragma once
// What the client library shows of the service: players, the room, network views.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rooms/Protocol.h"
#include "platform/rooms/StreamReader.h"
#include "platform/rooms/StreamWriter.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

enum class ClientState { Disconnected, Connecting, Connected, Joining, InRoom, Leaving, Disconnecting };
const char* ClientStateName(ClientState state);

// How an owned view streams: not at all, every tick, or only when its payload changed.
enum class SyncMode : uint8_t { Off, Unreliable, UnreliableOnChange };

struct ConnectOptions {
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    std::string userId;  // set before connecting; friends find each other by it (empty: the server's choice)
    // A room ticket from the cloud service: the server then knows the session
    // as the ticket's user. Without one, a server that checks tickets gives
    // the session a guest id of its own choosing.
    std::string ticket;
    std::string version; // the pool: clients of different versions never meet
    std::string nick;
    uint32_t timeoutMinimumMs = 3000;
    uint32_t timeoutMaximumMs = 8000;
};

struct Player {
    int32_t actor = 0;
    std::string nick;
    std::string userId; // empty unless the room publishes user ids
    bool isLocal = false;
};

struct RoomOptions {
    PropertyList props;                  // integer custom properties
    std::vector<std::string> lobbyProps; // which of them the lobby and matchmaking see
    uint8_t maxPlayers = 0;              // 0: the hard cap of 13
    bool visible = true;
    bool publishUserIds = false;
};

struct RoomState {
    std::string name;
    PropertyList props;
    std::vector<std::string> lobbyProps;
    uint8_t maxPlayers = 0;
    bool visible = true;
    bool publishUserIds = false;
    int32_t masterActor = 0;
    std::vector<Player> players; // by actor number
    const Player* player(int32_t actor) const {
        for (auto& p : players)
            if (p.actor == actor) return &p;
        return nullptr;
    }
    const int32_t* prop(std::string_view key) const {
        for (auto& kv : props)
            if (kv.first == key) return &kv.second;
        return nullptr;
    }
};

struct InstantiateOptions {
    OwnershipOption ownership = OwnershipOption::Fixed;
    SyncMode sync = SyncMode::UnreliableOnChange;
    bool roomObject = false; // owned by the master client, outlives its creator
};

// Per view: who made it, who owns it now, what it was spawned with, and how it streams.
struct NetView {
    uint32_t viewId = 0;
    std::string prefab;
    int32_t creator = 0; // 0 for room objects
    int32_t owner = 0;
    bool isMine = false;
    Vector3 position;
    Quaternion rotation;
    ObjectArray spawnData;
    OwnershipOption ownership = OwnershipOption::Fixed;
    SyncMode sync = SyncMode::UnreliableOnChange;
    bool isRoomObject() const { return creator == 0; }
};

struct RemoteCallEvent {
    uint32_t viewId = 0;
    int32_t sender = 0; // stamped by the server
    std::string_view method;
    const ObjectArray& args;
};

// Per-view stream hooks: the owner's copy writes, every other copy reads.
using StreamWriteFn = std::function<void(StreamWriter&)>;
using StreamReadFn = std::function<void(StreamReader&, int32_t sender)>;

// Everything runs inside Client::service(), on the caller's thread. A callback
// may call the client (join, instantiate, send...), but must not destroy it.
struct ClientCallbacks {
    std::function<void()> connected;
    std::function<void(DisconnectReason)> disconnected;
    std::function<void(uint32_t players)> poolCountChanged;
    std::function<void(const std::vector<RoomListEntry>&)> roomListChanged;
    std::function<void()> joinedRoom; // the room, its players and cached objects are in place
    std::function<void(FailCode)> createRoomFailed;
    std::function<void(FailCode)> joinRoomFailed;
    std::function<void(FailCode)> joinRandomFailed;
    std::function<void()> leftRoom;
    std::function<void(const Player&)> playerEntered;
    std::function<void(const Player&)> playerLeft; // before the leaver's objects are destroyed
    std::function<void(int32_t newMaster)> masterSwitched;
    std::function<void(const Player&)> nickChanged;
    std::function<void()> roomUpdated; // max players, visibility or properties
    std::function<void(const std::vector<FriendEntry>&)> friendsAnswered;
    std::function<void(const NetView&)> instantiated; // another client's object (and cached ones after joining)
    std::function<void(const NetView&)> destroyed;    // another client's destroy, or a leaver's objects
    std::function<void(const NetView&, int32_t previousOwner)> ownershipChanged;
    std::function<void(Operation, FailCode, uint32_t viewId)> operationFailed;
    std::function<void(const RemoteCallEvent&)> remoteCall;
};

struct ClientStats {
    uint64_t streamEntriesSent = 0, streamEntriesReceived = 0, streamEntriesDropped = 0;
    uint64_t reliableResends = 0, remoteCallsSent = 0, remoteCallsReceived = 0;
    uint64_t bytesSent = 0, bytesReceived = 0;
};

} // namespace platform::rooms
