/*
 * Holds the state of the room service and answers each packet; timeouts and rate limits run on the
 * time the caller passes in. Sessions are grouped in pools by app version, and pools own rooms,
 * which hold members and views. onReceive checks kind, channel and session state, then hands the
 * packet to one handler, which decodes it, checks limits and rights, changes the state and sends
 * the result. Most messages are built in the shared buffer out_, so each must be sent before
 * begin() is called again.
 */
#include "platform/rooms/ServerCore.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "platform/rooms/RoomTicket.h"
#include "platform/rooms/StreamReader.h"
#include "platform/rooms/Utf8.h"
#include "platform/rooms/ValueCodec.h"

namespace platform::rooms {

// One networked object in a room. The map that holds the views has no useful order, so seq lets
// joiners, ownership changes and snapshots go through them in the order they were made.
struct ServerCore::View {
    ObjectInfo info;
    uint64_t seq = 0; // creation order
};

// Owned by its pool; sessions and the pool's order list just point at it. nextActor only grows, so
// an actor number, and with it a block of view ids, is not given out twice in one room.
struct ServerCore::Room {
    std::string name;
    Pool* pool = nullptr;
    PropertyList props;
    std::vector<std::string> lobbyProps;
    uint8_t maxPlayers = kMaxRoomMembers;
    bool visible = true;
    bool publishUserIds = false;
    int32_t nextActor = 1;
    int32_t master = 0;
    std::vector<Session*> members; // ascending actor numbers
    std::unordered_map<uint32_t, View> views;
    size_t cacheBytes = 0; // the views' share of the message that brings a joiner in
};

// Sessions of one app version; joins, friend searches and lobby lists stay inside it. rooms owns
// the rooms by name and order repeats them as plain pointers, so the two must change together.
struct ServerCore::Pool {
    std::string version;
    std::vector<Session*> sessions;
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::vector<Room*> order; // creation order, for random joins and the lobby list
    bool listDirty = false;
    uint64_t lastListPush = 0;
};

// One connected peer. AwaitHello leads to Lobby, Lobby and InRoom alternate, and Closing is final.
// pool is set from an accepted hello until the session is dropped or forgotten. room and a
// non-zero actor go with InRoom, which lets the room handlers use s.room unchecked.
struct ServerCore::Session {
    enum class State { AwaitHello, Lobby, InRoom, Closing } state = State::AwaitHello;
    PeerId peer = kNoPeer;
    uint64_t connectedAt = 0;
    uint64_t lobbySince = 0; // when the session last came into the lobby
    std::string userId, version, nick;
    Pool* pool = nullptr;
    Room* room = nullptr;
    int32_t actor = 0;
    TokenBucket remoteCalls, remoteCallBytes, instantiations, friendLookups, patience;
    TokenBucket nickChanges, roomChanges, streamBatches, streamBytes;
};

namespace {

// Null when the key is absent. The pointer reaches into props, so it must not outlive a change to
// the list.
const PropertyList::value_type* FindProp(const PropertyList& props, const std::string& key) {
    for (auto& kv : props)
        if (kv.first == key) return &kv;
    return nullptr;
}

// Known keys are replaced in place and new ones go to the end: {a=1, b=2} merged with {b=5, c=3}
// gives {a=1, b=5, c=3}. The result can outgrow kMaxProperties, which the caller has to check.
void MergeProps(PropertyList& into, const PropertyList& from) {
    for (auto& kv : from) {
        auto it = std::find_if(into.begin(), into.end(), [&](auto& have) { return have.first == kv.first; });
        if (it != into.end())
            it->second = kv.second;
        else
            into.push_back(kv);
    }
}

bool Listed(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// At least the bytes a cached object adds to the join message: its fixed
// fields (ids, pose, option, lengths) and its names and spawn data.
size_t CachedBytes(const ObjectInfo& info) { return 64 + info.prefab.size() + info.spawnData.size(); }

// At least the bytes a lobby list entry takes.
size_t ListedBytes(const RoomListEntry& e) {
    // A 10-byte room name and one property with a 4-byte key count as 8 + 10 + 8 + 4 = 30.
    size_t n = 8 + e.name.size();
    for (auto& kv : e.props) n += 8 + kv.first.size();
    return n;
}

} // namespace

ServerCore::ServerCore(ServerSettings settings, ServerTransport& transport)
    : settings_(std::move(settings)), transport_(transport) {}

// Defined here because the nested session and pool types are complete only in this file.
ServerCore::~ServerCore() = default;

// ---------------------------------------------------------------- events

void ServerCore::onConnect(PeerId peer, uint64_t nowMs) {
    // The event methods and tick set now_ on entry, because helpers such as strike and leaveRoom
    // read it instead of taking a time of their own.
    now_ = nowMs;
    auto s = std::make_unique<Session>();
    s->peer = peer;
    s->connectedAt = nowMs;
    s->remoteCalls = TokenBucket(settings_.remoteCalls, nowMs);
    s->remoteCallBytes = TokenBucket(settings_.remoteCallBytes, nowMs);
    s->instantiations = TokenBucket(settings_.instantiations, nowMs);
    s->friendLookups = TokenBucket(settings_.friendLookups, nowMs);
    s->patience = TokenBucket(settings_.patience, nowMs);
    s->nickChanges = TokenBucket(settings_.nickChanges, nowMs);
    s->roomChanges = TokenBucket(settings_.roomChanges, nowMs);
    s->streamBatches = TokenBucket(settings_.streamBatches, nowMs);
    s->streamBytes = TokenBucket(settings_.streamBytes, nowMs);
    sessions_[peer] = std::move(s);
}

void ServerCore::onDisconnect(PeerId peer, uint64_t nowMs) {
    now_ = nowMs;
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    // Forget first: the room and the pool hold plain pointers to the session, which the erase
    // destroys. A session that was dropped earlier has neither any more, and forget then changes
    // nothing.
    forget(*it->second);
    sessions_.erase(it);
}

void ServerCore::onReceive(PeerId peer, uint8_t channel, bool reliable, std::span<const uint8_t> p,
                           uint64_t nowMs) {
    now_ = nowMs;
    auto it = sessions_.find(peer);
    if (it == sessions_.end()) return;
    Session& s = *it->second;
    // A dropped session stays in the map until the transport reports its disconnect. Packets that
    // arrive in between are ignored.
    if (s.state == Session::State::Closing) return;

    MsgType type;
    if (!PeekType(p, type)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    // Streams come unreliably on channel 1; everything else reliably on channel 0.
    bool streamChannel = type == MsgType::StreamBatch;
    bool rightChannel = streamChannel ? channel == kChannelStream : (channel == kChannelReliable && reliable);
    if (!rightChannel) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    // Until a hello is accepted the session has no pool, so other kinds must not reach the
    // handlers below, which use s.pool unchecked.
    if (s.state == Session::State::AwaitHello) {
        if (type == MsgType::Hello) {
            handleHello(s, p);
        } else {
            ++counters_.malformed;
            strike(s);
        }
        return;
    }
    bool inRoom = s.state == Session::State::InRoom;
    // These kinds are handled in the lobby and in a room alike. The handlers themselves answer a
    // create or join inside a room with AlreadyInRoom, and a leave in the lobby with NotInRoom.
    switch (type) {
    case MsgType::SetNick: handleSetNick(s, p); return;
    case MsgType::CreateRoom: handleCreateRoom(s, p); return;
    case MsgType::JoinRoom: handleJoinRoom(s, p); return;
    case MsgType::JoinRandom: handleJoinRandom(s, p); return;
    case MsgType::FindFriends: handleFindFriends(s, p); return;
    case MsgType::LeaveRoom: handleLeaveRoom(s, p); return;
    default: break;
    }
    if (!inRoom) {
        // Room traffic that crossed a leave is expected now and then: drop it quietly.
        bool known = type == MsgType::SetRoomOptions || type == MsgType::Instantiate || type == MsgType::Destroy ||
                     type == MsgType::RequestOwnership || type == MsgType::SetViewOption ||
                     type == MsgType::RemoteCall || type == MsgType::StreamBatch || type == MsgType::StreamReliable;
        if (known) {
            ++counters_.dropped;
        } else {
            ++counters_.malformed;
            strike(s);
        }
        return;
    }
    switch (type) {
    case MsgType::SetRoomOptions: handleSetRoomOptions(s, p); return;
    case MsgType::Instantiate: handleInstantiate(s, p); return;
    case MsgType::Destroy: handleDestroy(s, p); return;
    case MsgType::RequestOwnership: handleRequestOwnership(s, p); return;
    case MsgType::SetViewOption: handleSetViewOption(s, p); return;
    case MsgType::RemoteCall: handleRemoteCall(s, p); return;
    case MsgType::StreamBatch: handleStreams(s, p, false); return;
    case MsgType::StreamReliable: handleStreams(s, p, true); return;
    default:
        ++counters_.malformed; // a server message, or a second hello
        strike(s);
        return;
    }
}

void ServerCore::tick(uint64_t nowMs) {
    now_ = nowMs;
    // Timeouts are looked at no more than four times a second, so a peer can outstay its limit by
    // about 250 ms or a little more. The sessions are collected first and dropped after the walk
    // over the map.
    if (nowMs - lastHelloCheck_ >= 250) {
        lastHelloCheck_ = nowMs;
        std::vector<Session*> late, idle;
        for (auto& [peer, s] : sessions_) {
            if (s->state == Session::State::AwaitHello && nowMs - s->connectedAt >= settings_.helloTimeoutMs)
                late.push_back(s.get());
            // Traffic does not move lobbySince, so this limits the whole stay in the lobby, busy
            // or not. Leaving a room starts it afresh.
            if (s->state == Session::State::Lobby && nowMs - s->lobbySince >= settings_.lobbyTimeoutMs)
                idle.push_back(s.get());
        }
        for (Session* s : late) {
            ++counters_.helloTimeouts;
            drop(*s, DisconnectReason::Refused);
        }
        for (Session* s : idle) {
            ++counters_.lobbyTimeouts;
            drop(*s, DisconnectReason::Timeout);
        }
    }
    if (nowMs - lastPoolCount_ >= settings_.poolCountIntervalMs) {
        lastPoolCount_ = nowMs;
        // The count goes to the sessions in rooms too, not just to those in the lobby.
        for (auto& [version, pool] : pools_) {
            peers_.clear();
            for (Session* s : pool->sessions) peers_.push_back(s->peer);
            ByteWriter w(begin());
            EncodePoolCount(w, uint32_t(pool->sessions.size()));
            transport_.broadcast(peers_, kChannelReliable, out_, Delivery::Reliable);
        }
    }
    // List changes are gathered: however many happen within roomListIntervalMs, the lobby gets one
    // push with the latest state.
    for (auto& [version, pool] : pools_)
        if (pool->listDirty && nowMs - pool->lastListPush >= settings_.roomListIntervalMs) pushRoomList(*pool);
}

void ServerCore::shutdown() {
    // The sessions become Closing but stay in the map until onDisconnect, so the caller must keep
    // serving to see the session count reach zero.
    std::vector<Session*> all;
    for (auto& [peer, s] : sessions_)
        if (s->state != Session::State::Closing) all.push_back(s.get());
    for (Session* s : all) drop(*s, DisconnectReason::ServerShutdown);
}

// ---------------------------------------------------------------- connection

void ServerCore::handleHello(Session& s, std::span<const uint8_t> p) {
    // Without a ticket key in the settings the claimed id is taken and an empty one refused. With
    // a key, the ticket decides the id, and a hello without a ticket makes a guest whatever id it
    // claims. A failure drops the session at once instead of costing a strike.
    HelloMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        drop(s, DisconnectReason::Refused);
        return;
    }
    if (m.protocol != kProtocolVersion) {
        engine::Log::Info("rooms: refused a client of protocol ", m.protocol);
        drop(s, DisconnectReason::Refused);
        return;
    }
    std::string given; // the id told back when it is not the claimed one
    if (settings_.ticketPublicKey.empty()) {
        if (m.userId.empty()) {
            drop(s, DisconnectReason::Refused);
            return;
        }
        s.userId = m.userId;
    } else if (!m.ticket.empty()) {
        // Ticket expiries are Unix seconds, while now_ is a millisecond count of the caller's
        // choosing, so the wall clock is read here unless the settings supply another.
        int64_t wallNow = settings_.clock ? settings_.clock()
                                          : std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count();
        auto claims = VerifyRoomTicket(m.ticket, settings_.ticketPublicKey, wallNow);
        // A ticket for another user than the one claimed is refused like a forged one.
        if (!claims || (!m.userId.empty() && m.userId != claims->userId) || !IsValidName(claims->userId)) {
            ++counters_.ticketsRefused;
            engine::Log::Info("rooms: refused a hello with a ticket that does not hold");
            drop(s, DisconnectReason::Refused);
            return;
        }
        s.userId = claims->userId;
        if (m.userId.empty()) given = s.userId;
    } else {
        // A guest: an id of the server's choosing, which no account can have.
        s.userId = "guest-" + std::to_string(nextGuest_++);
        given = s.userId;
    }
    s.nick = NormaliseNick(m.nick, settings_.maxNickCodePoints, settings_.fallbackNick);
    s.state = Session::State::Lobby;
    s.lobbySince = now_;
    // Join the pool before the welcome is written, so that its count includes this session: the
    // first of a version is told 1.
    joinPool(s, m.appVersion);
    WelcomeMsg welcome;
    welcome.nick = s.nick;
    welcome.poolCount = uint32_t(s.pool->sessions.size());
    welcome.userId = given;
    ByteWriter w(begin());
    Encode(w, welcome);
    sendTo(s);
    // The newcomer gets the list at once instead of waiting for the next change in the pool.
    pushRoomList(*s.pool, &s);
}

void ServerCore::handleSetNick(Session& s, std::span<const uint8_t> p) {
    SetNickMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    if (!s.nickChanges.take(now_)) {
        ++counters_.throttled;
        strike(s);
        return;
    }
    // Normalising may alter the text, so the result is sent back to the session itself and not
    // just to its room.
    s.nick = NormaliseNick(m.nick, settings_.maxNickCodePoints, settings_.fallbackNick);
    {
        ByteWriter w(begin());
        EncodeNickSet(w, s.nick);
        sendTo(s);
    }
    if (s.room) {
        ByteWriter w(begin());
        Encode(w, PlayerNickMsg{s.actor, s.nick});
        sendToRoom(*s.room, &s);
    }
}

// Versions are compared as whole strings, so "1.0" and "1.0.0" end up in different pools.
void ServerCore::joinPool(Session& s, const std::string& version) {
    auto& pool = pools_[version];
    if (!pool) {
        pool = std::make_unique<Pool>();
        pool->version = version;
    }
    s.version = version;
    s.pool = pool.get();
    pool->sessions.push_back(&s);
}

void ServerCore::leavePool(Session& s) {
    if (!s.pool) return;
    auto& v = s.pool->sessions;
    v.erase(std::remove(v.begin(), v.end(), &s), v.end());
    if (v.empty() && s.pool->rooms.empty()) pools_.erase(s.version);
    s.pool = nullptr;
}

void ServerCore::forget(Session& s) {
    // Room before pool: if the last member's leaving ends the last room, leavePool then finds the
    // pool empty and can erase it.
    if (s.room) leaveRoom(s, false);
    leavePool(s);
}

// Takes the session out of its room and pool at once, then asks the transport to disconnect. The
// Session object lives on, so a caller may still read its state, but pool and room are null by
// then.
void ServerCore::drop(Session& s, DisconnectReason reason) {
    if (s.state == Session::State::Closing) return;
    forget(s);
    s.state = Session::State::Closing;
    transport_.disconnect(s.peer, reason);
}

// Charges one fault. While the patience bucket yields a token the fault is forgiven; otherwise the
// session is dropped. A caller must therefore return after a strike, or look at the state before
// going on.
void ServerCore::strike(Session& s) {
    if (s.patience.take(now_)) return;
    engine::Log::Warning("rooms: disconnecting a flooding peer (user '", s.userId, "')");
    ++counters_.rateLimitDisconnects;
    drop(s, DisconnectReason::RateLimit);
}

// ---------------------------------------------------------------- lobby and rooms

bool ServerCore::propertiesAllowed(const PropertyList& props) const {
    // A rule whose key is absent does not apply, and a key without a rule may hold any value. With
    // min 1 and max 5, 5 passes and 6 is refused.
    for (auto& rule : settings_.propertyRules)
        if (auto* kv = FindProp(props, rule.key); kv && (kv->second < rule.min || kv->second > rule.max))
            return false;
    return true;
}

void ServerCore::handleCreateRoom(Session& s, std::span<const uint8_t> p) {
    CreateRoomMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    // The token is taken before the checks below, so attempts that fail them use up the allowance
    // too.
    if (!s.roomChanges.take(now_)) return throttleRoomChange(s, Operation::CreateRoom);
    if (s.room) return fail(s, Operation::CreateRoom, FailCode::AlreadyInRoom);
    if (s.pool->rooms.count(m.name)) return fail(s, Operation::CreateRoom, FailCode::NameTaken);
    if (!propertiesAllowed(m.props)) return fail(s, Operation::CreateRoom, FailCode::InvalidProperties);
    auto room = std::make_unique<Room>();
    room->name = m.name;
    room->pool = s.pool;
    room->props = m.props;
    room->lobbyProps = m.lobbyProps;
    // 0 and anything above 13 both become 13, while 4 stays 4.
    room->maxPlayers = uint8_t(m.maxPlayers == 0 ? kMaxRoomMembers : std::min<int>(m.maxPlayers, kMaxRoomMembers));
    room->visible = m.visible;
    room->publishUserIds = m.publishUserIds;
    // The reference stays good after the move below, which hands over ownership but leaves the
    // Room where it is. The room has no members until enterRoom adds the creator and makes it
    // master.
    Room& r = *room;
    s.pool->order.push_back(&r);
    s.pool->rooms[m.name] = std::move(room);
    enterRoom(s, r);
}

void ServerCore::handleJoinRoom(Session& s, std::span<const uint8_t> p) {
    JoinRoomMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    if (!s.roomChanges.take(now_)) return throttleRoomChange(s, Operation::JoinRoom);
    if (s.room) return fail(s, Operation::JoinRoom, FailCode::AlreadyInRoom);
    auto it = s.pool->rooms.find(m.name);
    if (it == s.pool->rooms.end()) return fail(s, Operation::JoinRoom, FailCode::NotFound);
    Room& room = *it->second;
    // The master can lower the limit below the present number of members, hence >= and not ==.
    if (room.members.size() >= room.maxPlayers) return fail(s, Operation::JoinRoom, FailCode::Full);
    enterRoom(s, room);
}

void ServerCore::handleJoinRandom(Session& s, std::span<const uint8_t> p) {
    JoinRandomMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    if (!s.roomChanges.take(now_)) return throttleRoomChange(s, Operation::JoinRandom);
    if (s.room) return fail(s, Operation::JoinRandom, FailCode::AlreadyInRoom);
    // Despite the name, the oldest room that matches wins, so rooms tend to fill up in creation
    // order.
    for (Room* room : s.pool->order) {
        if (!room->visible || room->members.size() >= room->maxPlayers) continue;
        // The limit has to be equal: a request for 4 skips a room for 8, however empty.
        if (m.expectedMaxPlayers != 0 && room->maxPlayers != m.expectedMaxPlayers) continue;
        // Matchmaking sees only the properties the room lists in the lobby.
        bool match = std::all_of(m.expected.begin(), m.expected.end(), [&](auto& kv) {
            auto* have = FindProp(room->props, kv.first);
            return have && have->second == kv.second && Listed(room->lobbyProps, kv.first);
        });
        if (match) return enterRoom(s, *room);
    }
    fail(s, Operation::JoinRandom, FailCode::NoMatch);
}

void ServerCore::enterRoom(Session& s, Room& room) {
    s.room = &room;
    s.actor = room.nextActor++;
    s.state = Session::State::InRoom;
    if (room.members.empty()) room.master = s.actor;
    // New actors have the highest number so far, so appending keeps members in ascending order.
    // From here on the joiner is in the list, and so finds itself among the players it is sent.
    room.members.push_back(&s);

    JoinedRoomMsg m;
    m.name = room.name;
    m.props = room.props;
    m.lobbyProps = room.lobbyProps;
    m.maxPlayers = room.maxPlayers;
    m.visible = room.visible;
    m.publishUserIds = room.publishUserIds;
    m.localActor = s.actor;
    m.masterActor = room.master;
    for (Session* member : room.members)
        m.players.push_back({member->actor, member->nick, room.publishUserIds ? member->userId : std::string()});
    std::vector<const View*> views;
    for (auto& [id, v] : room.views) views.push_back(&v);
    std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    for (auto* v : views) m.objects.push_back(v->info);
    {
        ByteWriter w(begin());
        Encode(w, m);
        sendTo(s);
    }
    ByteWriter w(begin());
    EncodePlayerEntered(w, {s.actor, s.nick, room.publishUserIds ? s.userId : std::string()});
    sendToRoom(room, &s);
    markListDirty(*room.pool);
}

void ServerCore::handleLeaveRoom(Session& s, std::span<const uint8_t> p) {
    if (!DecodeEmpty(p, MsgType::LeaveRoom)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    if (!s.roomChanges.take(now_)) return throttleRoomChange(s, Operation::LeaveRoom);
    if (!s.room) return fail(s, Operation::LeaveRoom, FailCode::NotInRoom);
    leaveRoom(s, true);
}

// The answer goes out before the strike, because the strike may drop the session.
void ServerCore::throttleRoomChange(Session& s, Operation op) {
    ++counters_.throttled;
    fail(s, op, FailCode::Throttled);
    strike(s);
}

// Takes the session out of its room, then ends the room or hands on the master role and the
// objects. Members hear PlayerLeft with the new master before the ownership changes, which may
// name that master. The leaver's own objects are erased without a Destroyed message, so clients
// must remove them on PlayerLeft.
void ServerCore::leaveRoom(Session& s, bool tellLeaver) {
    Room& room = *s.room;
    int32_t leaver = s.actor;
    room.members.erase(std::remove(room.members.begin(), room.members.end(), &s), room.members.end());
    s.room = nullptr;
    s.actor = 0;
    if (s.state == Session::State::InRoom) {
        s.state = Session::State::Lobby;
        s.lobbySince = now_;
    }
    // Called after the room was updated or removed, so the list the leaver gets no longer counts
    // it. tellLeaver is false when the session itself is going away.
    auto tell = [&] {
        if (!tellLeaver) return;
        ByteWriter w(begin());
        EncodeLeftRoom(w);
        sendTo(s);
        pushRoomList(*s.pool, &s);
    };
    if (room.members.empty()) {
        removeRoom(room); // a room ends with its last member
        tell();
        return;
    }
    // When master 1 leaves a room of 1, 3 and 4, actor 3 takes over. If somebody else leaves, the
    // master stays.
    if (room.master == leaver) room.master = room.members.front()->actor; // the lowest remaining actor
    {
        ByteWriter w(begin());
        Encode(w, PlayerLeftMsg{leaver, room.master});
        sendToRoom(room, nullptr);
    }
    // The leaver's objects go with it; objects it had taken over go back to
    // their creator (room objects to the master).
    for (auto it = room.views.begin(); it != room.views.end();) {
        if (it->second.info.creator != leaver) {
            ++it;
            continue;
        }
        // Give back what handleInstantiate charged, while the info still exists.
        room.cacheBytes -= CachedBytes(it->second.info);
        it = room.views.erase(it);
    }
    std::vector<View*> moved;
    for (auto& [id, v] : room.views)
        if (v.info.owner == leaver) moved.push_back(&v);
    std::sort(moved.begin(), moved.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    for (View* v : moved) {
        // A creator named here is still in the room, since the objects of a member are erased when
        // it leaves.
        v->info.owner = v->info.creator != 0 ? v->info.creator : room.master;
        ByteWriter w(begin());
        Encode(w, OwnershipChangedMsg{v->info.viewId, v->info.owner, leaver});
        sendToRoom(room, nullptr);
    }
    markListDirty(*room.pool);
    tell();
}

// Destroys the room, so no reference to it may be used afterwards. The plain pointer in order goes
// first, the owning entry in rooms last.
void ServerCore::removeRoom(Room& room) {
    Pool& pool = *room.pool;
    pool.order.erase(std::remove(pool.order.begin(), pool.order.end(), &room), pool.order.end());
    markListDirty(pool);
    pool.rooms.erase(room.name);
}

void ServerCore::handleSetRoomOptions(Session& s, std::span<const uint8_t> p) {
    SetRoomOptionsMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    Room& room = *s.room;
    if (room.master != s.actor) return fail(s, Operation::SetRoomOptions, FailCode::NotMaster);
    // Unlike in CreateRoom, 0 is refused here and does not stand for the hard cap.
    if ((m.fields & kSetMaxPlayers) && (m.maxPlayers < 1 || m.maxPlayers > kMaxRoomMembers))
        return fail(s, Operation::SetRoomOptions, FailCode::InvalidValue);
    if ((m.fields & kSetProperties) && !propertiesAllowed(m.props))
        return fail(s, Operation::SetRoomOptions, FailCode::InvalidProperties);
    if (m.fields & kSetProperties) {
        // Merged into a copy, and before the other fields are set, so a refusal leaves the room as
        // it was. With 15 properties, two new keys make 17 and are refused, while new values for
        // two old keys still fit.
        PropertyList merged = room.props;
        MergeProps(merged, m.props);
        if (merged.size() > kMaxProperties) return fail(s, Operation::SetRoomOptions, FailCode::InvalidProperties);
        room.props = std::move(merged);
    }
    // Going below the present number of members removes nobody; it just keeps new ones out.
    if (m.fields & kSetMaxPlayers) room.maxPlayers = m.maxPlayers;
    if (m.fields & kSetVisible) room.visible = m.visible;
    ByteWriter w(begin());
    Encode(w, RoomUpdatedMsg{room.maxPlayers, room.visible, room.props});
    sendToRoom(room, nullptr);
    markListDirty(*room.pool);
}

void ServerCore::markListDirty(Pool& pool) { pool.listDirty = true; }

// With `only` set, one session gets the list and the dirty flag stays, so the rest of the lobby is
// still served by the next push. Otherwise it goes to the pool's sessions in the lobby and
// restarts the interval.
void ServerCore::pushRoomList(Pool& pool, Session* only) {
    // The first public rooms, as many as fit in one message.
    std::vector<RoomListEntry> list;
    size_t bytes = 16;
    for (Room* room : pool.order) {
        if (!room->visible) continue; // only public rooms are listed
        if (list.size() >= kMaxRoomListEntries) break;
        RoomListEntry e;
        e.name = room->name;
        e.players = uint8_t(room->members.size());
        e.maxPlayers = room->maxPlayers;
        for (auto& kv : room->props)
            if (Listed(room->lobbyProps, kv.first)) e.props.push_back(kv);
        bytes += ListedBytes(e);
        // The entry is counted before it is added, so the list ends at the first room that would
        // pass the limit, even if a later, smaller one would fit.
        if (bytes > kMaxMessageBytes) break;
        list.push_back(std::move(e));
    }
    ByteWriter w(begin());
    EncodeRoomList(w, list);
    if (only) {
        sendTo(*only);
        return;
    }
    pool.listDirty = false;
    pool.lastListPush = now_;
    peers_.clear();
    for (Session* s : pool.sessions)
        if (s->state == Session::State::Lobby) peers_.push_back(s->peer);
    transport_.broadcast(peers_, kChannelReliable, out_, Delivery::Reliable);
}

void ServerCore::handleFindFriends(Session& s, std::span<const uint8_t> p) {
    FindFriendsMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    FriendsInfoMsg answer;
    if (!s.friendLookups.take(now_)) {
        ++counters_.throttled;
        answer.throttled = true;
        strike(s);
        // The strike may have dropped the session, and then there is nobody to answer. Otherwise
        // it gets a reply marked throttled, without entries.
        if (s.state == Session::State::Closing) return;
    } else {
        for (auto& id : m.userIds) {
            FriendEntry e;
            e.userId = id;
            for (Session* other : s.pool->sessions) {
                if (other->userId != id) continue;
                e.online = true;
                // Several sessions may share a user id. The search goes on past one in the lobby
                // and stops at the first in a room, so a room is reported if there is one.
                if (other->room) {
                    e.inRoom = true;
                    e.room = other->room->name;
                    break;
                }
            }
            // An id that nobody holds gets an entry too, with online false; entries keep the order
            // asked for.
            answer.friends.push_back(std::move(e));
        }
    }
    ByteWriter w(begin());
    Encode(w, answer);
    sendTo(s);
}

// ---------------------------------------------------------------- objects

bool ServerCore::prefabAllowed(const std::string& prefab) const {
    if (settings_.allowedPrefabs.empty()) return true;
    for (auto& pattern : settings_.allowedPrefabs) {
        if (!pattern.empty() && pattern.back() == '*') {
            if (prefab.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0) return true;
        } else if (pattern == prefab) {
            return true;
        }
    }
    return false;
}

size_t ServerCore::objectsOf(const Room& room, int32_t actor) const {
    // Counts by creator and not by owner, so an object taken over still weighs on its maker. Actor
    // 0 gives the number of room objects.
    size_t n = 0;
    for (auto& [id, v] : room.views) n += v.info.creator == actor;
    return n;
}

void ServerCore::handleInstantiate(Session& s, std::span<const uint8_t> p) {
    InstantiateMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    Room& room = *s.room;
    if (!s.instantiations.take(now_)) {
        ++counters_.throttled;
        fail(s, Operation::Instantiate, FailCode::Throttled, m.viewId);
        strike(s);
        return;
    }
    if (!prefabAllowed(m.prefab)) return fail(s, Operation::Instantiate, FailCode::NotAllowed, m.viewId);
    // View ids come from the creator's block, so both sides know them at once:
    // actor * 1000 + k for a player's object, k alone for a room object.
    int32_t creator = m.roomObject ? 0 : s.actor;
    if (m.roomObject && room.master != s.actor) return fail(s, Operation::Instantiate, FailCode::NotMaster, m.viewId);
    // Actor 3 may use 3001 to 3999, and 3000 is refused; the master's room objects use 1 to 999.
    // Since the block belongs to one actor, two players cannot pick the same id.
    if (m.viewId / kViewBlock != uint32_t(creator) || m.viewId % kViewBlock == 0)
        return fail(s, Operation::Instantiate, FailCode::InvalidValue, m.viewId);
    if (room.views.count(m.viewId)) return fail(s, Operation::Instantiate, FailCode::InUse, m.viewId);
    size_t limit = m.roomObject ? settings_.maxRoomObjects : settings_.maxObjectsPerActor;
    if (objectsOf(room, creator) >= limit) return fail(s, Operation::Instantiate, FailCode::LimitReached, m.viewId);
    // The same sum as CachedBytes, which is subtracted when the view goes; if the two differ,
    // cacheBytes drifts. A 20-byte prefab name with 100 bytes of spawn data costs 64 + 20 + 100 =
    // 184.
    size_t bytes = 64 + m.prefab.size() + m.spawnData.size();
    if (room.cacheBytes + bytes > settings_.maxRoomCacheBytes)
        return fail(s, Operation::Instantiate, FailCode::LimitReached, m.viewId);
    room.cacheBytes += bytes;

    View& v = room.views[m.viewId];
    v.seq = nextViewSeq_++;
    v.info.viewId = m.viewId;
    v.info.prefab = m.prefab;
    v.info.creator = creator;
    // A room object has creator 0 but is owned by the master that made it.
    v.info.owner = s.actor;
    v.info.position = m.position;
    v.info.rotation = m.rotation;
    v.info.option = m.option;
    // Copied, because m.spawnData points into the packet while the view stays for later joiners.
    v.info.spawnData.assign(m.spawnData.begin(), m.spawnData.end());
    ++counters_.instantiations;
    ByteWriter w(begin());
    EncodeInstantiated(w, v.info);
    // The maker hears nothing on success, having chosen the id itself; a refusal carries that id
    // back.
    sendToRoom(room, &s);
}

void ServerCore::handleDestroy(Session& s, std::span<const uint8_t> p) {
    uint32_t viewId = 0;
    if (!DecodeViewId(p, MsgType::Destroy, viewId)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    Room& room = *s.room;
    auto it = room.views.find(viewId);
    if (it == room.views.end()) return fail(s, Operation::Destroy, FailCode::NotFound, viewId);
    int32_t creator = it->second.info.creator;
    // The creator counts here, not the current owner: whoever took an object over cannot destroy
    // it, while its maker still can. Room objects belong to the present master, even if an earlier
    // one made them.
    bool allowed = creator == s.actor || (creator == 0 && room.master == s.actor);
    if (!allowed) return fail(s, Operation::Destroy, FailCode::NotOwner, viewId);
    room.cacheBytes -= CachedBytes(it->second.info);
    room.views.erase(it);
    ByteWriter w(begin());
    EncodeViewId(w, MsgType::Destroyed, viewId);
    sendToRoom(room, &s);
}

void ServerCore::handleRequestOwnership(Session& s, std::span<const uint8_t> p) {
    uint32_t viewId = 0;
    if (!DecodeViewId(p, MsgType::RequestOwnership, viewId)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    Room& room = *s.room;
    auto it = room.views.find(viewId);
    if (it == room.views.end()) return fail(s, Operation::RequestOwnership, FailCode::NotFound, viewId);
    ObjectInfo& info = it->second.info;
    // No message is sent in this case, so a client that asks for its own object gets no reply.
    if (info.owner == s.actor) return; // already ours
    if (info.option != OwnershipOption::Takeover) return fail(s, Operation::RequestOwnership, FailCode::NoTakeover, viewId);
    // Requests are settled in the order they arrive: the later one wins and
    // everybody, the requester included, hears every change in that order.
    int32_t previous = info.owner;
    info.owner = s.actor;
    ByteWriter w(begin());
    Encode(w, OwnershipChangedMsg{viewId, s.actor, previous});
    sendToRoom(room, nullptr);
}

void ServerCore::handleSetViewOption(Session& s, std::span<const uint8_t> p) {
    SetViewOptionMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    Room& room = *s.room;
    auto it = room.views.find(m.viewId);
    if (it == room.views.end()) return fail(s, Operation::SetViewOption, FailCode::NotFound, m.viewId);
    // Here the owner counts, not the creator, so whoever takes an object over can also set it to
    // Fixed and keep others from taking it.
    if (it->second.info.owner != s.actor) return fail(s, Operation::SetViewOption, FailCode::NotOwner, m.viewId);
    it->second.info.option = m.option;
    ByteWriter w(begin());
    EncodeViewOptionChanged(w, m);
    sendToRoom(room, &s);
}

// ---------------------------------------------------------------- remote calls and streams

void ServerCore::handleRemoteCall(Session& s, std::span<const uint8_t> p) {
    RemoteCallMsg m;
    if (!Decode(p, m)) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    Room& room = *s.room;
    // The argument bytes are charged only if the call itself was let through, as || stops at the
    // first refusal. Both come before the view lookup, so calls to unknown views use up the
    // allowance too.
    if (!s.remoteCalls.take(now_) || !s.remoteCallBytes.take(now_, double(m.args.size()))) {
        ++counters_.throttled;
        strike(s);
        return;
    }
    if (!room.views.count(m.viewId)) {
        // Calls that are dropped or refused from here on are just counted: the sender gets neither
        // a failure message nor a strike.
        ++counters_.dropped;
        return;
    }
    if (m.args.size() > settings_.maxRemoteCallBytes) {
        ++counters_.refused;
        return;
    }
    if (!settings_.allowedMethods.empty()) {
        auto rule = std::find_if(settings_.allowedMethods.begin(), settings_.allowedMethods.end(),
                                 [&](const MethodRule& r) { return r.name == m.method; });
        if (rule == settings_.allowedMethods.end()) {
            ++counters_.refused;
            return;
        }
        if (rule->checkArgs) {
            // The arguments are a varint count followed by values that each begin with a type
            // byte. That byte is compared with the rule without consuming it; decoding then steps
            // over the whole value to reach the next. A rule for two arguments refuses a call with
            // one or three.
            ByteReader r(m.args);
            uint32_t n = 0;
            bool good = r.varint(n) && n == rule->args.size();
            for (uint32_t i = 0; good && i < n; ++i) {
                good = !r.atEnd() && r.rest()[0] == uint8_t(rule->args[i]);
                Value skipped;
                good = good && DecodeValue(r, skipped);
            }
            if (!good) {
                ++counters_.refused;
                return;
            }
        }
    }
    // The sender is the session's own actor, never anything the client wrote.
    ByteWriter w(begin());
    Encode(w, RemoteCallDeliveredMsg{m.viewId, s.actor, m.method, m.args});
    sendToRoom(room, &s);
    ++counters_.remoteCallsForwarded;
}

void ServerCore::handleStreams(Session& s, std::span<const uint8_t> p, bool reliable) {
    StreamBatchReader reader;
    if (!reader.open(p) || (reader.type() == MsgType::StreamReliable) != reliable) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    if (!s.streamBatches.take(now_) || !s.streamBytes.take(now_, double(p.size()))) {
        ++counters_.throttled;
        strike(s);
        return;
    }
    Room& room = *s.room;
    // Built in forward_ while the incoming batch is read, and sent only after the reader has
    // finished cleanly: a broken last entry discards the good ones before it.
    StreamBatchWriter out(forward_, reliable ? MsgType::StreamForwardReliable : MsgType::StreamForward, s.actor);
    StreamEntry e;
    uint64_t dropped = 0;
    while (reader.next(e)) {
        auto it = room.views.find(e.viewId);
        // Only the current owner streams a view.
        if (it == room.views.end() || it->second.info.owner != s.actor || !StreamReader::Validate(e.payload)) {
            // A bad entry is left out and the others go on, without a strike, since a view can be
            // destroyed or change hands while its updates are on the way.
            ++dropped;
            continue;
        }
        out.add(e.viewId, e.seq, e.payload);
    }
    if (!reader.finish()) {
        ++counters_.malformed;
        strike(s);
        return;
    }
    counters_.dropped += dropped;
    // With no entry left, or nobody's view streamed, no empty batch goes out.
    if (out.count() == 0) return;
    out.end();
    counters_.streamEntriesForwarded += out.count();
    peers_.clear();
    for (Session* m : room.members)
        if (m != &s) peers_.push_back(m->peer);
    // Forwards of many senders share a channel, so they go unsequenced: the
    // per-view sequence numbers keep the newest update on the receiver.
    transport_.broadcast(peers_, reliable ? kChannelReliable : kChannelStream, forward_,
                         reliable ? Delivery::Reliable : Delivery::Unsequenced);
}

// ---------------------------------------------------------------- sending

std::vector<uint8_t>& ServerCore::begin() {
    // Empties the shared buffer and hands it out for a ByteWriter. The previous message is gone
    // from here on; sendTo, sendToRoom and the broadcasts of out_ send whatever it holds at that
    // moment.
    out_.clear();
    return out_;
}

void ServerCore::sendTo(const Session& s, Delivery d, uint8_t channel) { transport_.send(s.peer, channel, out_, d); }

// peers_ is shared scratch space and is filled anew for each broadcast. A null `except` reaches
// the whole room.
void ServerCore::sendToRoom(const Room& room, const Session* except, Delivery d, uint8_t channel) {
    peers_.clear();
    for (Session* m : room.members)
        if (m != except) peers_.push_back(m->peer);
    transport_.broadcast(peers_, channel, out_, d);
}

// Tells just the requester and charges no strike; a caller that wants one adds it. This overwrites
// out_, so it must not come between building another message and sending it.
void ServerCore::fail(Session& s, Operation op, FailCode code, uint32_t viewId) {
    ++counters_.refused;
    ByteWriter w(begin());
    Encode(w, OperationFailedMsg{op, code, viewId});
    sendTo(s);
}

// ---------------------------------------------------------------- inspection

ServerSnapshot ServerCore::snapshot() const {
    // A copy, so later changes do not show in it. sessions also counts peers that have not said
    // hello or are closing, and can therefore exceed the sum over the pools.
    ServerSnapshot snap;
    snap.counters = counters_;
    snap.sessions = uint32_t(sessions_.size());
    for (auto& [version, pool] : pools_) {
        snap.pools.push_back({version, uint32_t(pool->sessions.size())});
        for (Room* room : pool->order) {
            RoomSnapshot r;
            r.pool = version;
            r.name = room->name;
            r.visible = room->visible;
            r.maxPlayers = room->maxPlayers;
            r.masterActor = room->master;
            r.props = room->props;
            r.lobbyProps = room->lobbyProps;
            for (Session* m : room->members) r.members.push_back({m->actor, m->userId, m->nick});
            std::vector<const View*> views;
            for (auto& [id, v] : room->views) views.push_back(&v);
            // Sorted by seq, so the views come out in creation order, as they do for a joiner.
            std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
            for (auto* v : views) r.views.push_back({v->info.viewId, v->info.prefab, v->info.creator, v->info.owner, v->info.option});
            snap.rooms.push_back(std::move(r));
        }
    }
    std::sort(snap.pools.begin(), snap.pools.end(), [](auto& a, auto& b) { return a.version < b.version; });
    return snap;
}

} // namespace platform::rooms
