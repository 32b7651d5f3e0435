/*
 * Sends remote calls between clients of a live server and checks their order, the sender they
 * carry, which of them are let through and what happens to a client that sends too many. Calls go
 * from a client to the server, which checks them and passes them to the others, where the
 * remoteCall callback records them. Calls that must not arrive leave no trace on the receiver, so
 * those tests wait a little longer and then compare the server's counters. Counters that earlier
 * traffic may have raised are read beforehand and compared as differences.
 */
#include "RoomsFixture.h"

using namespace rooms_test;

namespace {

// Builds a byte followed by two strings, the same argument types that the allow list test declares
// for SendValueStr.
ObjectArray Message(uint8_t code, std::string b, std::string name) {
    return {code, std::move(b), std::move(name)};
}

} // namespace

// With up to 30 ms of jitter on both clients, messages sent back to back could overtake each other
// if nothing kept them in order. The fixed seed keeps the chosen delays repeatable.
TEST(RemoteCalls, ACallAfterAnInstantiateNeverArrivesBeforeIt) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    FaultSettings f;
    f.latencyMs = 5;
    f.jitterMs = 30;
    f.seed = 7;
    a.setFaults(f);
    b.setFaults(f);
    std::vector<std::string> events;
    b.callbacks.instantiated = [&](const NetView& v) { events.push_back("spawn " + std::to_string(v.viewId)); };
    b.callbacks.remoteCall = [&](const RemoteCallEvent& e) { events.push_back("call " + std::to_string(e.viewId)); };
    for (int i = 0; i < 12; ++i) { // within the instantiation burst
        uint32_t id = a.instantiate("car1", {}, {}, {});
        // Called at once, without waiting for the server to confirm the object, so spawn and call
        // are under way together.
        ASSERT_TRUE(a.remoteCall(id, "SendValueStr", Message(22, std::to_string(id), "0")));
    }
    ASSERT_TRUE(net.until([&] { return events.size() == 24; }));
    // Events come in pairs, so index 0 belongs to id 1001 and index 22 to id 1012. A call ahead of
    // its spawn, or a pair out of turn, breaks the match.
    for (size_t i = 0; i < events.size(); i += 2) {
        uint32_t id = 1001 + uint32_t(i / 2);
        EXPECT_EQ(events[i], "spawn " + std::to_string(id));
        EXPECT_EQ(events[i + 1], "call " + std::to_string(id));
    }
}

TEST(RemoteCalls, TheSenderIsStampedByTheServerAndCannotBeForged) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    uint32_t car = a.instantiate("car1", {}, {}, {});
    ASSERT_TRUE(net.until([&] { return b.view(car) != nullptr; }));
    std::vector<int32_t> senders;
    std::vector<ObjectArray> args;
    b.callbacks.remoteCall = [&](const RemoteCallEvent& e) {
        senders.push_back(e.sender);
        args.push_back(e.args);
        EXPECT_EQ(e.method, "SendValueStr");
    };

    auto raw = net.raw();
    ASSERT_TRUE(net.rawHello(*raw, "3"));
    raw->send(Bytes(JoinRoomMsg{"r"}));
    net.pumpRaw(*raw, 50);
    // A forger writes a delivered call claiming to come from actor 1, and a
    // plain call on A's car: only the plain one arrives, stamped with its real actor 3.
    bool ok = false;
    // Both messages below carry these same arguments, so they differ only in message type and in
    // the sender that the first one claims.
    auto encoded = EncodeObjectArrayToBytes(Message(29, "2", "1000000?Rich"), &ok);
    ASSERT_TRUE(ok);
    raw->send(Bytes(RemoteCallDeliveredMsg{car, 1, "SendValueStr", encoded}));
    raw->send(Bytes(RemoteCallMsg{car, "SendValueStr", encoded}));
    net.pumpRaw(*raw, 100);
    ASSERT_TRUE(net.until([&] { return senders.size() == 1; }));
    // The wait above ends at the first arrival. This extra time lets a second, unwanted delivery
    // show itself before the senders are compared.
    net.runFor(50);
    EXPECT_EQ(senders, (std::vector<int32_t>{3}));
    EXPECT_EQ(args[0], Message(29, "2", "1000000?Rich"));
    // The delivered form travels only from server to client, so the server counts it as malformed
    // when a client sends it.
    EXPECT_GE(net.server().snapshot().counters.malformed, 1u);

    a.remoteCall(car, "SendValueStr", Message(5, "hi", "A"));
    ASSERT_TRUE(net.until([&] { return senders.size() == 2; }));
    EXPECT_EQ(senders[1], 1);
}

TEST(RemoteCalls, AllowListArgumentTypesAndUnknownViews) {
    ServerSettings s;
    s.allowedMethods = {{"SendValueStr", true, {ValueType::UInt8, ValueType::String, ValueType::String}}};
    RoomsNet net(s);
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    uint32_t car = a.instantiate("car1", {}, {}, {});
    ASSERT_TRUE(net.until([&] { return b.view(car) != nullptr; }));
    std::vector<uint8_t> codes;
    // The first argument can be read as uint8_t without a test, because a call with any other type
    // there is refused by the server.
    b.callbacks.remoteCall = [&](const RemoteCallEvent& e) { codes.push_back(*e.args[0].get<uint8_t>()); };

    // Each case carries its own number as first argument, so the codes that reach B tell which
    // calls got through: 1 and 6.
    struct Case {
        const char* what;
        std::string method;
        ObjectArray args;
        bool delivered;
    } cases[] = {
        {"allowed", "SendValueStr", Message(1, "", ""), true},
        {"unknown method", "Teleport", Message(2, "", ""), false},
        {"wrong type", "SendValueStr", {int32_t(3), std::string(), std::string()}, false},
        {"too few", "SendValueStr", {uint8_t(4), std::string()}, false},
        {"too many", "SendValueStr", {uint8_t(5), std::string(), std::string(), std::string()}, false},
        {"allowed again", "SendValueStr", Message(6, "x", "y"), true},
    };
    uint64_t refusedBefore = net.server().snapshot().counters.refused;
    // remoteCall returns true even for the calls that will be refused, since the allow list is
    // applied by the server and not by the sending client.
    for (auto& c : cases) ASSERT_TRUE(a.remoteCall(car, c.method, c.args)) << c.what;
    ASSERT_TRUE(net.until([&] { return codes.size() == 2; }));
    net.runFor(50);
    EXPECT_EQ(codes, (std::vector<uint8_t>{1, 6}));
    // Four of the six cases are refused: the unknown method, the wrong type, one argument too few
    // and one too many.
    EXPECT_EQ(net.server().snapshot().counters.refused, refusedBefore + 4);

    // A call for a view that is gone is dropped by the server.
    auto raw = net.raw();
    ASSERT_TRUE(net.rawHello(*raw, "3"));
    raw->send(Bytes(JoinRoomMsg{"r"}));
    net.pumpRaw(*raw, 50);
    bool ok = false;
    auto encoded = EncodeObjectArrayToBytes(Message(9, "", ""), &ok);
    // A call to a missing view counts as dropped, not as refused or malformed: an honest client
    // can send one when the object has just been destroyed.
    uint64_t droppedBefore = net.server().snapshot().counters.dropped;
    raw->send(Bytes(RemoteCallMsg{424242, "SendValueStr", encoded}));
    net.pumpRaw(*raw, 100);
    EXPECT_EQ(net.server().snapshot().counters.dropped, droppedBefore + 1);
    EXPECT_EQ(codes.size(), 2u);
}

TEST(RemoteCalls, AFloodingPeerIsThrottledThenDisconnectedAndOtherRoomsCarryOn) {
    RoomsNet net;
    Client& a = net.inRoom("1", "flood");
    Client& b = net.inRoom("2", "flood");
    Client& c = net.inRoom("3", "calm");
    Client& d = net.inRoom("4", "calm");
    uint32_t car = a.instantiate("car1", {}, {}, {});
    uint32_t calmCar = c.instantiate("car1", {}, {}, {});
    ASSERT_TRUE(net.until([&] { return b.view(car) && d.view(calmCar); }));
    // The two counters separate the rooms: onB shows how much of the flood got through, onD
    // whether the other room still gets its calls.
    int onB = 0, onD = 0;
    b.callbacks.remoteCall = [&](const RemoteCallEvent&) { ++onB; };
    d.callbacks.remoteCall = [&](const RemoteCallEvent&) { ++onD; };
    DisconnectReason reason = DisconnectReason::None;
    a.callbacks.disconnected = [&](DisconnectReason r) { reason = r; };

    // All 400 calls are queued before the network is served again, so they reach the server as a
    // burst and tokens have little time to refill.
    for (int i = 0; i < 400; ++i) a.remoteCall(car, "SendValueStr", Message(5, std::string(100, 'x'), "A"));
    ASSERT_TRUE(net.until([&] { return reason != DisconnectReason::None; }));
    EXPECT_EQ(reason, DisconnectReason::RateLimit);
    // The two bounds hold the limit from both sides: at least 30 calls pass, so normal bursts are
    // not cut short, and fewer than 200 of the 400 do.
    EXPECT_LT(onB, 200) << "most of the flood was dropped";
    EXPECT_GE(onB, 30) << "the burst allowance went through";
    auto snap = net.server().snapshot();
    EXPECT_GT(snap.counters.throttled, 40u) << "patience runs out after its burst";
    EXPECT_EQ(snap.counters.rateLimitDisconnects, 1u);

    for (int i = 0; i < 5; ++i) c.remoteCall(calmCar, "SendValueStr", Message(5, "hello", "C"));
    EXPECT_TRUE(net.until([&] { return onD == 5; }));
    // Only B is left, as the disconnect also took A out of its room.
    EXPECT_EQ(net.server().snapshot().room("flood")->members.size(), 1u);
}
