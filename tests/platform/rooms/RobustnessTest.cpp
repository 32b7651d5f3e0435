/*
 * Sends damaged, random, oversized and misplaced messages to a live server and checks that it
 * counts them, drops a sender that goes on too long and keeps serving the others. A raw client
 * sends the bytes, while ordinary clients in another room exchange streams and calls as a sign
 * that the server still works. The raw client has to complete its hello first, because nothing it
 * sends before that counts.
 */
#include <random>

#include "RoomsFixture.h"

using namespace rooms_test;

namespace {

// Two players exchanging a stream and a call: is their room still working?
struct Pair {
    // Both clients belong to the RoomsNet that made them, so a Pair must not be used after that
    // object is gone.
    Client* a;
    Client* b;
    uint32_t car = 0;
    int streams = 0, calls = 0;
};

Pair MakePair(RoomsNet& net, const std::string& room, const std::string& idA, const std::string& idB) {
    Pair p{&net.inRoom(idA, room), &net.inRoom(idB, room)};
    p.car = p.a->instantiate("car1", {}, {}, {}, {.sync = SyncMode::Unreliable});
    int32_t n = 0;
    // The count lives in the lambda's own copy of n, which outlasts this function, and each write
    // sends the next number: 1, 2, 3 and so on.
    p.a->setStreamWriter(p.car, [n](StreamWriter& w) mutable { w.write(++n); });
    return p;
}

} // namespace

TEST(Robustness, MalformedAndOversizedMessagesLeaveTheServerAndOtherRoomsRunning) {
    ServerSettings s;
    s.patience = {1000, 100000}; // keep the attacker connected to try everything
    RoomsNet net(s);
    Pair calm = MakePair(net, "calm", "1", "2");
    ASSERT_TRUE(net.until([&] { return calm.b->view(calm.car) != nullptr; }));
    // These lambdas count into this very object by reference, so they are set after MakePair has
    // returned it.
    calm.b->setStreamReader(calm.car, [&](StreamReader&, int32_t) { ++calm.streams; });
    calm.b->callbacks.remoteCall = [&](const RemoteCallEvent&) { ++calm.calls; };

    auto raw = net.raw();
    // Before the hello, nothing counts.
    raw->send(Bytes(JoinRoomMsg{"calm"}));
    // Served before the hello goes out, so that the join is handled while the client is still
    // unknown.
    net.pumpRaw(*raw, 20);
    ASSERT_TRUE(net.rawHello(*raw, "66"));
    raw->send(Bytes(JoinRoomMsg{"victim"}));
    raw->send(Bytes(CreateRoomMsg{"victim", {}, {}, 0, true, false}));
    net.pumpRaw(*raw, 50);

    // Every valid client message cut at every length, and with a byte added.
    InstantiateMsg inst;
    inst.viewId = 0; // filled below once the actor is known
    inst.prefab = "car1";
    // A count of 2, then an Int32 tag with the value 1 in four bytes, low byte first, then a Null
    // tag that has no bytes after it.
    std::vector<uint8_t> spawn = {2, uint8_t(ValueType::Int32), 1, 0, 0, 0, uint8_t(ValueType::Null)};
    inst.spawnData = spawn;
    std::vector<std::vector<uint8_t>> valid = {
        Bytes(SetNickMsg{"x"}),
        Bytes(CreateRoomMsg{"n", {{"S", 1}}, {"S"}, 13, true, true}),
        Bytes(JoinRandomMsg{{{"L", 1}}, 13}),
        Bytes(SetRoomOptionsMsg{kSetProperties, 0, true, {{"S", 1}}}),
        Bytes(FindFriendsMsg{{"1", "2"}}),
        Bytes(inst),
        Bytes(RemoteCallMsg{calm.car, "SendValueStr", spawn}),
    };
    std::vector<std::vector<uint8_t>> junk;
    for (auto& v : valid) {
        // A message of n bytes gives n cut versions, of lengths 0 to n - 1, so a 10-byte message
        // adds ten of them and one longer copy.
        for (size_t n = 0; n < v.size(); ++n) junk.emplace_back(v.begin(), v.begin() + n);
        auto longer = v;
        longer.push_back(0xFF);
        junk.push_back(longer);
    }
    // The fixed seed makes the random messages the same on every run, so a failure can be
    // repeated. Their lengths run from 1 to 64 bytes.
    std::mt19937 rng(1234);
    for (int i = 0; i < 300; ++i) {
        std::vector<uint8_t> r(1 + rng() % 64);
        for (auto& b : r) b = uint8_t(rng());
        junk.push_back(r);
    }
    junk.push_back(std::vector<uint8_t>(60 * 1024, 0x14));               // a huge "remote call"
    junk.push_back(std::vector<uint8_t>(200 * 1024, uint8_t(MsgType::StreamBatch))); // over ENet's packet limit
    for (size_t i = 0; i < junk.size(); ++i) {
        // Neighbouring messages go out on different channels, so each kind of junk is spread over
        // all three, and only those on the reliable channel are sent reliably.
        uint8_t channel = uint8_t(i % 3);
        if (!raw->connected()) break;
        raw->send(junk[i], channel, channel == kChannelReliable);
        if (i % 20 == 0) net.pumpRaw(*raw, 2);
    }
    // Forged streams for the calm room's car, and junk on the stream channel.
    std::vector<uint8_t> batch;
    StreamBatchWriter bw(batch, MsgType::StreamBatch);
    // An array tag with a count of zero, sent for a car in a room that this client never joined.
    uint8_t bad[] = {uint8_t(ValueType::Array), 0};
    bw.add(calm.car, 1, bad);
    bw.end();
    raw->send(batch, kChannelStream, false);
    net.pumpRaw(*raw, 200);

    auto snap = net.server().snapshot();
    EXPECT_GT(snap.counters.malformed, 100u);
    const RoomSnapshot* room = snap.room("calm");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->members.size(), 2u);

    // The calm room is unaffected.
    int streamsBefore = calm.streams;
    for (int i = 0; i < 5; ++i) calm.a->remoteCall(calm.car, "SendValueStr", {uint8_t(5), std::string("hi")});
    // The counters must move on from where they stood after the junk: all five calls arrive, and
    // at least four further stream updates.
    ASSERT_TRUE(net.until([&] { return calm.calls == 5 && calm.streams > streamsBefore + 3; }));
    EXPECT_TRUE(calm.a->inRoom() && calm.b->inRoom());

    // A new player still gets in.
    Client& late = net.inRoom("3", "calm");
    EXPECT_TRUE(net.until([&] { return late.view(calm.car) != nullptr; }));
}

TEST(Robustness, MalformedFloodEndsInARateLimitDisconnect) {
    // Default settings apply here, without the raised patience of the test above, so repeated
    // malformed messages do end the connection.
    RoomsNet net;
    auto raw = net.raw();
    ASSERT_TRUE(net.rawHello(*raw, "66"));
    std::vector<uint8_t> junk = {0xEE, 1, 2, 3};
    for (int i = 0; i < 200 && raw->connected(); ++i) {
        raw->send(junk);
        if (i % 10 == 0) net.pumpRaw(*raw, 2);
    }
    net.pumpRaw(*raw, 200);
    EXPECT_FALSE(raw->connected());
    EXPECT_EQ(raw->disconnectReason(), DisconnectReason::RateLimit);
    // The session must be gone as well as the connection, or its slot would stay taken.
    EXPECT_EQ(net.server().snapshot().sessions, 0u);
}

TEST(Robustness, WrongChannelsAreRefused) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    auto raw = net.raw();
    ASSERT_TRUE(net.rawHello(*raw, "2"));
    // The same join would be valid on the reliable channel. Here both copies count as malformed,
    // and neither adds a member to the room.
    raw->send(Bytes(JoinRoomMsg{"r"}), kChannelStream, false); // control traffic on the stream channel
    raw->send(Bytes(JoinRoomMsg{"r"}), kChannelVoice, false);
    net.pumpRaw(*raw, 100);
    EXPECT_EQ(net.server().snapshot().room("r")->members.size(), 1u);
    EXPECT_EQ(net.server().snapshot().counters.malformed, 2u);
    EXPECT_EQ(a.room()->players.size(), 1u);
}
