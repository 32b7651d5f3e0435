#pragma once
// The room server's logic, apart from any socket: sessions, version pools,
// the lobby, rooms, players, the object cache, ownership, remote calls,
// stream forwarding and the per-peer limits. The transport hands it events
// with the current time and carries out what it sends; so the same core runs
// on ENet, in the fuzzer and in tests.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/rooms/Host.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/ServerSettings.h"
#include "platform/rooms/ServerSnapshot.h"
#include "platform/rooms/TokenBucket.h"

namespace platform::rooms {

class ServerTransport {
public:
    virtual ~ServerTransport() = default;
    virtual void send(PeerId peer, uint8_t channel, std::span<const uint8_t> data, Delivery delivery) = 0;
    virtual void broadcast(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> data,
                           Delivery delivery) = 0;
    // Ends the connection after what was queued; the core forgets the peer at once.
    virtual void disconnect(PeerId peer, DisconnectReason reason) = 0;
};

class ServerCore {
public:
    ServerCore(ServerSettings settings, ServerTransport& transport);
    ~ServerCore();
    ServerCore(const ServerCore&) = delete;
    ServerCore& operator=(const ServerCore&) = delete;

    void onConnect(PeerId peer, uint64_t nowMs);
    void onReceive(PeerId peer, uint8_t channel, bool reliable, std::span<const uint8_t> data, uint64_t nowMs);
    void onDisconnect(PeerId peer, uint64_t nowMs);
    // Periodic work: hello timeouts, pool counts, lobby room lists.
    void tick(uint64_t nowMs);
    // Tells every peer that the server is going down and disconnects it.
    void shutdown();

    ServerSnapshot snapshot() const;
    const ServerCounters& counters() const { return counters_; }
    const ServerSettings& settings() const { return settings_; }

private:
    struct Session;
    struct Room;
    struct Pool;
    struct View;

    // dispatch
    void handleHello(Session& s, std::span<const uint8_t> p);
    void handleSetNick(Session& s, std::span<const uint8_t> p);
    void handleCreateRoom(Session& s, std::span<const uint8_t> p);
    void handleJoinRoom(Session& s, std::span<const uint8_t> p);
    void handleJoinRandom(Session& s, std::span<const uint8_t> p);
    void handleLeaveRoom(Session& s, std::span<const uint8_t> p);
    void handleSetRoomOptions(Session& s, std::span<const uint8_t> p);
    void handleFindFriends(Session& s, std::span<const uint8_t> p);
    void handleInstantiate(Session& s, std::span<const uint8_t> p);
    void handleDestroy(Session& s, std::span<const uint8_t> p);
    void handleRequestOwnership(Session& s, std::span<const uint8_t> p);
    void handleSetViewOption(Session& s, std::span<const uint8_t> p);
    void handleRemoteCall(Session& s, std::span<const uint8_t> p);
    void handleStreams(Session& s, std::span<const uint8_t> p, bool reliable);

    // rooms and pools
    void joinPool(Session& s, const std::string& version);
    void leavePool(Session& s);
    void enterRoom(Session& s, Room& room);
    void leaveRoom(Session& s, bool tellLeaver);
    void throttleRoomChange(Session& s, Operation op);
    void removeRoom(Room& room);
    bool propertiesAllowed(const PropertyList& props) const;
    bool prefabAllowed(const std::string& prefab) const;
    size_t objectsOf(const Room& room, int32_t actor) const;
    void pushRoomList(Pool& pool, Session* only = nullptr);
    void markListDirty(Pool& pool);

    // sending
    std::vector<uint8_t>& begin();
    void sendTo(const Session& s, Delivery d = Delivery::Reliable, uint8_t channel = kChannelReliable);
    void sendToRoom(const Room& room, const Session* except, Delivery d = Delivery::Reliable,
                    uint8_t channel = kChannelReliable);
    void fail(Session& s, Operation op, FailCode code, uint32_t viewId = 0);
    // A strike: malformed or throttled input costs patience; out of patience, the peer goes.
    void strike(Session& s);
    void drop(Session& s, DisconnectReason reason);
    void forget(Session& s);

    ServerSettings settings_;
    ServerTransport& transport_;
    std::unordered_map<PeerId, std::unique_ptr<Session>> sessions_;
    std::unordered_map<std::string, std::unique_ptr<Pool>> pools_;
    ServerCounters counters_;
    std::vector<uint8_t> out_;
    std::vector<uint8_t> forward_;
    std::vector<PeerId> peers_;
    uint64_t now_ = 0;
    uint64_t lastPoolCount_ = 0;
    uint64_t lastHelloCheck_ = 0;
    uint64_t nextViewSeq_ = 1;
    uint64_t nextGuest_ = 1;
};

} // namespace platform::rooms
