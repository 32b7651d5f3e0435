/*
 * Checks what reaches a client and when. While delivery is paused, room events must wait and then
 * arrive in the order they happened; separate servers in one process must not see each other's
 * rooms; and the host under the server must empty its socket in a single round. The first two work
 * through whole clients, the last on bare hosts that the test services and flushes itself.
 */
#include "RoomsFixture.h"
#include "platform/rooms/Host.h"

using namespace rooms_test;

TEST(Delivery, PausedDeliveryHoldsRoomEventsInOrderUntilResumed) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    uint32_t car = a.instantiate("car1", {}, {}, {}, {.sync = SyncMode::Unreliable});
    a.setStreamWriter(car, [](StreamWriter& w) { w.write(int32_t(1)); });
    ASSERT_TRUE(net.until([&] { return b.view(car) != nullptr; }));
    std::vector<std::string> events;
    int streams = 0;
    b.setStreamReader(car, [&](StreamReader&, int32_t) { ++streams; });
    b.callbacks.remoteCall = [&](const RemoteCallEvent& e) { events.push_back("call " + *e.args[0].get<std::string>()); };
    b.callbacks.playerEntered = [&](const Player& p) { events.push_back("entered " + std::to_string(p.actor)); };
    b.callbacks.instantiated = [&](const NetView& v) { events.push_back("spawn " + std::to_string(v.viewId)); };

    // All callbacks are set before this, so an event slipping through the pause would be recorded.
    // Calls, an entry and a spawn are mixed on purpose: holding each kind in a list of its own
    // would lose their order.
    b.pauseDelivery();
    a.remoteCall(car, "SendValueStr", {std::string("one")});
    Client& c = net.inRoom("3", "r");
    a.remoteCall(car, "SendValueStr", {std::string("two")});
    uint32_t second = a.instantiate("person1", {}, {}, {});
    net.runFor(300);
    EXPECT_TRUE(events.empty()) << "nothing is delivered during the scene load";
    EXPECT_EQ(b.room()->players.size(), 2u) << "the room as the paused game last saw it";
    // Saved now because the counter goes on rising after the resume; the check further down needs
    // the value from the pause.
    int streamsWhilePaused = streams;

    b.resumeDelivery();
    net.runFor(150);
    EXPECT_EQ(events, (std::vector<std::string>{"call one", "entered 3", "call two", "spawn " + std::to_string(second)}));
    EXPECT_EQ(b.room()->players.size(), 3u);
    EXPECT_EQ(streamsWhilePaused, 0);
    EXPECT_GT(streams, 0) << "streams flow again";
    EXPECT_TRUE(c.inRoom());
}

TEST(Delivery, ManyClientsAndServersLiveInOneProcess) {
    RoomsNet one, two;
    Client& a = one.inRoom("1", "r");
    Client& b = two.inRoom("1", "r"); // the same user and room names on another server
    // Actor numbers begin at 1 in each room, so both first players get 1 although their servers
    // share a process.
    EXPECT_EQ(a.localActor(), 1);
    EXPECT_EQ(b.localActor(), 1);
    Client& a2 = one.inRoom("2", "r");
    ASSERT_TRUE(one.until([&] { return a.room()->players.size() == 2; }));
    // Lets the second server run for a while, so that a player leaking over from the first would
    // have time to appear in its room.
    two.runFor(50);
    EXPECT_EQ(b.room()->players.size(), 1u);
    EXPECT_EQ(a2.localActor(), 2);
}

// The socket's side of a server round: one round takes a burst longer than ENet reads
// in one pass (256 datagrams), and a round with nothing waiting costs one pass.
TEST(Delivery, ARoundTakesABurstLongerThanOnePassAndAQuietRoundCostsOne) {
    HostLimits limits;
    limits.peerCount = 2;
    limits.socketBufferBytes = 1 << 20;  // room for the whole burst in the kernel
    // Port 0 lets the system pick a free one, which the client then asks the server for.
    auto server = Host::Listen("127.0.0.1", 0, limits);
    auto client = Host::Outgoing(limits);
    ASSERT_TRUE(server && client);
    const PeerId toServer = client->connect("127.0.0.1", server->port());
    ASSERT_NE(toServer, kNoPeer);
    int received = 0;
    bool serverUp = false, clientUp = false;
    const auto onServer = [&](const HostEvent& e) {
        serverUp = serverUp || e.type == HostEvent::Type::Connect;
        received += e.type == HostEvent::Type::Receive;
    };
    const auto onClient = [&](const HostEvent& e) { clientUp = clientUp || e.type == HostEvent::Type::Connect; };
    // One thread plays both sides, so they take turns: each needs its service to read and its
    // flush to send before the other can go on. The burst waits until both have seen the connect
    // event.
    for (int i = 0; i < 400 && !(serverUp && clientUp); ++i) {
        client->service(2, onClient);
        client->flush();
        server->service(2, onServer);
        server->flush();
    }
    ASSERT_TRUE(serverUp && clientUp);

    // 300 one-byte packets, each flushed on its own: 300 datagrams waiting.
    constexpr int kBurst = 300;
    const uint8_t byte = 7;
    for (int i = 0; i < kBurst; ++i) {
        // Without a flush after each packet ENet would pack many of them into one datagram, and
        // the burst would fit in a single pass.
        ASSERT_TRUE(client->send(toServer, 0, {&byte, 1}, Delivery::Reliable));
        client->flush();
    }
    uint64_t passes = server->stats().passes;
    server->service(50, onServer);
    EXPECT_EQ(received, kBurst) << "the whole burst in one round";
    // The counter runs over the host's whole life, so only the difference counts. 300 datagrams at
    // 256 a pass take two, 256 and 44; a third is allowed for.
    const uint64_t burstPasses = server->stats().passes - passes;
    EXPECT_GE(burstPasses, 2u);
    EXPECT_LE(burstPasses, 3u);

    passes = server->stats().passes;
    server->service(0, onServer);
    EXPECT_EQ(server->stats().passes - passes, 1u) << "a drained socket ends the round after one pass";
    // The quiet round delivered nothing more, so no packet of the burst was handed over twice.
    EXPECT_EQ(received, kBurst);
}
