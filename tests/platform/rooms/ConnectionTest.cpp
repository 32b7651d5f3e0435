/*
 * Runs real clients against a server in the same process to check how connections begin, are
 * counted and end: pools split by version, refused or missing hellos, lost peers, requested
 * disconnects and shutdown. Nothing moves by itself here, so after each action the test keeps the
 * net running until a callback or a state shows the result, or the wait runs out. Shortened server
 * settings keep those waits brief.
 */
#include "RoomsFixture.h"

using namespace rooms_test;

TEST(Connection, PoolsByVersionSeeOnlyTheirOwnCount) {
    ServerSettings s;
    s.poolCountIntervalMs = 200; // the pushed count, sooner than the default 5 s
    RoomsNet net(s);
    Client& a = net.connected("1", "v9.1");
    Client& b = net.connected("2", "v9.1");
    Client& c = net.connected("3", "v9.2");
    ASSERT_TRUE(net.until([&] {
        return a.poolPlayerCount() == 2 && b.poolPlayerCount() == 2 && c.poolPlayerCount() == 1;
    }));
    // A room of one pool is invisible to the other.
    ASSERT_TRUE(a.createRoom("shared_name", {}));
    ASSERT_TRUE(net.until([&] { return a.inRoom(); }));
    bool failed = false;
    // Any other failure code leaves the flag false, so the wait below would run out: the room must
    // be reported as not found, not merely refused.
    c.callbacks.joinRoomFailed = [&](FailCode code) { failed = code == FailCode::NotFound; };
    c.joinRoom("shared_name");
    ASSERT_TRUE(net.until([&] { return failed; }));
    // ... and the same name can live in both.
    ASSERT_TRUE(c.createRoom("shared_name", {}));
    EXPECT_TRUE(net.until([&] { return c.inRoom(); }));
}

TEST(Connection, PoolCountIsPushedAtTheSetInterval) {
    ServerSettings s;
    s.poolCountIntervalMs = 400; // 5 s in service; shortened to keep the test quick
    RoomsNet net(s);
    Client& a = net.connected("1");
    EXPECT_EQ(a.poolPlayerCount(), 1u) << "the welcome carries the count";
    std::vector<uint64_t> pushes;
    a.callbacks.poolCountChanged = [&](uint32_t) { pushes.push_back(NowMs()); };
    net.connected("2");
    ASSERT_TRUE(net.until([&] { return pushes.size() >= 3; }, 3000));
    // The first push may come at any point of the interval, so the gap between the second and
    // third is measured; 340 to 460 ms passes.
    EXPECT_NEAR(double(pushes[2] - pushes[1]), 400, 60);
    EXPECT_EQ(a.poolPlayerCount(), 2u);
}

TEST(Connection, AKilledClientTimesOutWithinTenSeconds) {
    ServerSettings s;
    s.timeoutMinimumMs = 1000;
    s.timeoutMaximumMs = 2000;
    RoomsNet net(s);
    Client& a = net.inRoom("1", "room");
    Client& b = net.inRoom("2", "room");
    int leftActor = 0;
    a.callbacks.playerLeft = [&](const Player& p) { leftActor = p.actor; };
    // Read while b is still in the room, so the check does not depend on what a client reports
    // after losing its connection.
    int killedActor = b.localActor();
    uint64_t killedAt = NowMs();
    b.simulateConnectionLoss(); // no goodbye reaches the server
    ASSERT_TRUE(net.until([&] { return leftActor != 0; }, 10000));
    EXPECT_EQ(leftActor, killedActor);
    EXPECT_LT(NowMs() - killedAt, 10000u);
    // Only a is left: the server must have dropped the session itself, not just told the room.
    EXPECT_EQ(net.server().snapshot().sessions, 1u);
}

TEST(Connection, DisconnectReasons) {
    RoomsNet net;
    // By request, and idempotent: one callback for two calls.
    Client& a = net.connected("1");
    std::vector<DisconnectReason> reasons;
    a.callbacks.disconnected = [&](DisconnectReason r) { reasons.push_back(r); };
    a.disconnect();
    a.disconnect();
    ASSERT_TRUE(net.until([&] { return a.state() == ClientState::Disconnected; }));
    // Gives a second callback time to turn up before they are counted; the third disconnect, on a
    // client already down, gets the same chance.
    net.runFor(50);
    a.disconnect();
    net.runFor(20);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_EQ(reasons[0], DisconnectReason::ByRequest);
    ASSERT_TRUE(net.until([&] { return net.server().snapshot().sessions == 0; }));

    // Server shutdown.
    Client& b = net.connected("2");
    DisconnectReason got = DisconnectReason::None;
    b.callbacks.disconnected = [&](DisconnectReason r) { got = r; };
    // The client learns of the stop only while the net is running, which is why the wait comes
    // after it.
    net.server().stop(200);
    EXPECT_TRUE(net.until([&] { return got != DisconnectReason::None; }));
    EXPECT_EQ(got, DisconnectReason::ServerShutdown);
}

TEST(Connection, ConnectingToNothingEndsInTimeout) {
    Client c;
    ConnectOptions o;
    o.port = 1; // nobody listens there
    o.userId = "1";
    o.version = "v9.1";
    o.timeoutMinimumMs = 300;
    o.timeoutMaximumMs = 600;
    DisconnectReason got = DisconnectReason::None;
    c.callbacks.disconnected = [&](DisconnectReason r) { got = r; };
    ASSERT_TRUE(c.connect(o));
    // This client belongs to no net, so the loop has to service it by hand or its timeout would
    // never be noticed. The eight seconds only keep a failing test from hanging.
    uint64_t end = NowMs() + 8000;
    while (got == DisconnectReason::None && NowMs() < end) {
        c.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(got, DisconnectReason::Timeout);
    EXPECT_EQ(c.state(), ClientState::Disconnected);
}

TEST(Connection, BadHellosAreRefused) {
    RoomsNet net;
    // Wrong protocol version.
    auto r1 = net.raw();
    r1->send(Bytes(HelloMsg{uint16_t(kProtocolVersion + 1), "1", "v9.1", "x"}));
    // The raw peer sends its hello by hand and gets 300 ms for the refusal to arrive. Neither of
    // the two peers may end up counted as a session.
    net.pumpRaw(*r1, 300);
    EXPECT_FALSE(r1->connected());
    EXPECT_EQ(r1->disconnectReason(), DisconnectReason::Refused);
    // A hello that does not decode (empty user id).
    auto r2 = net.raw();
    r2->send(Bytes(HelloMsg{kProtocolVersion, "", "v9.1", "x"}));
    net.pumpRaw(*r2, 300);
    EXPECT_EQ(r2->disconnectReason(), DisconnectReason::Refused);
    EXPECT_EQ(net.server().snapshot().sessions, 0u);
}

TEST(Connection, SilentConnectionsAreDroppedAfterTheHelloTimeout) {
    ServerSettings s;
    s.helloTimeoutMs = 300;
    RoomsNet net(s);
    auto r = net.raw();
    // No hello is sent at all, and 800 ms leaves ample room for the 300 ms limit to pass and the
    // drop to reach the peer.
    net.pumpRaw(*r, 800);
    EXPECT_FALSE(r->connected());
    EXPECT_EQ(net.server().snapshot().counters.helloTimeouts, 1u);
}

TEST(Connection, NickIsNormalisedByTheServer) {
    RoomsNet net;
    Client& a = net.add();
    auto o = net.options("1");
    o.nick = "  \tRacer\x01  ";
    ASSERT_TRUE(a.connect(o));
    ASSERT_TRUE(net.until([&] { return a.state() == ClientState::Connected; }));
    // The client asked for a nick with blanks and a control character, and after the welcome
    // already holds the cleaned one.
    EXPECT_EQ(a.nick(), "Racer");
    ASSERT_TRUE(a.createRoom("r", {}));
    Client& b = net.inRoom("2", "r");
    ASSERT_TRUE(net.until([&] { return a.inRoom() && b.room()->players.size() == 2; }));
    EXPECT_EQ(b.room()->player(a.localActor())->nick, "Racer");

    std::string seen;
    b.callbacks.nickChanged = [&](const Player& p) { seen = p.nick; };
    a.setNick(std::string(40, 'z'));
    ASSERT_TRUE(net.until([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::string(24, 'z'));
    // The sender's own nick also ends as the server's 24 letters, not the 40 it asked for. It is
    // waited for separately, as b may hear of the change first.
    EXPECT_TRUE(net.until([&] { return a.nick() == std::string(24, 'z'); }));
}
