/*
 * Runs a group of simulated players on one worker thread and measures how long their stream
 * updates take to reach the other bots. Each pass of the loop first handles network events, which
 * move bots from state to state and collect latencies, then walks the bots to send what is due.
 * Bot state belongs to the worker alone; other threads see only atomics and a latency list under a
 * mutex. After stop, takeLatenciesUs returns what is left.
 */
#include "BotSwarm.h"

#include <chrono>
#include <mutex>

#include <pthread.h>

#include "platform/rooms/Host.h"
#include "platform/rooms/Protocol.h"
#include "platform/rooms/StreamReader.h"
#include "platform/rooms/StreamWriter.h"
#include "platform/rooms/ValueCodec.h"

using namespace platform::rooms;

namespace rooms_bench {
namespace {

uint64_t NowUs() {
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

struct Bot {
    PeerId peer = kNoPeer;
    int room = 0, index = 0;
    // Connecting lasts until Welcome, Lobby until a create or join request is sent, Joining until
    // JoinedRoom. A failed create or join leads back to Lobby, a disconnect to Connecting.
    enum class State { Connecting, Lobby, Joining, InRoom } state = State::Connecting;
    int32_t actor = 0;
    uint32_t viewId = 0;
    uint16_t seq = 0;
    uint64_t nextStreamUs = 0, nextCallUs = 0;
};

} // namespace

struct BotSwarm::Impl {
    std::unique_ptr<Host> host;
    std::vector<Bot> bots;
    std::vector<PeerId> byPeerIndex; // peer -> bot index
    std::vector<bool> roomOpen;
    std::mutex mutex;
    std::vector<uint32_t> latencies;
};

BotSwarm::BotSwarm(SwarmPlan plan) : impl_(std::make_unique<Impl>()), plan_(plan) {}

// The worker uses impl_ and the atomics, so it has to be joined before they are destroyed.
BotSwarm::~BotSwarm() { stop(); }

void BotSwarm::start() {
    // Set before the thread exists, or run() could find it false and leave its loop at once.
    running_ = true;
    thread_ = std::thread([this] {
        pthread_setname_np(pthread_self(), "bots");
        run();
    });
}

void BotSwarm::stop() {
    // Lets the destructor call this after an explicit stop: joining the thread a second time would
    // throw.
    if (!running_) return;
    running_ = false;
    thread_.join();
}

std::vector<uint32_t> BotSwarm::takeLatenciesUs() {
    std::lock_guard lock(impl_->mutex);
    // Moving out leaves the shared list empty, so each call returns only what the worker handed
    // over since the last one.
    return std::move(impl_->latencies);
}

void BotSwarm::run() {
    Impl& s = *impl_;
    int total = plan_.rooms * plan_.botsPerRoom;
    HostLimits limits;
    limits.peerCount = size_t(total);
    limits.socketBufferBytes = 4 * 1024 * 1024;
    s.host = Host::Outgoing(limits);
    s.roomOpen.assign(size_t(plan_.rooms), false);
    s.bots.resize(size_t(total));
    s.byPeerIndex.assign(size_t(total), 0);
    for (int i = 0; i < total; ++i) {
        Bot& b = s.bots[size_t(i)];
        b.room = i / plan_.botsPerRoom;
        b.index = i % plan_.botsPerRoom;
        b.peer = s.host->connect("127.0.0.1", plan_.port);
        // Events name only the peer, so this finds its bot; peer ids serve as indices and must
        // stay below total.
        s.byPeerIndex[b.peer] = PeerId(i);
    }
    std::vector<uint8_t> out, spawn = EncodeObjectArrayToBytes({std::string("bot"), Vector3{0.1f, 0.2f, 0.3f}});
    std::vector<uint8_t> callArgs = EncodeObjectArrayToBytes({uint8_t(41), std::string("1001"), std::string("51")});
    StreamWriter payload;
    std::vector<uint32_t> local;
    local.reserve(1 << 16);
    uint64_t streamPeriod = uint64_t(1e6 / plan_.streamsPerSecond);
    // One call per second gives 1,000,000 microseconds; a rate of zero gives period 0, which turns
    // calls off below.
    uint64_t callPeriod = plan_.callsPerSecond > 0 ? uint64_t(1e6 / plan_.callsPerSecond) : 0;
    int inRoom = 0;
    auto send = [&](Bot& b, uint8_t channel, Delivery d) { s.host->send(b.peer, channel, out, d); };

    while (running_) {
        uint64_t now = NowUs();
        s.host->service(1, [&](const HostEvent& e) {
            Bot& b = s.bots[s.byPeerIndex[e.peer]];
            if (e.type == HostEvent::Type::Connect) {
                out.clear();
                ByteWriter w(out);
                // With firstRoom 20, room 2 and index 5 the name is bot2031. Swarms that start 20
                // rooms apart are 2000 numbers apart and use 260 each at 13 bots per room, so
                // their names don't clash.
                Encode(w, HelloMsg{kProtocolVersion, "bot" + std::to_string(plan_.firstRoom * 100 + b.room * 13 + b.index),
                                   "vload", "bot"});
                send(b, kChannelReliable, Delivery::Reliable);
                return;
            }
            if (e.type == HostEvent::Type::Disconnect) {
                b.state = Bot::State::Connecting; // lost: it no longer counts as ready
                return;
            }
            if (e.type != HostEvent::Type::Receive || e.data.empty()) return;
            MsgType type = MsgType(e.data[0]);
            if (type == MsgType::OperationFailed) {
                OperationFailedMsg m;
                if (Decode(e.data, m) && (m.op == Operation::JoinRoom || m.op == Operation::CreateRoom))
                    b.state = Bot::State::Lobby; // try again
            }
            if (type == MsgType::Welcome) {
                b.state = Bot::State::Lobby;
            } else if (type == MsgType::JoinedRoom) {
                JoinedRoomMsg m;
                if (!Decode(e.data, m)) return;
                b.state = Bot::State::InRoom;
                b.actor = m.localActor;
                b.viewId = uint32_t(b.actor) * kViewBlock + 1;
                // Set only once the server has confirmed the creator; until then the others would
                // ask for a room that may not exist.
                if (b.index == 0) s.roomOpen[size_t(b.room)] = true;
                InstantiateMsg inst;
                inst.viewId = b.viewId;
                inst.prefab = "car1";
                inst.spawnData = spawn;
                out.clear();
                ByteWriter w(out);
                Encode(w, inst);
                send(b, kChannelReliable, Delivery::Reliable);
                // Spread the bots' ticks over the period.
                b.nextStreamUs = now + streamPeriod * uint64_t(b.index) / uint64_t(plan_.botsPerRoom);
                b.nextCallUs = now + callPeriod * uint64_t(b.index) / uint64_t(plan_.botsPerRoom);
                ++inRoom;
            } else if (type == MsgType::StreamForward && measuring_) {
                StreamBatchReader r;
                if (!r.open(e.data)) return;
                StreamEntry entry;
                uint64_t t = NowUs();
                while (r.next(entry)) {
                    StreamReader pr(entry.payload);
                    int64_t sent = 0;
                    // The send time is the first value in the payload. The comparison keeps the
                    // unsigned subtraction from wrapping; sent 1,000,000 and t 1,004,200 give
                    // 4200.
                    if (pr.read(sent) && uint64_t(sent) <= t) local.push_back(uint32_t(t - uint64_t(sent)));
                    received_.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
        // Read again because handling events took time; this value becomes the send time, and a
        // stale one would inflate the latency.
        now = NowUs();
        for (Bot& b : s.bots) {
            if (b.state == Bot::State::Lobby) {
                if (b.index == 0) {
                    out.clear();
                    ByteWriter w(out);
                    Encode(w, CreateRoomMsg{"load" + std::to_string(plan_.firstRoom + b.room), {{"S", 0}}, {"S"}, 0, true, false});
                    send(b, kChannelReliable, Delivery::Reliable);
                    // Keeps the request from being repeated on the next pass; a failure reply puts
                    // the bot back in Lobby.
                    b.state = Bot::State::Joining;
                } else if (s.roomOpen[size_t(b.room)]) {
                    out.clear();
                    ByteWriter w(out);
                    Encode(w, JoinRoomMsg{"load" + std::to_string(plan_.firstRoom + b.room)});
                    send(b, kChannelReliable, Delivery::Reliable);
                    b.state = Bot::State::Joining;
                }
                continue;
            }
            if (b.state != Bot::State::InRoom || inRoom < total) continue;
            if (now >= b.nextStreamUs) {
                // Counting from the due time, not from now, holds the average rate: due at 300,000
                // but sent at 350,000, the next is due at 400,000.
                b.nextStreamUs += streamPeriod;
                payload.clear();
                payload.write(int64_t(now)); // the send time, in place of the pose integer
                payload.write(int32_t(112345678));
                payload.write(uint8_t(44));
                payload.write(int32_t(-105030450));
                StreamBatchWriter batch(out, MsgType::StreamBatch);
                batch.add(b.viewId, ++b.seq, payload.bytes());
                batch.end();
                send(b, kChannelStream, Delivery::Sequenced);
            }
            if (callPeriod && now >= b.nextCallUs) {
                b.nextCallUs += callPeriod;
                out.clear();
                ByteWriter w(out);
                Encode(w, RemoteCallMsg{b.viewId, "SendValueStr", callArgs});
                send(b, kChannelReliable, Delivery::Reliable);
            }
        }
        s.host->flush();
        inRoom_ = inRoom;
        if (inRoom == total) ready_ = true;
        // Handing over in batches keeps the lock rare; until then takeLatenciesUs doesn't see
        // these samples.
        if (local.size() > 4096) {
            std::lock_guard lock(s.mutex);
            s.latencies.insert(s.latencies.end(), local.begin(), local.end());
            local.clear();
        }
    }
    {
        // The remainder below the batch size goes over too, so a take after stop misses nothing.
        std::lock_guard lock(s.mutex);
        s.latencies.insert(s.latencies.end(), local.begin(), local.end());
    }
    for (Bot& b : s.bots) s.host->disconnectNow(b.peer, uint32_t(DisconnectReason::ByRequest));
    s.host.reset();
}

} // namespace rooms_bench
