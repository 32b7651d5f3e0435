/*
 * Keeps the client's side of a session: the connection state, the joined room and the networked
 * objects (views) in it. Outgoing messages are encoded into the shared buffer out_, cleared before
 * each use, and handed on by sendOn(), through a fault injector when one is active. Incoming
 * packets pass from handleEvent() to receive() to dispatch(), where faults or a pause may hold
 * them back. Joining and leaving only enter a waiting state, which the server's answer ends. The
 * owner has to call service() regularly, because it receives, writes the streams, flushes and
 * reports a disconnect.
 */
#include "platform/rooms/Client.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "platform/rooms/Host.h"
#include "platform/rooms/RoomTicket.h"
#include "platform/rooms/ValueCodec.h"

namespace platform::rooms {

const char* ClientStateName(ClientState state) {
    switch (state) {
    case ClientState::Disconnected: return "disconnected";
    case ClientState::Connecting: return "connecting";
    case ClientState::Connected: return "connected";
    case ClientState::Joining: return "joining";
    case ClientState::InRoom: return "in room";
    case ClientState::Leaving: return "leaving";
    case ClientState::Disconnecting: return "disconnecting";
    }
    // Reached only by a value outside the enum. With no default case, a compiler can warn when a
    // new state has no name here.
    return "?";
}

namespace {

// A steady clock, so that a change of the system time cannot stall or rush the send ticks and the
// silence timer.
uint64_t NowMs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// After a second without a new payload the last one is resent once, reliably.
constexpr uint64_t kSilenceResendMs = 1000;
// A new owner continues a view's sequence well past the old owner's.
constexpr uint16_t kOwnerSeqJump = 1000;

enum EventType { kConnect, kReceive, kDisconnect };

} // namespace

// An object together with its stream state. The sending half matters while we own the view, the
// receiving half while another player does; OwnershipChanged in dispatch() carries the numbering
// over from one to the other.
struct Client::ViewEntry {
    NetView view;
    StreamWriteFn writer;
    StreamReadFn reader;
    // sending
    std::vector<uint8_t> lastPayload;
    // Raised before use, so a view we created starts at 1. It wraps after 65535, which is why
    // receivers compare with SeqNewer() and not with a plain greater-than.
    uint16_t seq = 0;
    uint64_t lastSentMs = 0;
    // True means that nothing waits to be repeated; sending an entry in a batch sets it to false.
    bool resent = true;
    // receiving
    bool received = false;
    uint16_t lastSeq = 0;
};

Client::Client() { writer_.reserve(StreamWriter::kMaxPayload); }

// No service() call can follow to carry out a gradual goodbye, so the peer is disconnected at
// once. The disconnected callback does not run.
Client::~Client() {
    if (host_ && peer_ != kNoPeer && state_ != ClientState::Disconnected) {
        host_->disconnectNow(peer_, uint32_t(DisconnectReason::ByRequest));
    }
}

// True from the server's Welcome until a disconnect begins, so also while an answer to a join or
// leave is awaited. Connecting and Disconnecting do not count.
bool Client::isConnected() const {
    return state_ == ClientState::Connected || state_ == ClientState::Joining || state_ == ClientState::InRoom ||
           state_ == ClientState::Leaving;
}

// ---------------------------------------------------------------- connection

bool Client::connect(const ConnectOptions& options) {
    // Also refuses while Disconnecting: the old connection has to end in lostConnection() before a
    // new one may begin.
    if (state_ != ClientState::Disconnected) return false;
    // An empty user id asks the server for one (a guest, or the ticket's user).
    bool userIdOk = options.userId.empty() || IsValidName(options.userId);
    if (!userIdOk || !IsValidName(options.version) || options.version.size() > kMaxVersionBytes ||
        options.ticket.size() > kMaxRoomTicketBytes)
        return false;
    // Kept for later use: the Hello that carries the user id, version and ticket goes out when the
    // transport reports the connection.
    options_ = options;
    HostLimits limits;
    limits.timeoutMinimumMs = options.timeoutMinimumMs;
    limits.timeoutMaximumMs = options.timeoutMaximumMs;
    host_ = Host::Outgoing(limits);
    if (!host_) return false;
    peer_ = host_->connect(options.address, options.port);
    if (peer_ == kNoPeer) {
        host_.reset();
        return false;
    }
    state_ = ClientState::Connecting;
    disconnectRequested_ = false;
    // A loss that service() has not reported yet is dropped here, or its callback would seem to
    // speak of the new connection.
    pendingDisconnectedCallback_ = false;
    nick_ = options.nick;
    outFaults_.clear();
    inFaults_.clear();
    return true;
}

// Gives the peer a goodbye unless the connection is still being made. The state then stays
// Disconnecting until the transport reports the end, so service() must still be called; it also
// makes the disconnected callback.
void Client::disconnect() {
    if (state_ == ClientState::Disconnected || state_ == ClientState::Disconnecting) return;
    // Makes handleEvent() report ByRequest, whatever reason the transport's event carries.
    disconnectRequested_ = true;
    if (state_ == ClientState::Connecting) {
        // Not connected yet: nothing to say goodbye to.
        host_->reset(peer_);
        lostConnection(DisconnectReason::ByRequest);
        return;
    }
    // What is queued behind fault delays goes first, then the goodbye.
    outFaults_.flushAll([&](const FaultInjector::Packet& p) {
        host_->send(peer_, p.channel, p.data, p.reliable ? Delivery::Reliable : Delivery::Sequenced);
    });
    state_ = ClientState::Disconnecting;
    host_->disconnectLater(peer_, uint32_t(DisconnectReason::ByRequest));
    host_->flush();
}

// Drops the connection without a goodbye and reports it as a timeout, so a caller sees the same
// state and callback as after a real one.
void Client::simulateConnectionLoss() {
    if (state_ == ClientState::Disconnected || !host_) return;
    host_->reset(peer_);
    lostConnection(DisconnectReason::Timeout);
}

// Where a session that has begun ends, whatever the cause. It can run inside host_->service(), so
// it must not destroy host_; stats() goes on reading that until connect() replaces it. The
// callback is only noted here and made at the end of service(), when no packet is being handled
// any more.
void Client::lostConnection(DisconnectReason reason) {
    state_ = ClientState::Disconnected;
    peer_ = kNoPeer;
    clearRoom();
    heldWhilePaused_.clear();
    outFaults_.clear();
    inFaults_.clear();
    friendsInFlight_ = false;
    pendingDisconnectedCallback_ = true;
    pendingReason_ = reason;
}

// The local copy changes at once, but the player list waits for NickSet, which also replaces the
// copy with the nick the server settled on. Without a connection nothing is sent, and a later
// connect() takes the nick from its options instead.
void Client::setNick(const std::string& nick) {
    nick_ = nick;
    if (!isConnected()) return;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, SetNickMsg{nick});
    sendControl();
}

void Client::setFaults(const FaultSettings& faults) {
    auto deliver = [&](const FaultInjector::Packet& p) { receive(p.channel, p.reliable, p.data); };
    // The queues have to be emptied before the new settings apply: with faults off, later packets
    // bypass the injectors and would overtake those still held.
    if (!faults.active()) {
        // Whatever is held goes out now, in order.
        if (host_ && peer_ != kNoPeer)
            outFaults_.flushAll([&](const FaultInjector::Packet& p) {
                host_->send(peer_, p.channel, p.data, p.reliable ? Delivery::Reliable : Delivery::Sequenced);
            });
        inFaults_.flushAll(deliver);
    }
    outFaults_.configure(faults);
    FaultSettings in = faults;
    // Gives the incoming direction a seed of its own, still fixed by the caller's: a seed of 2
    // becomes 2 * 7919 + 1 = 15839. With equal seeds both directions would start from the same
    // one.
    in.seed = faults.seed * 7919 + 1;
    inFaults_.configure(in);
}

ClientStats Client::stats() const {
    ClientStats s = stats_;
    if (host_) {
        // The byte counts belong to the current host, which connect() replaces; the other counters
        // run on from one connection to the next.
        s.bytesSent = host_->stats().bytesSent;
        s.bytesReceived = host_->stats().bytesReceived;
    }
    return s;
}

void Client::service() {
    // A callback may call service() again. The nested call returns at once, so neither the held
    // packets nor the host are worked through twice at a time.
    if (inService_) return;
    inService_ = true;
    uint64_t now = NowMs();

    // Packets held during a pause come before anything the host has now, which keeps the reliable
    // channel in order. The list is moved out first because a dispatched packet can lead to
    // lostConnection(), which clears the member.
    if (!paused_ && !heldWhilePaused_.empty()) {
        auto held = std::move(heldWhilePaused_);
        heldWhilePaused_.clear();
        for (auto& p : held) {
            if (state_ == ClientState::Disconnected) break;
            dispatch(p);
        }
    }
    if (host_ && state_ != ClientState::Disconnected) {
        host_->service(0, [&](const HostEvent& e) {
            handleEvent(e.type == HostEvent::Type::Connect ? kConnect
                        : e.type == HostEvent::Type::Receive ? kReceive
                                                             : kDisconnect,
                        e.channel, e.reliable, e.data, e.disconnectData);
        });
        inFaults_.release(now, [&](const FaultInjector::Packet& p) {
            if (state_ != ClientState::Disconnected) receive(p.channel, p.reliable, p.data);
        });
    }
    // Streams are written after receiving and before the flush, so they reflect the newest
    // ownership and leave in the same call.
    if (state_ == ClientState::InRoom) tickStreams(now);
    if (host_ && peer_ != kNoPeer && state_ != ClientState::Disconnected) {
        outFaults_.release(now, [&](const FaultInjector::Packet& p) {
            host_->send(peer_, p.channel, p.data, p.reliable ? Delivery::Reliable : Delivery::Sequenced);
        });
        host_->flush();
    }
    // Comes last, with the state already Disconnected, so the callback may call connect() straight
    // away.
    if (pendingDisconnectedCallback_) {
        pendingDisconnectedCallback_ = false;
        if (callbacks.disconnected) callbacks.disconnected(pendingReason_);
    }
    inService_ = false;
}

void Client::handleEvent(int type, uint8_t channel, bool reliable, std::span<const uint8_t> data, uint32_t discData) {
    // Once the connection is lost, events left over from the same round of the host are ignored.
    if (state_ == ClientState::Disconnected) return;
    // A transport connection is not yet a session: the Hello has to be sent first, and the state
    // stays Connecting until Welcome arrives. The Hello goes straight to the host, past the fault
    // injector.
    if (type == kConnect) {
        ByteWriter w(out_);
        out_.clear();
        Encode(w, HelloMsg{kProtocolVersion, options_.userId, options_.version, nick_, options_.ticket});
        host_->send(peer_, kChannelReliable, out_, Delivery::Reliable);
        return;
    }
    if (type == kDisconnect) {
        // Our own request outranks the reason in the event. Zero, or a number above the last known
        // reason, is reported as a timeout.
        DisconnectReason reason = DisconnectReason(discData);
        if (disconnectRequested_) reason = DisconnectReason::ByRequest;
        else if (discData == 0 || discData > uint32_t(DisconnectReason::Refused)) reason = DisconnectReason::Timeout;
        engine::Log::Info("rooms: client '", options_.userId, "' disconnected (", DisconnectReasonName(reason), ")");
        lostConnection(reason);
        return;
    }
    // Faults apply to packets alone; connects and disconnects have been handled above without
    // delay.
    if (inFaults_.active()) {
        inFaults_.push(NowMs(), channel, reliable, data);
        return;
    }
    receive(channel, reliable, data);
}

void Client::receive(uint8_t channel, bool reliable, std::span<const uint8_t> data) {
    // The channel decides here, not the message type: whatever comes on the reliable channel is
    // copied and waits for the first service() after the pause.
    if (paused_) {
        // Room traffic waits for the scene; streams are replaced by newer ones anyway.
        if (channel == kChannelReliable) heldWhilePaused_.emplace_back(data.begin(), data.end());
        else ++stats_.streamEntriesDropped;
        return;
    }
    dispatch(data);
}

// Sends whatever out_ holds, so callers encode into it first. True means the message was handed to
// the transport or the fault injector, not that it arrived.
bool Client::sendOn(uint8_t channel, bool reliable) {
    if (!host_ || peer_ == kNoPeer) return false;
    // The transport would drop it without a word; refuse it here instead.
    if (out_.size() > kMaxMessageBytes) {
        engine::Log::Warning("rooms: refused to send a message of ", out_.size(), " bytes (at most ", kMaxMessageBytes, ")");
        return false;
    }
    if (outFaults_.active()) {
        outFaults_.push(NowMs(), channel, reliable, out_);
        return true;
    }
    host_->send(peer_, channel, out_, reliable ? Delivery::Reliable : Delivery::Sequenced);
    return true;
}

bool Client::sendControl() { return sendOn(kChannelReliable, true); }

// ---------------------------------------------------------------- lobby and rooms

bool Client::createRoom(const std::string& name, const RoomOptions& options) {
    // Only plain Connected will do. While a join is in flight or a room is open a new request is
    // refused, so at most one answer is outstanding and handleJoined() and handleFailed() need not
    // match answers to requests.
    if (state_ != ClientState::Connected || !IsValidName(name)) return false;
    CreateRoomMsg m;
    m.name = name;
    m.props = options.props;
    m.lobbyProps = options.lobbyProps;
    m.maxPlayers = options.maxPlayers;
    m.visible = options.visible;
    m.publishUserIds = options.publishUserIds;
    if (m.props.size() > kMaxProperties || m.lobbyProps.size() > kMaxProperties) return false;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, m);
    if (!sendControl()) return false;
    // Changed only after the send was accepted. A message refused as too large leaves the client
    // Connected and able to try again.
    state_ = ClientState::Joining;
    return true;
}

bool Client::joinRoom(const std::string& name) {
    if (state_ != ClientState::Connected || !IsValidName(name)) return false;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, JoinRoomMsg{name});
    if (!sendControl()) return false;
    state_ = ClientState::Joining;
    return true;
}

bool Client::joinRandomRoom(const PropertyList& expected, uint8_t expectedMaxPlayers) {
    if (state_ != ClientState::Connected || expected.size() > kMaxProperties) return false;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, JoinRandomMsg{expected, expectedMaxPlayers});
    if (!sendControl()) return false;
    state_ = ClientState::Joining;
    return true;
}

// The room is gone locally at once. Its messages still on the way are dropped by dispatch() while
// the state is Leaving, and LeftRoom brings the client back to Connected.
bool Client::leaveRoom() {
    if (state_ != ClientState::InRoom) return false;
    ByteWriter w(out_);
    out_.clear();
    EncodeLeaveRoom(w);
    sendControl();
    clearRoom();
    state_ = ClientState::Leaving;
    return true;
}

// Forgets the views without calling destroyed for them. Pointers obtained from view() or views()
// are invalid afterwards.
void Client::clearRoom() {
    room_ = RoomState{};
    actor_ = 0;
    views_.clear();
    nextViewK_ = 1;
}

// The callers set one flag in `fields` and fill the values it does not cover with neutral ones.
// room_ stays as it is until the server's RoomUpdated arrives, so a getter read right after a true
// result still shows the old options.
bool Client::sendRoomOptions(uint8_t fields, uint8_t maxPlayers, bool visible, const PropertyList& props) {
    if (!isMasterClient()) return false;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, SetRoomOptionsMsg{fields, maxPlayers, visible, props});
    return sendControl();
}

bool Client::setMaxPlayers(uint8_t maxPlayers) {
    if (maxPlayers < 1 || maxPlayers > kMaxRoomMembers) return false;
    return sendRoomOptions(kSetMaxPlayers, maxPlayers, room_.visible, {});
}

bool Client::setVisible(bool visible) { return sendRoomOptions(kSetVisible, 0, visible, {}); }

bool Client::setRoomProperties(const PropertyList& props) {
    if (props.empty() || props.size() > kMaxProperties) return false;
    return sendRoomOptions(kSetProperties, 0, room_.visible, props);
}

bool Client::findFriends(const std::vector<std::string>& userIds) {
    // One query at a time, since an answer does not say which query it belongs to. The flag is
    // cleared by FriendsInfo or by a lost connection.
    if (!isConnected() || friendsInFlight_ || userIds.size() > kMaxFriendIds) return false;
    if (!std::all_of(userIds.begin(), userIds.end(), [](auto& id) { return IsValidName(id); })) return false;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, FindFriendsMsg{userIds});
    sendControl();
    friendsInFlight_ = true;
    return true;
}

// ---------------------------------------------------------------- objects

Client::ViewEntry* Client::entry(uint32_t viewId) {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second.get();
}

// Null for an unknown id. The pointer survives other views being added or removed, because each
// entry has its own allocation, but not the removal of this view.
const NetView* Client::view(uint32_t viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : &it->second->view;
}

std::vector<const NetView*> Client::views() const {
    std::vector<const NetView*> out;
    for (auto& [id, e] : views_) out.push_back(&e->view);
    return out;
}

NetView* Client::addView(const ObjectInfo& info) {
    auto e = std::make_unique<ViewEntry>();
    NetView& v = e->view;
    v.viewId = info.viewId;
    v.prefab = info.prefab;
    v.creator = info.creator;
    v.owner = info.owner;
    // Relies on actor_, so handleJoined() has to set that before it adds the room's objects.
    v.isMine = info.owner == actor_;
    v.position = info.position;
    v.rotation = info.rotation;
    v.ownership = info.option;
    // Spawn data that cannot be decoded leaves an empty list; the object itself is still added.
    if (!DecodeObjectArrayFromBytes(info.spawnData, v.spawnData)) v.spawnData.clear();
    auto& slot = views_[info.viewId];
    slot = std::move(e);
    return &slot->view;
}

// The entry is erased before the callback runs, so looking up the id or destroying it again from
// there finds nothing. notify is false where the local side caused the removal or reports it in
// another way.
void Client::removeView(uint32_t viewId, bool notify) {
    auto it = views_.find(viewId);
    if (it == views_.end()) return;
    auto keep = std::move(it->second); // alive through the callback
    views_.erase(it);
    if (notify && callbacks.destroyed) callbacks.destroyed(keep->view);
}

// Returns the new id without waiting for the server, and 0 on failure. The object exists locally
// at once and gets no instantiated callback; if the server refuses it, handleFailed() takes it
// away again.
uint32_t Client::instantiate(const std::string& prefab, Vector3 position, Quaternion rotation,
                             const ObjectArray& spawnData, const InstantiateOptions& options) {
    if (state_ != ClientState::InRoom || !IsValidName(prefab)) return 0;
    if (options.roomObject && !isMasterClient()) return 0;
    bool ok = false;
    std::vector<uint8_t> spawn = EncodeObjectArrayToBytes(spawnData, &ok);
    if (!ok || spawn.size() > kMaxSpawnDataBytes) return 0;

    // The next free id of our block: actor * 1000 + k (room objects: k alone).
    uint32_t base = options.roomObject ? 0 : uint32_t(actor_) * kViewBlock;
    uint32_t viewId = 0;
    // Our own block is searched from just after the last id given out, so an id freed by destroy()
    // is not reused at once. The room's block is shared by successive masters, so its search
    // starts at 1.
    uint32_t start = options.roomObject ? 1 : nextViewK_;
    for (uint32_t i = 0; i < kViewBlock - 1; ++i) {
        // Runs through 1 to 999 for a block of 1000 and never gives 0: from start 999, k is 999
        // and then 1, so actor 3 tries 3999 and then 3001.
        uint32_t k = (start - 1 + i) % (kViewBlock - 1) + 1;
        if (!views_.count(base + k)) {
            viewId = base + k;
            if (!options.roomObject) nextViewK_ = k % (kViewBlock - 1) + 1;
            break;
        }
    }
    // Every id of the block is in use.
    if (viewId == 0) return 0;

    InstantiateMsg m;
    m.viewId = viewId;
    m.roomObject = options.roomObject;
    m.prefab = prefab;
    m.position = position;
    m.rotation = rotation;
    m.option = options.ownership;
    m.spawnData = spawn;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, m);
    sendControl();

    ObjectInfo info;
    info.viewId = viewId;
    info.prefab = prefab;
    // Creator 0 marks a room object: handlePlayerLeft() leaves it in place when its maker goes,
    // and destroy() allows it to the master.
    info.creator = options.roomObject ? 0 : actor_;
    info.owner = actor_;
    info.position = position;
    info.rotation = rotation;
    info.option = options.ownership;
    NetView* v = addView(info);
    // info carries no encoded spawn data here, so the caller's values are put in directly.
    v->spawnData = spawnData;
    v->sync = options.sync;
    return viewId;
}

bool Client::destroy(uint32_t viewId) {
    ViewEntry* e = entry(viewId);
    if (!e || state_ != ClientState::InRoom) return false;
    // The creator decides, not the owner: having taken over a view does not give the right to
    // destroy it.
    bool allowed = e->view.creator == actor_ || (e->view.creator == 0 && isMasterClient());
    if (!allowed) return false;
    ByteWriter w(out_);
    out_.clear();
    EncodeViewId(w, MsgType::Destroy, viewId);
    sendControl();
    removeView(viewId, false);
    return true;
}

// True means that the view is already ours or that the request was sent. Ownership itself changes
// only when OwnershipChanged arrives.
bool Client::requestOwnership(uint32_t viewId) {
    ViewEntry* e = entry(viewId);
    if (!e || state_ != ClientState::InRoom) return false;
    if (e->view.isMine) return true;
    ByteWriter w(out_);
    out_.clear();
    EncodeViewId(w, MsgType::RequestOwnership, viewId);
    return sendControl();
}

bool Client::setOwnershipOption(uint32_t viewId, OwnershipOption option) {
    ViewEntry* e = entry(viewId);
    if (!e || !e->view.isMine) return false;
    if (e->view.ownership == option) return true;
    e->view.ownership = option;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, SetViewOptionMsg{viewId, option});
    return sendControl();
}

// A local setting that is not sent to the server. tickStreams() looks at it only for views we own.
bool Client::setSynchronization(uint32_t viewId, SyncMode mode) {
    ViewEntry* e = entry(viewId);
    if (!e) return false;
    e->view.sync = mode;
    return true;
}

bool Client::setStreamWriter(uint32_t viewId, StreamWriteFn fn) {
    ViewEntry* e = entry(viewId);
    if (!e) return false;
    e->writer = std::move(fn);
    return true;
}

bool Client::setStreamReader(uint32_t viewId, StreamReadFn fn) {
    ViewEntry* e = entry(viewId);
    if (!e) return false;
    e->reader = std::move(fn);
    return true;
}

// The lower limit keeps tickStreams() from dividing by zero; the range gives periods from 1000 ms
// down to 16 ms.
void Client::setSendRate(int perSecond) { sendRate_ = std::clamp(perSecond, 1, 60); }

bool Client::remoteCall(uint32_t viewId, const std::string& method, const ObjectArray& args) {
    if (state_ != ClientState::InRoom || !entry(viewId) || !IsValidName(method)) return false;
    bool ok = false;
    std::vector<uint8_t> encoded = EncodeObjectArrayToBytes(args, &ok);
    if (!ok || encoded.size() > kMaxSpawnDataBytes) return false;
    ByteWriter w(out_);
    out_.clear();
    Encode(w, RemoteCallMsg{viewId, method, encoded});
    if (!sendControl()) return false;
    ++stats_.remoteCallsSent;
    return true;
}

// ---------------------------------------------------------------- streams

void Client::tickStreams(uint64_t now) {
    if (now < nextTickMs_) return;
    uint64_t period = 1000 / uint64_t(sendRate_);
    // Counting from the planned time keeps lateness from adding up: with a period of 50 and a tick
    // due at 1000, a call at 1010 plans 1050. More than a period late, at 1100, it plans 1150, so
    // missed ticks are skipped and not sent in a burst.
    nextTickMs_ = (nextTickMs_ == 0 || now - nextTickMs_ > period) ? now + period : nextTickMs_ + period;

    StreamBatchWriter batch(batch_, MsgType::StreamBatch);
    for (auto& [id, e] : views_) {
        NetView& v = e->view;
        if (!v.isMine || v.sync == SyncMode::Off || !e->writer) continue;
        writer_.clear();
        e->writer(writer_);
        // An empty payload means the writer has nothing to say this tick; one that overflowed is
        // not sent cut short.
        if (writer_.empty() || writer_.overflowed()) continue;
        auto payload = writer_.bytes();
        bool same = e->lastPayload.size() == payload.size() &&
                    std::equal(payload.begin(), payload.end(), e->lastPayload.begin());
        if (v.sync == SyncMode::UnreliableOnChange && same) continue;
        if (batch.count() >= kMaxStreamEntries) break;
        // Raised only for an entry that goes into the batch, after all the checks that can skip
        // it.
        ++e->seq;
        e->lastPayload.assign(payload.begin(), payload.end());
        // A view that sends on each tick keeps moving this time forward, so the reliable repeat
        // below waits until it falls silent.
        e->lastSentMs = now;
        e->resent = false;
        batch.add(id, e->seq, payload);
        ++stats_.streamEntriesSent;
    }
    if (batch.count() > 0) {
        batch.end();
        // sendOn() takes its bytes from out_, so the batch is swapped in without a copy. Swapping
        // back returns both buffers with their storage for the next tick.
        std::swap(out_, batch_);
        sendOn(kChannelStream, false);
        std::swap(out_, batch_);
    }
    // A last update lost on the unreliable channel must not leave a parked
    // object wrong: after a second of silence, say it once more, reliably.
    for (auto& [id, e] : views_) {
        if (!e->view.isMine || e->resent || e->lastPayload.empty() || now - e->lastSentMs < kSilenceResendMs) continue;
        e->resent = true;
        StreamBatchWriter one(single_, MsgType::StreamReliable);
        // Repeats the old number on purpose: a receiver that has the update drops this as a copy,
        // and one that missed it accepts it. An entry sent at 5000 is repeated at the first tick
        // from 6000 on.
        one.add(id, e->seq, e->lastPayload);
        one.end();
        std::swap(out_, single_);
        sendControl();
        std::swap(out_, single_);
        ++stats_.reliableResends;
    }
}

void Client::handleStreams(std::span<const uint8_t> p) {
    StreamBatchReader reader;
    if (!reader.open(p)) return;
    StreamEntry e;
    while (reader.next(e)) {
        ViewEntry* v = entry(e.viewId);
        // The view may not exist here yet or any more, as streams are not ordered with the
        // reliable messages. For a view of ours, this is a late update from its previous owner.
        if (!v || v->view.isMine) {
            ++stats_.streamEntriesDropped;
            continue;
        }
        // The first entry after a join or a change of owner is taken whatever its number; from
        // then on it has to be newer than the last.
        if (v->received && !SeqNewer(e.seq, v->lastSeq)) { // older, or a copy
            ++stats_.streamEntriesDropped;
            continue;
        }
        v->received = true;
        v->lastSeq = e.seq;
        ++stats_.streamEntriesReceived;
        if (v->reader) {
            StreamReader r(e.payload);
            v->reader(r, reader.sender());
        }
    }
}

// ---------------------------------------------------------------- messages

void Client::dispatch(std::span<const uint8_t> p) {
    MsgType type;
    if (!PeekType(p, type)) return;
    bool roomMessage = false;
    // This first switch takes the messages that are not tied to being in a room, and those that
    // answer a request check the state themselves. The rest goes on to the second switch, which
    // runs only in a room.
    switch (type) {
    case MsgType::Welcome: {
        WelcomeMsg m;
        if (state_ != ClientState::Connecting || !Decode(p, m)) return;
        state_ = ClientState::Connected;
        nick_ = m.nick;
        poolCount_ = m.poolCount;
        if (!m.userId.empty()) options_.userId = m.userId; // the id the server gave this session
        if (callbacks.connected) callbacks.connected();
        return;
    }
    case MsgType::PoolCount: {
        uint32_t n = 0;
        if (!DecodePoolCount(p, n)) return;
        poolCount_ = n;
        if (callbacks.poolCountChanged) callbacks.poolCountChanged(n);
        return;
    }
    case MsgType::NickSet: {
        std::string nick;
        if (!DecodeNickSet(p, nick)) return;
        nick_ = nick;
        if (state_ == ClientState::InRoom)
            for (auto& pl : room_.players)
                if (pl.isLocal) {
                    pl.nick = nick;
                    if (callbacks.nickChanged) callbacks.nickChanged(pl);
                }
        return;
    }
    case MsgType::RoomList: {
        std::vector<RoomListEntry> list;
        if (!DecodeRoomList(p, list)) return;
        roomList_ = std::move(list);
        if (callbacks.roomListChanged) callbacks.roomListChanged(roomList_);
        return;
    }
    case MsgType::FriendsInfo: {
        FriendsInfoMsg m;
        if (!Decode(p, m)) return;
        // Cleared before the callback, so that it can start the next query.
        friendsInFlight_ = false;
        if (callbacks.friendsAnswered) callbacks.friendsAnswered(m.friends);
        return;
    }
    case MsgType::JoinedRoom: handleJoined(p); return;
    case MsgType::OperationFailed: handleFailed(p); return;
    case MsgType::LeftRoom:
        if (state_ != ClientState::Leaving) return;
        state_ = ClientState::Connected;
        if (callbacks.leftRoom) callbacks.leftRoom();
        return;
    default: roomMessage = true; break;
    }
    if (!roomMessage || state_ != ClientState::InRoom) return; // room traffic after a leave

    switch (type) {
    case MsgType::PlayerEntered: {
        PlayerInfo info;
        // A player already in the list is not added twice. The local player comes with JoinedRoom,
        // so whoever enters here is remote.
        if (!DecodePlayerEntered(p, info) || room_.player(info.actor)) return;
        room_.players.push_back({info.actor, info.nick, info.userId, false});
        if (callbacks.playerEntered) callbacks.playerEntered(room_.players.back());
        return;
    }
    case MsgType::PlayerLeft: handlePlayerLeft(p); return;
    case MsgType::PlayerNick: {
        PlayerNickMsg m;
        if (!Decode(p, m)) return;
        for (auto& pl : room_.players)
            if (pl.actor == m.actor) {
                pl.nick = m.nick;
                if (callbacks.nickChanged) callbacks.nickChanged(pl);
            }
        return;
    }
    case MsgType::RoomUpdated: {
        RoomUpdatedMsg m;
        if (!Decode(p, m)) return;
        room_.maxPlayers = m.maxPlayers;
        room_.visible = m.visible;
        room_.props = m.props;
        if (callbacks.roomUpdated) callbacks.roomUpdated();
        return;
    }
    case MsgType::Instantiated: {
        ObjectInfo info;
        // An id already present is left alone, which protects the objects instantiate() added
        // itself.
        if (!DecodeInstantiated(p, info) || views_.count(info.viewId)) return;
        NetView* v = addView(info);
        if (callbacks.instantiated) callbacks.instantiated(*v);
        return;
    }
    case MsgType::Destroyed: {
        uint32_t id = 0;
        if (DecodeViewId(p, MsgType::Destroyed, id)) removeView(id, true);
        return;
    }
    case MsgType::OwnershipChanged: {
        OwnershipChangedMsg m;
        if (!Decode(p, m)) return;
        ViewEntry* e = entry(m.viewId);
        if (!e) return;
        bool wasMine = e->view.isMine;
        e->view.owner = m.owner;
        e->view.isMine = m.owner == actor_;
        // The sum wraps like the sequence itself: if the last number seen was 65000, ours
        // continues from 464. With the payload cleared the next tick counts as a change and is
        // sent, and nothing of ours is waiting for a repeat.
        if (e->view.isMine && !wasMine) {
            // Our updates must read as newer than anything the last owner sent.
            e->seq = uint16_t(e->lastSeq + kOwnerSeqJump);
            e->lastPayload.clear();
            e->resent = true;
        }
        // The new owner's numbers start elsewhere, so its first entry must pass without a
        // comparison.
        e->received = false;
        if (callbacks.ownershipChanged) callbacks.ownershipChanged(e->view, m.previous);
        return;
    }
    case MsgType::ViewOptionChanged: {
        SetViewOptionMsg m;
        if (!DecodeViewOptionChanged(p, m)) return;
        if (ViewEntry* e = entry(m.viewId)) e->view.ownership = m.option;
        return;
    }
    case MsgType::RemoteCallDelivered: {
        RemoteCallDeliveredMsg m;
        // A call can arrive after its view was destroyed here; it is then dropped and not counted.
        if (!Decode(p, m) || !entry(m.viewId)) return;
        ObjectArray args;
        if (!DecodeObjectArrayFromBytes(m.args, args)) return;
        ++stats_.remoteCallsReceived;
        if (callbacks.remoteCall) callbacks.remoteCall(RemoteCallEvent{m.viewId, m.sender, m.method, args});
        return;
    }
    case MsgType::StreamForward:
    // Both kinds share one path, because the sequence check sorts out the reliable repeats.
    case MsgType::StreamForwardReliable: handleStreams(p); return;
    default: return;
    }
}

void Client::handleJoined(std::span<const uint8_t> p) {
    JoinedRoomMsg m;
    if (state_ != ClientState::Joining || !Decode(p, m)) return;
    clearRoom();
    room_.name = m.name;
    room_.props = m.props;
    room_.lobbyProps = m.lobbyProps;
    room_.maxPlayers = m.maxPlayers;
    room_.visible = m.visible;
    room_.publishUserIds = m.publishUserIds;
    room_.masterActor = m.masterActor;
    // Has to come before the players and objects below, which are compared with it to find the
    // local player and our own views.
    actor_ = m.localActor;
    for (auto& pl : m.players) room_.players.push_back({pl.actor, pl.nick, pl.userId, pl.actor == actor_});
    std::vector<uint32_t> order;
    for (auto& o : m.objects) {
        addView(o);
        order.push_back(o.viewId);
    }
    // Set before the callbacks, so that joinedRoom can already instantiate objects or make remote
    // calls.
    state_ = ClientState::InRoom;
    if (callbacks.joinedRoom) callbacks.joinedRoom();
    // Cached objects, in the order they were created.
    for (uint32_t id : order) {
        // A callback may leave the room or destroy an object that is still to be announced, so the
        // state is checked and the view looked up by id on each turn.
        if (state_ != ClientState::InRoom) break;
        if (const NetView* v = view(id); v && callbacks.instantiated) callbacks.instantiated(*v);
    }
}

void Client::handlePlayerLeft(std::span<const uint8_t> p) {
    PlayerLeftMsg m;
    if (!Decode(p, m)) return;
    auto it = std::find_if(room_.players.begin(), room_.players.end(), [&](auto& pl) { return pl.actor == m.actor; });
    if (it == room_.players.end()) return;
    // Copied because the callback needs the player after it has left the list.
    Player leaver = *it;
    room_.players.erase(it);
    // A change of master is reported before the departure, so isMasterClient() can already be
    // relied on in playerLeft.
    if (room_.masterActor != m.masterActor) {
        room_.masterActor = m.masterActor;
        if (callbacks.masterSwitched) callbacks.masterSwitched(m.masterActor);
    }
    // The left callback sees the leaver's objects still in place.
    if (callbacks.playerLeft) callbacks.playerLeft(leaver);
    std::vector<uint32_t> gone;
    for (auto& [id, e] : views_)
        if (e->view.creator == m.actor) gone.push_back(id);
    // Ids are collected first, as removeView() changes the map being walked. If actor 3 leaves,
    // the views it created go, even those another player owns now.
    for (uint32_t id : gone) removeView(id, true);
}

void Client::handleFailed(std::span<const uint8_t> p) {
    OperationFailedMsg m;
    if (!Decode(p, m)) return;
    switch (m.op) {
    case Operation::CreateRoom:
    case Operation::JoinRoom:
    case Operation::JoinRandom:
        if (state_ != ClientState::Joining) return;
        // Back to Connected before the callback, which can therefore try another room at once.
        state_ = ClientState::Connected;
        if (m.op == Operation::CreateRoom && callbacks.createRoomFailed) callbacks.createRoomFailed(m.code);
        if (m.op == Operation::JoinRoom && callbacks.joinRoomFailed) callbacks.joinRoomFailed(m.code);
        if (m.op == Operation::JoinRandom && callbacks.joinRandomFailed) callbacks.joinRandomFailed(m.code);
        return;
    case Operation::Instantiate:
        // An answer that comes after the room was left has nothing to undo.
        if (state_ != ClientState::InRoom) return;
        // Refused: the object exists nowhere else, so it goes here too.
        if (ViewEntry* e = entry(m.viewId); e && e->view.creator == (e->view.isRoomObject() ? 0 : actor_))
            removeView(m.viewId, false);
        break;
    default: break;
    }
    // Reached by the operations other than creating or joining a room, which return above after
    // their own callbacks. For a refused object, the view is already gone when this runs.
    if (callbacks.operationFailed) callbacks.operationFailed(m.op, m.code, m.viewId);
}

} // namespace platform::rooms
