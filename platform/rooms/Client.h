#pragma once
// The room service's client library: connection, lobby, rooms, players,
// network objects, streams and remote calls. One Client is one player's
// connection; a process may hold many (the library has no global state).
// Nothing happens behind the caller's back: call service() once per frame and
// every callback runs inside it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/rooms/ClientTypes.h"
#include "platform/rooms/FaultInjector.h"

namespace platform::rooms {

class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    ClientCallbacks callbacks;

    // ---- connection ----
    bool connect(const ConnectOptions& options);
    // Idempotent: the disconnected callback runs once, with "by request".
    void disconnect();
    void service();
    ClientState state() const { return state_; }
    bool isConnected() const;
    bool inRoom() const { return state_ == ClientState::InRoom; }
    // The session's user id: the one connected with, or the one the server gave.
    const std::string& userId() const { return options_.userId; }
    const std::string& nick() const { return nick_; }
    void setNick(const std::string& nick);
    uint32_t poolPlayerCount() const { return poolCount_; }
    const std::vector<RoomListEntry>& roomList() const { return roomList_; }

    // ---- lobby and rooms ----
    bool createRoom(const std::string& name, const RoomOptions& options);
    bool joinRoom(const std::string& name);
    bool joinRandomRoom(const PropertyList& expected, uint8_t expectedMaxPlayers = 0);
    bool leaveRoom();
    const RoomState* room() const { return inRoom() ? &room_ : nullptr; }
    int32_t localActor() const { return inRoom() ? actor_ : 0; }
    bool isMasterClient() const { return inRoom() && room_.masterActor == actor_; }
    // Master client only.
    bool setMaxPlayers(uint8_t maxPlayers);
    bool setVisible(bool visible);
    bool setRoomProperties(const PropertyList& props);

    // ---- friends: one lookup in flight at a time ----
    bool findFriends(const std::vector<std::string>& userIds);
    bool friendLookupInFlight() const { return friendsInFlight_; }

    // ---- network objects ----
    // Spawns a prefab for the room; the view id is known at once (0 when the
    // call cannot be made). The server may still refuse it: operationFailed
    // then names the id, which is removed.
    uint32_t instantiate(const std::string& prefab, Vector3 position, Quaternion rotation,
                         const ObjectArray& spawnData, const InstantiateOptions& options = {});
    bool destroy(uint32_t viewId); // the creator (the master for room objects)
    bool requestOwnership(uint32_t viewId);
    bool setOwnershipOption(uint32_t viewId, OwnershipOption option); // the owner
    bool setSynchronization(uint32_t viewId, SyncMode mode);
    bool setStreamWriter(uint32_t viewId, StreamWriteFn fn);
    bool setStreamReader(uint32_t viewId, StreamReadFn fn);
    const NetView* view(uint32_t viewId) const;
    std::vector<const NetView*> views() const; // by view id

    // ---- streams and remote calls ----
    void setSendRate(int perSecond); // 1..60, client-wide
    int sendRate() const { return sendRate_; }
    bool remoteCall(uint32_t viewId, const std::string& method, const ObjectArray& args);

    // ---- delivery ----
    // While paused (a scene load), room traffic waits and callbacks stop;
    // streams received meanwhile are dropped (newer ones follow).
    void pauseDelivery() { paused_ = true; }
    void resumeDelivery() { paused_ = false; }
    bool deliveryPaused() const { return paused_; }

    // ---- test harness ----
    void setFaults(const FaultSettings& faults);
    // Drops the link without a word to the server, as if the process died.
    void simulateConnectionLoss();
    ClientStats stats() const;

private:
    struct ViewEntry;
    void handleEvent(int type, uint8_t channel, bool reliable, std::span<const uint8_t> data, uint32_t discData);
    void receive(uint8_t channel, bool reliable, std::span<const uint8_t> data);
    void dispatch(std::span<const uint8_t> data);
    void handleJoined(std::span<const uint8_t> p);
    void handlePlayerLeft(std::span<const uint8_t> p);
    void handleStreams(std::span<const uint8_t> p);
    void handleFailed(std::span<const uint8_t> p);
    void lostConnection(DisconnectReason reason);
    // False when the message is over the largest one the transport carries.
    bool sendControl();
    bool sendOn(uint8_t channel, bool reliable);
    void tickStreams(uint64_t nowMs);
    void clearRoom();
    ViewEntry* entry(uint32_t viewId);
    NetView* addView(const ObjectInfo& info);
    void removeView(uint32_t viewId, bool notify);
    bool sendRoomOptions(uint8_t fields, uint8_t maxPlayers, bool visible, const PropertyList& props);

    ConnectOptions options_;
    std::unique_ptr<Host> host_;
    PeerId peer_ = kNoPeer;
    ClientState state_ = ClientState::Disconnected;
    bool disconnectRequested_ = false;
    bool pendingDisconnectedCallback_ = false;
    DisconnectReason pendingReason_ = DisconnectReason::None;
    bool inService_ = false;
    bool paused_ = false;
    std::vector<std::vector<uint8_t>> heldWhilePaused_;

    std::string nick_;
    uint32_t poolCount_ = 0;
    std::vector<RoomListEntry> roomList_;
    bool friendsInFlight_ = false;

    RoomState room_;
    int32_t actor_ = 0;
    std::map<uint32_t, std::unique_ptr<ViewEntry>> views_;
    uint32_t nextViewK_ = 1;

    int sendRate_ = 10;
    uint64_t nextTickMs_ = 0;

    FaultInjector outFaults_, inFaults_;
    std::vector<uint8_t> out_;
    std::vector<uint8_t> batch_;
    std::vector<uint8_t> single_;
    StreamWriter writer_;
    ClientStats stats_;
};

} // namespace platform::rooms
