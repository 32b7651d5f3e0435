// Room tickets: what the cloud service signs and the room server checks, and
// what a server with a ticket key lets a session be.
#include "RoomsFixture.h"
#include "platform/rooms/RoomTicket.h"

using namespace rooms_test;

namespace {

// Used both as the verification time and as the server's clock, so expiry can be tested to the
// second without waiting.
constexpr int64_t kNow = 1'800'000'000;

// The seed is 32 copies of one character, so no key has to be stored here, and different
// characters give pairs that do not accept each other's tickets.
RoomTicketKeys Keys(char fill) { return RoomTicketKeysFromSeed(std::string(32, fill)); }

} // namespace

TEST(RoomTicket, OnlyAnUnexpiredTicketSignedWithThePairHolds) {
    auto keys = Keys('k'), other = Keys('o');
    std::string good = SignRoomTicket({"player42", kNow + 60}, keys.secretKey);
    auto claims = VerifyRoomTicket(good, keys.publicKey, kNow);
    ASSERT_TRUE(claims);
    EXPECT_EQ(claims->userId, "player42");
    EXPECT_EQ(claims->expires, kNow + 60);

    std::string flipped = good;
    // Swapping in 'B' when the character is already 'A' guarantees a real change, and both letters
    // belong to the base64 alphabet. The text still decodes, so this case tests the signature and
    // not the decoder.
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    // Each row spoils one thing about the good ticket's check and leaves the rest valid. The
    // expired row passes kNow + 60, exactly the expiry second, so a ticket has already ended when
    // the time equals its expires value.
    struct Case {
        const char* name;
        std::string ticket, publicKey;
        int64_t now;
    } refused[] = {
        {"expired", good, keys.publicKey, kNow + 60},
        {"another key's", SignRoomTicket({"player42", kNow + 60}, other.secretKey), keys.publicKey, kNow},
        {"a changed byte", flipped, keys.publicKey, kNow},
        {"cut short", good.substr(0, 40), keys.publicKey, kNow},
        {"not base64", "!!" + good, keys.publicKey, kNow},
        {"empty", "", keys.publicKey, kNow},
        {"no key", good, "", kNow},
    };
    for (auto& c : refused) EXPECT_FALSE(VerifyRoomTicket(c.ticket, c.publicKey, c.now)) << c.name;
    EXPECT_EQ(KeyFromHex(KeyToHex(keys.publicKey)), keys.publicKey);
    // Three digits cannot make whole bytes; "zz" has an even length but no hex digits.
    EXPECT_FALSE(KeyFromHex("abc"));
    EXPECT_FALSE(KeyFromHex("zz"));
}

TEST(RoomTicket, AServerWithAKeyKnowsSessionsOnlyByTheirTicketsOrAsGuests) {
    auto keys = Keys('k');
    ServerSettings settings;
    settings.ticketPublicKey = keys.publicKey;
    // A frozen clock lets the server judge tickets against kNow instead of the real date.
    settings.clock = [] { return kNow; };
    RoomsNet net(settings);
    auto ticketFor = [&](const std::string& uid, int64_t expires = kNow + 300) {
        return SignRoomTicket({uid, expires}, keys.secretKey);
    };
    // Waits for the client to leave Connecting rather than to reach Connected, so the caller
    // decides which outcome is right.
    auto connect = [&](const std::string& claimed, const std::string& ticket) -> Client& {
        Client& c = net.add();
        ConnectOptions o = net.options(claimed);
        o.userId = claimed;
        o.ticket = ticket;
        EXPECT_TRUE(c.connect(o));
        net.until([&] { return c.state() != ClientState::Connecting; });
        return c;
    };
    // With no claimed id, the session's id has to come from the ticket.
    Client& alice = connect("", ticketFor("alice"));
    ASSERT_EQ(alice.state(), ClientState::Connected);
    EXPECT_EQ(alice.userId(), "alice");

    struct Case {
        const char* name;
        std::string claimed, ticket;
    } refused[] = {
        {"another user's ticket", "mallory", ticketFor("alice")},
        {"an expired ticket", "", ticketFor("bob", kNow)},
        {"a ticket of another key", "", SignRoomTicket({"bob", kNow + 300}, Keys('x').secretKey)},
    };
    for (auto& c : refused) {
        DisconnectReason why = DisconnectReason::None;
        Client& m = net.add();
        // Set before connecting, so a refusal cannot arrive unheard.
        m.callbacks.disconnected = [&](DisconnectReason r) { why = r; };
        ConnectOptions o = net.options("x");
        o.userId = c.claimed;
        o.ticket = c.ticket;
        ASSERT_TRUE(m.connect(o)) << c.name;
        EXPECT_TRUE(net.until([&] { return m.state() == ClientState::Disconnected; })) << c.name;
        EXPECT_EQ(why, DisconnectReason::Refused) << c.name;
    }

    // Claiming alice's id without a ticket makes a guest, not a second alice.
    Client& impostor = connect("alice", "");
    ASSERT_EQ(impostor.state(), ClientState::Connected);
    EXPECT_NE(impostor.userId(), "alice");
    EXPECT_EQ(impostor.userId().rfind("guest-", 0), 0u) << impostor.userId();

    bool created = false;
    // No "club" exists yet, so the join fails and this callback creates it. The guest's later join
    // then finds it.
    alice.callbacks.joinRoomFailed = [&](FailCode) { created = alice.createRoom("club", {}); };
    alice.joinRoom("club");
    ASSERT_TRUE(net.until([&] { return alice.inRoom(); }));
    impostor.joinRoom("club");
    ASSERT_TRUE(net.until([&] { return impostor.inRoom(); }));
    auto rooms = net.server().snapshot().rooms;
    ASSERT_EQ(rooms.size(), 1u);
    std::vector<std::string> ids;
    for (auto& m : rooms[0].members) ids.push_back(m.userId);
    EXPECT_EQ(ids, (std::vector<std::string>{"alice", impostor.userId()}));
    // One for each row of the table; the guest brought no ticket and does not count.
    EXPECT_EQ(net.server().snapshot().counters.ticketsRefused, 3u);
    (void)created;
}
