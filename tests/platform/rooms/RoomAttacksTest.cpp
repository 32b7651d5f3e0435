// What one attacker's host could do to the room server's slots: open more
// connections than a household needs, or say hello and sit in the lobby for
// ever. Each is bounded, and other players still get in.
#include <thread>

#include "RoomsFixture.h"
#include "platform/rooms/ServerCore.h"

using namespace rooms_test;

namespace {

// Connects a raw client while the server is served from this thread.
std::unique_ptr<RawClient> TryConnect(RoomsNet& net, uint32_t timeoutMs) {
    // Returns the connected client, or null if the attempt failed, in which case the client is
    // destroyed here.
    auto r = std::make_unique<RawClient>();
    std::atomic<bool> done{false};
    bool ok = false;
    // connect blocks until it is answered or times out, and the answer can only come while the
    // server is being served, so it runs on a second thread. That thread writes ok before it sets
    // done, and ok is read only after the join, so a plain bool is enough.
    std::thread t([&] {
        ok = r->connect("127.0.0.1", net.port(), timeoutMs);
        done = true;
    });
    while (!done) net.server().service(1);
    t.join();
    return ok ? std::move(r) : nullptr;
}

} // namespace

TEST(RoomAttacks, OneAddressGetsAFewConnectionsAndNoMore) {
    RoomsNet net; // the default limits
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 16; ++i) {
        held.push_back(TryConnect(net, 3000));
        ASSERT_NE(held.back(), nullptr) << "connection " << i << " was refused";
    }
    EXPECT_EQ(TryConnect(net, 1500), nullptr) << "a 17th connection from one address was let in";
    // A slot given back can be taken again.
    held.pop_back();
    // Gives the server time to notice that the last client has gone and to free its slot before
    // the next attempt.
    net.runFor(200);
    EXPECT_NE(TryConnect(net, 3000), nullptr);
}

TEST(RoomAttacks, ASessionThatStaysInTheLobbyIsDroppedAndOneInARoomIsNot) {
    ServerSettings s;
    // Shortened so that the test can wait for it. The idle client connects first and never joins a
    // room, while the player joins one and is not counted as idle.
    s.lobbyTimeoutMs = 1000;
    RoomsNet net(s);
    DisconnectReason why = DisconnectReason::None;
    Client& idle = net.add();
    idle.callbacks.disconnected = [&](DisconnectReason r) { why = r; };
    ASSERT_TRUE(idle.connect(net.options("1")));
    Client& player = net.inRoom("2", "race");
    ASSERT_TRUE(net.until([&] { return idle.state() == ClientState::Disconnected; }));
    EXPECT_EQ(why, DisconnectReason::Timeout);
    EXPECT_EQ(net.server().snapshot().counters.lobbyTimeouts, 1u);
    EXPECT_TRUE(player.inRoom());
    // Leaving a room starts the lobby's clock again.
    player.leaveRoom();
    // The player must be seen out of the room and still connected first, so the disconnect awaited
    // next comes from staying in the lobby and not from leaving.
    ASSERT_TRUE(net.until([&] { return !player.inRoom() && player.state() == ClientState::Connected; }));
    EXPECT_TRUE(net.until([&] { return player.state() == ClientState::Disconnected; }));
}

TEST(RoomAttacks, FloodsOfNicksRoomChangesAndStreamsRunOutOfTokensAndCostTheFlooder) {
    std::vector<uint8_t> stream, reliableStream;
    {
        StreamBatchWriter b(stream, MsgType::StreamBatch);
        // View 2001 lies in the block of actor 2, which is the number the raw client gets by
        // joining after the victim.
        b.add(2001, 1, std::vector<uint8_t>(40, 0));
        b.end();
        StreamBatchWriter r(reliableStream, MsgType::StreamReliable);
        r.add(2001, 1, std::vector<uint8_t>(40, 0));
        r.end();
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
        uint8_t channel;
    } cases[] = {
        {"nick changes", Bytes(SetNickMsg{"spam"}), kChannelReliable},
        {"joins of a missing room", Bytes(JoinRoomMsg{"nowhere"}), kChannelReliable},
        {"random joins", Bytes(JoinRandomMsg{{{"L", 99}}, 0}), kChannelReliable},
        {"unreliable streams", stream, kChannelStream},
        {"reliable streams", reliableStream, kChannelReliable},
    };
    for (auto& c : cases) {
        // A fresh server for each case, so no tokens, counters or disconnects carry over from the
        // one before.
        RoomsNet net;
        Client& victim = net.inRoom("1", "calm");
        int nicks = 0;
        victim.callbacks.nickChanged = [&](const Player&) { ++nicks; };
        auto raw = net.raw();
        ASSERT_TRUE(net.rawHello(*raw, "2")) << c.name;
        raw->send(Bytes(JoinRoomMsg{"calm"}));
        net.pumpRaw(*raw, 50);
        // The flooder must really be in the victim's room, otherwise its nick changes would not
        // reach the victim and the count below would prove nothing.
        ASSERT_TRUE(raw->find(MsgType::JoinedRoom)) << c.name;
        for (int i = 0; i < 400 && raw->connected(); ++i) {
            raw->send(c.message, c.channel, c.channel == kChannelReliable);
            // The network is served only briefly, once every 50 messages, so the flood runs far
            // ahead of any refill.
            if (i % 50 == 0) net.pumpRaw(*raw, 1);
        }
        net.pumpRaw(*raw, 300);
        EXPECT_FALSE(raw->connected()) << c.name << ": the flooder is still connected";
        EXPECT_EQ(raw->disconnectReason(), DisconnectReason::RateLimit) << c.name;
        EXPECT_GT(net.server().snapshot().counters.throttled, 0u) << c.name;
        // Of up to 400 nick changes, ten at most may reach the other player, so the limit also
        // spares the rest of the room.
        EXPECT_LE(nicks, 10) << c.name;
        EXPECT_TRUE(victim.inRoom()) << c.name;
    }
}

TEST(RoomAttacks, BigSpawnDataCannotGrowTheJoinMessageBeyondOnePacket) {
    RoomsNet net;
    Client& host = net.inRoom("1", "big");
    std::vector<FailCode> refused;
    host.callbacks.operationFailed = [&](Operation op, FailCode code, uint32_t) {
        if (op == Operation::Instantiate) refused.push_back(code);
    };
    // One such object fits in a message, but five come to 75,000 bytes, more than a single join
    // message may carry. The limit therefore has to apply to the room's cached total.
    ObjectArray big = {std::string(15000, 'x')};
    // Every call returns an id, as each object is acceptable to the client on its own. The refusal
    // comes later from the server, through operationFailed.
    for (int i = 0; i < 5; ++i) EXPECT_NE(host.instantiate("car1", {}, {}, big), 0u);
    ASSERT_TRUE(net.until([&] { return !refused.empty(); })) << "five 15 KB objects were all cached";
    EXPECT_EQ(refused.front(), FailCode::LimitReached);
    // A later joiner gets in, with every object the room kept.
    Client& late = net.inRoom("2", "big");
    EXPECT_TRUE(late.inRoom());
    // The late client sees exactly what was not refused: with one refusal that is four objects.
    EXPECT_EQ(late.views().size(), 5 - refused.size());
    // Over the largest message, the sender refuses at once.
    EXPECT_EQ(host.instantiate("car1", {}, {}, {std::string(70000, 'y')}), 0u);
}

namespace {

// The server core on its own, with a transport that keeps what it sends.
struct Captured : ServerTransport {
    // Holds copies of the bytes, because the span passed to send does not own them and they are
    // examined after the call has returned.
    std::vector<std::pair<PeerId, std::vector<uint8_t>>> sent;
    void send(PeerId peer, uint8_t, std::span<const uint8_t> data, Delivery) override {
        sent.emplace_back(peer, std::vector<uint8_t>(data.begin(), data.end()));
    }
    void broadcast(std::span<const PeerId> peers, uint8_t channel, std::span<const uint8_t> data,
                   Delivery d) override {
        // A broadcast is stored as one entry per peer, so a search by peer finds it just like a
        // direct send.
        for (PeerId p : peers) send(p, channel, data, d);
    }
    void disconnect(PeerId, DisconnectReason) override {}
};

} // namespace

TEST(RoomAttacks, ALobbyListOfManyBigRoomsIsTrimmedToOneMessage) {
    Captured wire;
    ServerSettings settings;
    // The core is called directly, without sockets or a fixture. The time passed in stays at 1000
    // throughout, so no result depends on how fast the test runs.
    ServerCore core(settings, wire);
    RoomOptions opts;
    // Sixteen keys of 30 characters, such as "key" followed by 27 letters a, all shown in the
    // lobby. Their names alone add 480 bytes to each room's entry.
    for (int k = 0; k < 16; ++k) {
        std::string key = "key" + std::string(27, char('a' + k));
        opts.props.push_back({key, k});
        opts.lobbyProps.push_back(key);
    }
    const int rooms = 150; // about 100 KB of list
    uint64_t now = 1000;
    for (PeerId p = 0; p < rooms; ++p) {
        core.onConnect(p, now);
        // The hello has to come before the create, and each room gets its own peer.
        core.onReceive(p, kChannelReliable, true, Bytes(HelloMsg{kProtocolVersion, std::to_string(p), "v", "n"}), now);
        std::string name = "room-" + std::to_string(p) + std::string(50, 'r');
        core.onReceive(p, kChannelReliable, true,
                       Bytes(CreateRoomMsg{name, opts.props, opts.lobbyProps, 0, true, false}), now);
    }
    ASSERT_EQ(core.snapshot().rooms.size(), size_t(rooms));
    // Drops what was sent during the setup, so the search below covers only the watcher's arrival.
    wire.sent.clear();
    PeerId watcher = rooms;
    core.onConnect(watcher, now);
    core.onReceive(watcher, kChannelReliable, true, Bytes(HelloMsg{kProtocolVersion, "w", "v", "w"}), now);
    const std::vector<uint8_t>* list = nullptr;
    // Keeps the last room list sent to the watcher. The pointer leads into wire.sent and stays
    // valid because nothing more is sent after this.
    for (auto& [peer, bytes] : wire.sent)
        if (peer == watcher && !bytes.empty() && MsgType(bytes[0]) == MsgType::RoomList) list = &bytes;
    ASSERT_NE(list, nullptr);
    EXPECT_LE(list->size(), kMaxMessageBytes);
    std::vector<RoomListEntry> entries;
    // The list must still decode in full, so trimming has to drop whole entries rather than cut
    // the bytes. More than 50 of the 150 rooms must remain, which rules out an almost empty list,
    // and fewer than 150 shows that trimming took place.
    ASSERT_TRUE(DecodeRoomList(*list, entries));
    EXPECT_GT(entries.size(), 50u);
    EXPECT_LT(entries.size(), size_t(rooms));
}
