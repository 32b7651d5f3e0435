/*
 * Checks matchmaking, room membership, properties, the lobby list and friend lookups by driving
 * several clients against one server. Requests are asynchronous: a call's return value tells only
 * whether the client accepted it, and the result shows up later in a callback, in the client's
 * state or in the server's snapshot. Tests therefore start an operation, pump until the effect is
 * visible, and then assert. Callbacks are installed before the pumping that may fire them, and a
 * snapshot is used where the server's own view matters rather than a client's copy.
 */
#include "RoomsFixture.h"

using namespace rooms_test;

namespace {

// A public room as the game makes one: "L", "S", "P" listed in the lobby.
RoomOptions PublicRoom(int tier, int world = 0) {
    RoomOptions o;
    o.props = {{"L", tier}, {"S", world}, {"P", 0}};
    // Only names listed here can be matched by a random join or seen in the lobby list.
    o.lobbyProps = {"L", "S", "P"};
    o.publishUserIds = true;
    return o;
}

// Mirrors the props of PublicRoom, so equal arguments give a filter that such a room satisfies;
// "P" is 0 in both.
PropertyList Expect(int tier, int world = 0) { return {{"L", tier}, {"S", world}, {"P", 0}}; }

} // namespace

// The creator and 12 joiners make 13, the room's limit, so the fourteenth player finds no match
// and opens a second room.
TEST(Rooms, FourteenPlayersFillOneRoomAndTheLastMakesANewOne) {
    RoomsNet net;
    Client& creator = net.connected("0");
    ASSERT_TRUE(creator.createRoom("0_12345", PublicRoom(1)));
    ASSERT_TRUE(net.until([&] { return creator.inRoom(); }));

    std::vector<Client*> joiners;
    for (int i = 1; i <= 12; ++i) {
        Client& c = net.connected(std::to_string(i));
        // The joins are not awaited one by one; the wait below covers all twelve.
        ASSERT_TRUE(c.joinRandomRoom(Expect(1), 13));
        joiners.push_back(&c);
    }
    ASSERT_TRUE(net.until([&] {
        return std::all_of(joiners.begin(), joiners.end(), [](Client* c) { return c->inRoom(); });
    }));
    for (Client* c : joiners) EXPECT_EQ(c->room()->name, "0_12345");
    EXPECT_EQ(net.server().snapshot().room("0_12345")->members.size(), 13u);

    Client& last = net.connected("13");
    bool randomFailed = false;
    last.callbacks.joinRandomFailed = [&](FailCode code) {
        randomFailed = code == FailCode::NoMatch;
        // Creating from inside the failure callback is the path a game takes when no room has a
        // free place.
        last.createRoom("13_55555", PublicRoom(1));
    };
    ASSERT_TRUE(last.joinRandomRoom(Expect(1), 13));
    ASSERT_TRUE(net.until([&] { return last.inRoom(); }));
    EXPECT_TRUE(randomFailed);
    EXPECT_EQ(last.room()->name, "13_55555");
    EXPECT_TRUE(last.isMasterClient());
    // Actor numbers are counted per room, so the first member of the new one is 1 again.
    EXPECT_EQ(last.localActor(), 1);
}

// The request for 40 is lowered to 13 rather than refused, and a join by name meets the same limit
// as a random one.
TEST(Rooms, HardCapOfThirteenAlsoForJoinByName) {
    RoomsNet net;
    RoomOptions o = PublicRoom(1);
    o.maxPlayers = 40; // asks for more than the cap
    net.inRoom("0", "r", o);
    // Actors 2 to 13 join the existing room, which fills it.
    for (int i = 1; i < 13; ++i) net.inRoom(std::to_string(i), "r");
    Client& extra = net.connected("13");
    // The zero value serves as "no answer yet", and the wait below ends when it changes.
    FailCode code{};
    extra.callbacks.joinRoomFailed = [&](FailCode c) { code = c; };
    extra.joinRoom("r");
    ASSERT_TRUE(net.until([&] { return code != FailCode{}; }));
    EXPECT_EQ(code, FailCode::Full);
    EXPECT_EQ(net.server().snapshot().room("r")->maxPlayers, 13);
}

// The server does not hide a full room by itself here: the master does it through callbacks, and
// the test follows visibility through a full cycle.
TEST(Rooms, MasterHidesTheFullRoomAndALeaveMakesItJoinableAgain) {
    RoomsNet net;
    Client& master = net.connected("1");
    master.createRoom("r", PublicRoom(5));
    ASSERT_TRUE(net.until([&] { return master.inRoom(); }));
    // The game's rule: visible exactly when not full, run on enter and leave.
    auto showHide = [&] { master.setVisible(master.room()->players.size() != master.room()->maxPlayers); };
    master.callbacks.playerEntered = [&](const Player&) { showHide(); };
    master.callbacks.playerLeft = [&](const Player&) { showHide(); };
    ASSERT_TRUE(master.setMaxPlayers(3));
    Client& b = net.connected("2");
    Client& c = net.connected("3");
    b.joinRandomRoom(Expect(5));
    ASSERT_TRUE(net.until([&] { return b.inRoom(); }));
    c.joinRandomRoom(Expect(5));
    // The master's request has to travel back to the server, so being in the room is not enough:
    // the wait also covers the server's flag.
    ASSERT_TRUE(net.until([&] { return c.inRoom() && !net.server().snapshot().room("r")->visible; }));

    // Hidden: not listed, not matched.
    Client& d = net.connected("4");
    ASSERT_TRUE(net.until([&] { return d.roomList().empty(); }));
    bool failed = false;
    d.callbacks.joinRandomFailed = [&](FailCode) { failed = true; };
    d.joinRandomRoom(Expect(5));
    ASSERT_TRUE(net.until([&] { return failed; }));

    c.leaveRoom();
    ASSERT_TRUE(net.until([&] { return net.server().snapshot().room("r")->visible; }));
    // The lobby list reaches the client separately from the server's change, so it gets its own
    // wait.
    ASSERT_TRUE(net.until([&] { return d.roomList().size() == 1; }));
    EXPECT_EQ(d.roomList()[0].players, 2);
    d.joinRandomRoom(Expect(5));
    EXPECT_TRUE(net.until([&] { return d.inRoom(); }));
}

// A number is not given out again while the room lives. Player 2 leaves and comes back as actor 4,
// and the next newcomer becomes 5.
TEST(Rooms, ActorNumbersStayUniqueAcrossLeaveAndRejoin) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    Client& c = net.inRoom("3", "r");
    EXPECT_EQ(a.localActor(), 1);
    EXPECT_EQ(b.localActor(), 2);
    EXPECT_EQ(c.localActor(), 3);
    b.leaveRoom();
    // Waits for both sides of the leave: B back in the lobby and A having seen it go.
    ASSERT_TRUE(net.until([&] { return b.state() == ClientState::Connected && a.room()->players.size() == 2; }));
    b.joinRoom("r");
    ASSERT_TRUE(net.until([&] { return b.inRoom(); }));
    EXPECT_EQ(b.localActor(), 4);
    Client& d = net.inRoom("4", "r");
    EXPECT_EQ(d.localActor(), 5);
    std::vector<int32_t> actors;
    for (auto& p : d.room()->players) actors.push_back(p.actor);
    // The list is in actor order, with a gap where 2 was.
    EXPECT_EQ(actors, (std::vector<int32_t>{1, 3, 4, 5}));
}

TEST(Rooms, MasterSwitchesToTheLowestRemainingActor) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    Client& c = net.inRoom("3", "r");
    // Actor numbers start at 1, so 0 can mean that no switch has happened.
    int32_t switchedTo = 0;
    bool masterDuringLeft = false;
    b.callbacks.masterSwitched = [&](int32_t m) { switchedTo = m; };
    // Records what B believes at the moment of the leave. It is true only if the new master was
    // set before this handler ran.
    b.callbacks.playerLeft = [&](const Player&) { masterDuringLeft = b.isMasterClient(); };
    // A and C must both know of three players before A leaves, so the leave starts from a settled
    // room.
    ASSERT_TRUE(net.until([&] { return c.room()->players.size() == 3 && a.room()->players.size() == 3; }));
    a.leaveRoom();
    ASSERT_TRUE(net.until([&] { return switchedTo != 0; }));
    EXPECT_EQ(switchedTo, 2);
    EXPECT_TRUE(masterDuringLeft) << "the left handler sees the new master in place";
    EXPECT_TRUE(net.until([&] { return c.room()->masterActor == 2; }));
}

// A client entering a room must find players, objects and properties already filled in when
// joinedRoom runs, with the per-object callbacks coming after it.
TEST(Rooms, SnapshotBeforeTheJoinedCallback) {
    RoomsNet net;
    Client& a = net.connected("1");
    RoomOptions o = PublicRoom(7, 3);
    a.createRoom("r", o);
    ASSERT_TRUE(net.until([&] { return a.inRoom(); }));
    a.instantiate("person1", {}, {}, {std::string("A"), int32_t(1001), int32_t(77)});

    Client& b = net.connected("2");
    size_t playersSeen = 0, objectsSeen = 0;
    // Starts at a value no valid world has, so a callback that did not run cannot pass for world
    // 3.
    int32_t worldSeen = -1;
    bool objectCallbackAfterJoined = false;
    b.callbacks.joinedRoom = [&] {
        playersSeen = b.room()->players.size();
        objectsSeen = b.views().size();
        worldSeen = *b.room()->prop("S");
    };
    // playersSeen is set in joinedRoom, so a nonzero value here proves that joinedRoom ran first.
    b.callbacks.instantiated = [&](const NetView&) { objectCallbackAfterJoined = playersSeen != 0; };
    b.joinRoom("r");
    ASSERT_TRUE(net.until([&] { return b.inRoom() && objectCallbackAfterJoined; }));
    EXPECT_EQ(playersSeen, 2u);
    EXPECT_EQ(objectsSeen, 1u);
    EXPECT_EQ(worldSeen, 3);
    EXPECT_EQ(b.room()->player(1)->userId, "1") << "user ids are published";
}

// Property values are checked by the server, while the master-only rule is enforced twice: in the
// client before sending, and in the server for requests that skip the client.
TEST(Rooms, PropertyRulesAndMasterOnlySetters) {
    RoomsNet net;
    Client& a = net.connected("1");
    FailCode created{};
    a.callbacks.createRoomFailed = [&](FailCode c) { created = c; };
    a.createRoom("bad", PublicRoom(1, 5)); // "S" is a world 0..4
    ASSERT_TRUE(net.until([&] { return created != FailCode{}; }));
    EXPECT_EQ(created, FailCode::InvalidProperties);
    a.createRoom("good", PublicRoom(1, 4));
    ASSERT_TRUE(net.until([&] { return a.inRoom(); }));
    Client& b = net.inRoom("2", "good");

    // Not the master: the client refuses, and a forged request is refused by the server.
    EXPECT_FALSE(b.setVisible(false));
    // A raw client can send what the normal one refuses, so this reaches the server's own check.
    auto raw = net.raw();
    ASSERT_TRUE(net.rawHello(*raw, "3"));
    raw->send(Bytes(JoinRoomMsg{"good"}));
    // The join must be handled first, or the next request would come from someone outside the
    // room.
    net.pumpRaw(*raw, 50);
    raw->send(Bytes(SetRoomOptionsMsg{kSetVisible, 0, false, {}}));
    net.pumpRaw(*raw, 50);
    EXPECT_TRUE(net.server().snapshot().room("good")->visible);

    FailCode setFailed{};
    a.callbacks.operationFailed = [&](Operation op, FailCode c, uint32_t) {
        // Other operations report through the same callback, so only this one may set the flag.
        if (op == Operation::SetRoomOptions) setFailed = c;
    };
    // The client accepts the request since A is master; the bad value is turned down by the
    // server, so the failure comes through operationFailed.
    ASSERT_TRUE(a.setRoomProperties({{"S", -1}}));
    ASSERT_TRUE(net.until([&] { return setFailed != FailCode{}; }));
    EXPECT_EQ(setFailed, FailCode::InvalidProperties);

    bool updated = false;
    b.callbacks.roomUpdated = [&] { updated = true; };
    // Properties are merged: "S" changes, "X" is added and "L" keeps its 1.
    ASSERT_TRUE(a.setRoomProperties({{"S", 2}, {"X", 9}}));
    ASSERT_TRUE(net.until([&] { return updated; }));
    EXPECT_EQ(*b.room()->prop("S"), 2);
    EXPECT_EQ(*b.room()->prop("X"), 9);
    EXPECT_EQ(*b.room()->prop("L"), 1);
}

// Three rooms share "L" and "S" but differ in what they list, in "P" or in size, so each filter
// must pick the right one or none.
TEST(Rooms, MatchmakingSeesListedPropertiesAndMaxPlayers) {
    RoomsNet net;
    // "P" not listed: matchmaking cannot see it, so the room never matches on it.
    RoomOptions hiddenP = PublicRoom(1);
    hiddenP.lobbyProps = {"L", "S"};
    net.inRoom("1", "unlisted", hiddenP);
    RoomOptions friends = PublicRoom(1);
    friends.props = {{"L", 1}, {"S", 0}, {"P", 4321}}; // a room for friends
    net.inRoom("2", "1_4321", friends);
    RoomOptions small = PublicRoom(1);
    small.maxPlayers = 4;
    net.inRoom("3", "small", small);

    // A max of 0 accepts a room of any size. Expect(1) with 13 finds nothing: "small" holds 4,
    // "unlisted" hides its "P", and "1_4321" has a different "P". Without "P" in the filter all
    // three rooms fit, and the expected one is the room made first.
    struct Case {
        PropertyList expected;
        uint8_t max;
        const char* room; // nullptr: no match
    } cases[] = {
        {Expect(1), 13, nullptr},
        {Expect(1), 4, "small"},
        {Expect(1), 0, "small"},
        {{{"L", 1}, {"S", 0}}, 0, "unlisted"},
        {{{"P", 4321}}, 0, "1_4321"},
        {Expect(2), 0, nullptr},
    };
    // Ids from 10 up stay clear of the room owners 1 to 3.
    int n = 10;
    for (auto& c : cases) {
        Client& probe = net.connected(std::to_string(n++));
        bool failed = false;
        probe.callbacks.joinRandomFailed = [&](FailCode) { failed = true; };
        probe.joinRandomRoom(c.expected, c.max);
        ASSERT_TRUE(net.until([&] { return failed || probe.inRoom(); }));
        if (c.room) {
            ASSERT_TRUE(probe.inRoom()) << c.room;
            EXPECT_EQ(probe.room()->name, c.room);
            // Gives the place back, so probes do not pile up in the room of four.
            probe.leaveRoom();
        } else {
            EXPECT_FALSE(probe.inRoom()) << "matched " << probe.room()->name;
        }
    }
}

// The watcher stays in the lobby, where the list is kept current, and sees one of the two rooms
// appear and later vanish.
TEST(Rooms, LobbyListsOnlyPublicRoomsAndARoomEndsWithItsLastMember) {
    RoomsNet net;
    Client& watcher = net.connected("9");
    RoomOptions hidden = PublicRoom(1);
    hidden.visible = false;
    Client& a = net.inRoom("1", "public", PublicRoom(1));
    net.inRoom("2", "hidden", hidden);
    ASSERT_TRUE(net.until([&] { return watcher.roomList().size() == 1; }));
    EXPECT_EQ(watcher.roomList()[0].name, "public");
    PropertyList listed = watcher.roomList()[0].props;
    // "L", "S" and "P" are all named in lobbyProps, so all three reach the list.
    EXPECT_EQ(listed.size(), 3u);

    a.leaveRoom();
    ASSERT_TRUE(net.until([&] { return watcher.roomList().empty(); }));
    EXPECT_EQ(net.server().snapshot().room("public"), nullptr);
    // The name is free again.
    ASSERT_TRUE(watcher.createRoom("public", PublicRoom(1)));
    // Actor 1 shows that this is a new room and not the old one carried on, which would have
    // counted further.
    EXPECT_TRUE(net.until([&] { return watcher.inRoom() && watcher.localActor() == 1; }));
}

// Answers come in the order of the ids asked for, so got[0] is "200" and got[3] is "500", who does
// not exist.
TEST(Friends, LookupTellsOnlineInRoomAndWhichRoom) {
    ServerSettings s;
    // Tight enough that the third quick lookup of this test goes over the limit.
    s.friendLookups = {0.5, 2};
    RoomsNet net(s);
    Client& me = net.connected("100");
    net.connected("200");               // online, in the lobby
    net.inRoom("300", "300_77");        // in a room
    net.connected("400", "v9.2");       // another pool: not found
    std::vector<FriendEntry> got;
    me.callbacks.friendsAnswered = [&](const std::vector<FriendEntry>& f) { got = f; };
    ASSERT_TRUE(me.findFriends({"200", "300", "400", "500"}));
    EXPECT_FALSE(me.findFriends({"200"})) << "one request in flight";
    ASSERT_TRUE(net.until([&] { return !got.empty(); }));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_TRUE(got[0].online && !got[0].inRoom);
    EXPECT_TRUE(got[1].online && got[1].inRoom);
    EXPECT_EQ(got[1].room, "300_77");
    EXPECT_FALSE(got[2].online);
    EXPECT_FALSE(got[3].online);

    // Rate-limited: the third quick lookup comes back empty, and the client may ask again.
    got = {{"x"}};
    ASSERT_TRUE(me.findFriends({"200"}));
    // Waits on the in-flight flag and not on the list, because a throttled answer is empty and
    // could not be told from no answer.
    ASSERT_TRUE(net.until([&] { return !me.friendLookupInFlight(); }));
    ASSERT_TRUE(me.findFriends({"200"}));
    ASSERT_TRUE(net.until([&] { return !me.friendLookupInFlight(); }));
    EXPECT_TRUE(got.empty());
    EXPECT_GE(net.server().snapshot().counters.throttled, 1u);
}
