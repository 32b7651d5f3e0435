// What one attacker's host could do to the room server's slots: open more
// connections than a household needs, or say hello and sit in the lobby for
// ever. Each is bounded, and other players still get in.
#include <thread>

#include "RoomsFixture.h"

using namespace rooms_test;

namespace {

// Connects a raw client while the server is served from this thread.
std::unique_ptr<RawClient> TryConnect(RoomsNet& net, uint32_t timeoutMs) {
    auto r = std::make_unique<RawClient>();
    std::atomic<bool> done{false};
    bool ok = false;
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
    net.runFor(200);
    EXPECT_NE(TryConnect(net, 3000), nullptr);
}

TEST(RoomAttacks, ASessionThatStaysInTheLobbyIsDroppedAndOneInARoomIsNot) {
    ServerSettings s;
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
    ASSERT_TRUE(net.until([&] { return !player.inRoom() && player.state() == ClientState::Connected; }));
    EXPECT_TRUE(net.until([&] { return player.state() == ClientState::Disconnected; }));
}
