/*
 * Runs several clients against a live server through the RoomsNet fixture and checks how room
 * objects are created, cached, handed over and removed. The tests act through one or more clients
 * in room "r" and wait in net.until for views or callbacks on the others, since a change reaches
 * them only after it has passed through the server. Join order matters: actor numbers follow it,
 * and the literal ids and owners in the assertions rest on them. Where the client class would not
 * produce a message itself, a raw client sends hand-built bytes and the server's snapshot shows
 * the outcome.
 */
#include "RoomsFixture.h"

using namespace rooms_test;

namespace {

// Forty items of every spawn-data type, a nested sticker array among them.
ObjectArray FortyItems() {
    ObjectArray a;
    // Forty items over eight cases give five rounds with different values: i = 10 lands in case 2
    // and stores int32 -10, i = 12 lands in case 4 and stores uint8 12.
    for (int i = 0; i < 40; ++i) {
        switch (i % 8) {
        case 0: a.emplace_back("item" + std::to_string(i)); break;
        case 1: a.emplace_back(Vector3{0.1f * i, 0.2f, 0.3f}); break;
        case 2: a.emplace_back(int32_t(-i)); break;
        // Most of these have no exact binary form, 3/7 for one, so a transfer that rounded floats
        // would show up when the arrays are compared.
        case 3: a.emplace_back(float(i) / 7.f); break;
        case 4: a.emplace_back(uint8_t(i)); break;
        case 5: a.emplace_back(Vector2{-2, -2}); break;
        case 6: a.emplace_back(ObjectArray{Vector3{1, 2, 3}, 1.f, int32_t(-1), uint8_t(1), Value()}); break;
        case 7: a.emplace_back(Value()); break;
        }
    }
    return a;
}

} // namespace

// A spawns both objects while alone in the room, so B and C can learn of them only from what the
// server has kept.
TEST(Objects, LateJoinersSeeCachedObjectsWithTheirDataCreatorAndOwner) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    ObjectArray spawn = FortyItems();
    InstantiateOptions takeover{OwnershipOption::Takeover};
    uint32_t car = a.instantiate("car13", {1, 2, 3}, {0, 0.7071f, 0, 0.7071f}, spawn, takeover);
    // The person's data refers to the car by view id, so the car has to exist first, both here and
    // on any client that joins later.
    uint32_t person = a.instantiate("person2", {}, {}, {std::string("A"), int32_t(car), int32_t(555)});
    EXPECT_EQ(car, 1001u) << "ids come from the actor's block";
    EXPECT_EQ(person, 1002u);
    // No net.until comes before this check: the creator has its own view as soon as instantiate
    // returns, without waiting for the server.
    ASSERT_NE(a.view(car), nullptr);
    EXPECT_TRUE(a.view(car)->isMine);

    Client& b = net.connected("2");
    std::vector<uint32_t> order;
    // Set before joinRoom, because the callbacks for cached objects run while net.until is serving
    // the join.
    b.callbacks.instantiated = [&](const NetView& v) { order.push_back(v.viewId); };
    b.joinRoom("r");
    ASSERT_TRUE(net.until([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<uint32_t>{car, person})) << "in creation order";
    const NetView* v = b.view(car);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->spawnData, spawn);
    EXPECT_EQ(v->prefab, "car13");
    EXPECT_EQ(v->creator, a.localActor());
    EXPECT_EQ(v->owner, a.localActor());
    EXPECT_FALSE(v->isMine);
    EXPECT_EQ(v->position, (Vector3{1, 2, 3}));

    // B takes the car over; C, joining later, sees B as its owner and A as its creator.
    int32_t ownerOnA = 0;
    a.callbacks.ownershipChanged = [&](const NetView& view, int32_t) { ownerOnA = view.owner; };
    ASSERT_TRUE(b.requestOwnership(car));
    // Waits for both sides, since A and B hear of the new owner separately and either may be
    // first.
    ASSERT_TRUE(net.until([&] { return b.view(car)->isMine && ownerOnA == b.localActor(); }));
    EXPECT_FALSE(a.view(car)->isMine);
    Client& c = net.inRoom("3", "r");
    ASSERT_TRUE(net.until([&] { return c.view(car) != nullptr; }));
    EXPECT_EQ(c.view(car)->owner, b.localActor());
    EXPECT_EQ(c.view(car)->creator, a.localActor());

    auto snap = net.server().snapshot();
    ASSERT_EQ(snap.room("r")->views.size(), 2u);
    // The car was created before the person, so it is the first view in the snapshot.
    EXPECT_EQ(snap.room("r")->views[0].owner, b.localActor());
}

// Removal follows the creator, not the owner: C owns the car by the time A leaves, yet the car
// goes with A's other object. Receivers must get playerLeft first, while both views can still be
// looked up.
TEST(Objects, ALeaversObjectsOutliveTheLeftCallback) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    Client& c = net.inRoom("3", "r");
    uint32_t car = a.instantiate("car1", {}, {}, {}, {OwnershipOption::Takeover});
    uint32_t person = a.instantiate("person1", {}, {}, {});
    // Waiting for the person is enough for the car too: objects arrive in creation order and the
    // car was created first. The later c.view(car)->isMine depends on this.
    ASSERT_TRUE(net.until([&] { return b.view(person) && c.view(person); }));
    c.requestOwnership(car); // C drives A's car when A leaves
    ASSERT_TRUE(net.until([&] { return c.view(car)->isMine; }));

    std::vector<std::string> logB, logC;
    auto watch = [&](Client& watcher, std::vector<std::string>& log) {
        // The captured references lead to logB, logC and the clients themselves, not to parameters
        // of watch, so the callbacks remain usable after watch returns.
        watcher.callbacks.playerLeft = [&log, &watcher, car, person](const Player& p) {
            log.push_back("left " + std::to_string(p.actor));
            // The leaver's objects, the car someone else drives included, are all still there.
            if (watcher.view(car) && watcher.view(person)) log.push_back("objects present");
        };
        watcher.callbacks.destroyed = [&log](const NetView& v) { log.push_back("destroyed " + std::to_string(v.viewId)); };
    };
    watch(b, logB);
    watch(c, logC);
    a.leaveRoom();
    // Four entries are the departure, the presence check and two removals. Had the objects gone
    // before playerLeft, "objects present" would be missing, only three entries would come and the
    // wait would fail.
    ASSERT_TRUE(net.until([&] { return logB.size() == 4 && logC.size() == 4; }));
    std::vector<std::string> expected = {"left 1", "objects present", "destroyed 1001", "destroyed 1002"};
    EXPECT_EQ(logB, expected);
    EXPECT_EQ(logC, expected);
    EXPECT_EQ(c.view(car), nullptr);
    EXPECT_TRUE(net.server().snapshot().room("r")->views.empty());
}

TEST(Objects, OwnershipIsRefusedForFixedViewsAndSettledInArrivalOrder) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    Client& c = net.inRoom("3", "r");
    // Created with no options, and B's request below comes back as NoTakeover, so takeover has to
    // be asked for when the object is made.
    uint32_t fixed = a.instantiate("car1", {}, {}, {});
    uint32_t open = a.instantiate("car2", {}, {}, {}, {OwnershipOption::Takeover});
    ASSERT_TRUE(net.until([&] { return b.view(open) && c.view(open); }));

    // The zero value stands for "no answer yet", which works because NoTakeover differs from it.
    FailCode refused{};
    b.callbacks.operationFailed = [&](Operation op, FailCode code, uint32_t id) {
        if (op == Operation::RequestOwnership && id == fixed) refused = code;
    };
    b.requestOwnership(fixed);
    ASSERT_TRUE(net.until([&] { return refused != FailCode{}; }));
    EXPECT_EQ(refused, FailCode::NoTakeover);
    EXPECT_EQ(a.view(fixed)->owner, 1);

    // Both ask at once: each client sees the same sequence of owners and ends on the same one.
    std::vector<int32_t> onA, onB, onC;
    a.callbacks.ownershipChanged = [&](const NetView& v, int32_t) { onA.push_back(v.owner); };
    b.callbacks.ownershipChanged = [&](const NetView& v, int32_t) { onB.push_back(v.owner); };
    c.callbacks.ownershipChanged = [&](const NetView& v, int32_t) { onC.push_back(v.owner); };
    b.requestOwnership(open);
    c.requestOwnership(open);
    // Both requests are granted, one after the other, so each client sees two changes. If B's
    // request arrives first, all three lists read 2, 3 and C ends as the owner.
    ASSERT_TRUE(net.until([&] { return onA.size() == 2 && onB.size() == 2 && onC.size() == 2; }));
    EXPECT_EQ(onA, onB);
    EXPECT_EQ(onB, onC);
    int32_t finalOwner = onA.back();
    EXPECT_EQ(net.server().snapshot().room("r")->views[1].owner, finalOwner);
    // Actor numbers follow the join order, so B is 2 and C is 3.
    EXPECT_EQ(b.view(open)->isMine, finalOwner == 2);
    EXPECT_EQ(c.view(open)->isMine, finalOwner == 3);

    // The owner may lock the view again; then nobody can take it.
    Client& owner = finalOwner == 2 ? b : c;
    Client& other = finalOwner == 2 ? c : b;
    ASSERT_TRUE(owner.setOwnershipOption(open, OwnershipOption::Fixed));
    ASSERT_TRUE(net.until([&] { return other.view(open)->ownership == OwnershipOption::Fixed; }));
    // A created the view but no longer owns it, and the call is refused at once through its return
    // value.
    EXPECT_FALSE(a.setOwnershipOption(open, OwnershipOption::Takeover)) << "only the owner";
}

TEST(Objects, ServerChecksIdsCreatorsAndLimits) {
    ServerSettings s;
    s.maxObjectsPerActor = 2;
    // The pattern "car*" admits car5, and car6 too, which fails below only on the object limit.
    // "rocket" matches neither entry.
    s.allowedPrefabs = {"car*", "person"};
    RoomsNet net(s);
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    std::vector<std::pair<FailCode, uint32_t>> refusals;
    a.callbacks.operationFailed = [&](Operation op, FailCode code, uint32_t id) {
        if (op == Operation::Instantiate) refusals.push_back({code, id});
    };
    // A refused object does not use up the limit of two: rocket is turned away, car5 and person
    // fill both places, and car6 is the first one over.
    uint32_t bad = a.instantiate("rocket", {}, {}, {});
    uint32_t ok1 = a.instantiate("car5", {}, {}, {});
    uint32_t ok2 = a.instantiate("person", {}, {}, {});
    EXPECT_NE(ok2, 0u);
    uint32_t over = a.instantiate("car6", {}, {}, {});
    ASSERT_TRUE(net.until([&] { return refusals.size() == 2; }));
    // The client hands out an id before the server has judged the object, so a refusal names that
    // id and the client can remove the view it had already made.
    EXPECT_EQ(refusals[0], std::make_pair(FailCode::NotAllowed, bad));
    EXPECT_EQ(refusals[1], std::make_pair(FailCode::LimitReached, over));
    EXPECT_EQ(a.view(bad), nullptr) << "a refused object is removed";
    EXPECT_EQ(a.view(over), nullptr);
    EXPECT_NE(a.view(ok1), nullptr);
    ASSERT_TRUE(net.until([&] { return b.views().size() == 2; }));

    // Forged: an id from someone else's block, a destroy of someone else's object.
    auto raw = net.raw();
    ASSERT_TRUE(net.rawHello(*raw, "3"));
    raw->send(Bytes(JoinRoomMsg{"r"}));
    net.pumpRaw(*raw, 50);
    InstantiateMsg forged;
    forged.viewId = 1003; // actor 1's block; the raw client is actor 3
    forged.prefab = "car1";
    // An encoded array begins with its element count, so a single zero byte is a complete array
    // with no elements, and the message is refused for its id rather than for its form.
    std::vector<uint8_t> empty = {0};
    forged.spawnData = empty;
    raw->send(Bytes(forged));
    std::vector<uint8_t> destroy;
    ByteWriter w(destroy);
    EncodeViewId(w, MsgType::Destroy, ok1);
    raw->send(destroy);
    net.pumpRaw(*raw, 100);
    auto snap = net.server().snapshot();
    EXPECT_EQ(snap.room("r")->views.size(), 2u);
    // Four refusals are accounted for: rocket, car6, the borrowed id and the destroy of another
    // actor's object.
    EXPECT_GE(snap.counters.refused, 4u);
    EXPECT_FALSE(b.destroy(ok1)) << "only the creator destroys";
}

TEST(Objects, RoomObjectsBelongToTheMasterAndStayWhenItLeaves) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    // A refused call returns 0 and makes no object, so the master's room object below still gets
    // the first id.
    EXPECT_EQ(b.instantiate("traffic", {}, {}, {}, {.roomObject = true}), 0u) << "master only";
    uint32_t traffic = a.instantiate("traffic", {}, {}, {}, {.roomObject = true});
    // Room objects take ids below the actors' blocks: this one is 1, while actor 1's own objects
    // start at 1001.
    EXPECT_EQ(traffic, 1u);
    ASSERT_TRUE(net.until([&] { return b.view(traffic) != nullptr; }));
    EXPECT_TRUE(b.view(traffic)->isRoomObject());
    int32_t previous = 0;
    b.callbacks.ownershipChanged = [&](const NetView&, int32_t prev) { previous = prev; };
    a.leaveRoom();
    // The view is tested before isMine is read, since view returns null for an object the client
    // does not have.
    ASSERT_TRUE(net.until([&] { return b.isMasterClient() && b.view(traffic) && b.view(traffic)->isMine; }));
    EXPECT_EQ(previous, 1);
    EXPECT_TRUE(b.destroy(traffic));
    EXPECT_TRUE(net.until([&] { return net.server().snapshot().room("r")->views.empty(); }));
}
