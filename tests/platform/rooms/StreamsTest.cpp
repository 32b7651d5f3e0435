/*
 * Checks how the owner of a networked object streams its state to the other members. A writer set
 * on the owner's copy runs at the send rate, the server forwards what it writes, and the reader
 * set on another member's copy records it. Values are chosen so that each sample shows when it was
 * written or by whom, which lets tests detect reordering, repeats and wrong senders under injected
 * faults. Readers are installed once the object has reached the receiving client, since they
 * attach to its local copy.
 */
#include "RoomsFixture.h"

using namespace rooms_test;

namespace {

// One update as read; drive doubles as the update's number.
struct CarSample {
    int64_t pose = 0;
    int32_t drive = 0;
    bool hadByte = false;
};

// Reads the way the car stream does: an int64 and an int32, an optional byte, an int32.
StreamReadFn RecordCar(std::vector<CarSample>& out, bool& typeError) {
    // Both references are kept by the returned function, so they must outlive the reader.
    return [&out, &typeError](StreamReader& r, int32_t) {
        CarSample s;
        int32_t second = 0;
        if (!r.read(s.pose) || !r.read(second)) typeError = true;
        // Values carry their type, so peeking tells the optional byte from the int32 that would
        // otherwise come next.
        if (r.peekType() == ValueType::UInt8) {
            uint8_t b;
            r.read(b);
            s.hadByte = true;
        }
        // Anything left over means the writer and reader disagree about the layout.
        if (!r.read(s.drive) || r.hasMore()) typeError = true;
        out.push_back(s);
    };
}

} // namespace

TEST(Streams, ArriveInOrderAndTypedThroughReorderAndDuplicates) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    a.setSendRate(50);
    // In this mode an update goes out at each tick, even if nothing changed.
    uint32_t car = a.instantiate("car1", {}, {}, {}, {.sync = SyncMode::Unreliable});
    int64_t tick = 0;
    a.setStreamWriter(car, [&](StreamWriter& w) {
        ++tick;
        // The tick is in both the pose and the last int32, so each sample can be checked against
        // itself. Tick 6, for instance, gives a pose ending in 6, an extra byte since 6 % 3 is 0,
        // and a drive of 6.
        w.write(int64_t(1'000'000'000'000'000'000LL + tick));
        w.write(int32_t(7));
        if (tick % 3 == 0) w.write(uint8_t(104));
        w.write(int32_t(tick));
    });
    ASSERT_TRUE(net.until([&] { return b.view(car) != nullptr; }));
    std::vector<CarSample> got;
    bool typeError = false;
    b.setStreamReader(car, RecordCar(got, typeError));
    FaultSettings f;
    f.reorderPercent = 30;
    f.duplicatePercent = 30;
    f.jitterMs = 15;
    // A fixed seed makes the fault generator's choices repeatable.
    f.seed = 42;
    a.setFaults(f);
    b.setFaults(f);
    net.runFor(800);
    // 800 ms at 50 a second is about 40 updates; asking for more than 10 leaves room for those
    // discarded as late.
    ASSERT_GT(got.size(), 10u);
    EXPECT_FALSE(typeError);
    for (size_t i = 1; i < got.size(); ++i) {
        // Gaps are allowed, steps back and repeats are not: if 5, 7, 6, 7 arrive, the reader
        // should get 5 and 7.
        ASSERT_GT(got[i].drive, got[i - 1].drive) << "an older or repeated update got through at " << i;
        EXPECT_EQ(got[i].pose, 1'000'000'000'000'000'000LL + got[i].drive);
        EXPECT_EQ(got[i].hadByte, got[i].drive % 3 == 0);
    }
}

// A third member sends updates for a car it does not own. The server must drop them, while those
// of the owner still pass.
TEST(Streams, OnlyTheCurrentOwnersStreamsAreForwarded) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    uint32_t car = a.instantiate("car1", {}, {}, {});
    ASSERT_TRUE(net.until([&] { return b.view(car) != nullptr; }));
    std::vector<int32_t> got;
    b.setStreamReader(car, [&](StreamReader& r, int32_t sender) {
        int32_t v = 0;
        r.read(v);
        got.push_back(v);
        // A entered first and is actor 1, so any other sender means a forged update got through.
        EXPECT_EQ(sender, 1);
    });

    auto raw = net.raw();
    ASSERT_TRUE(net.rawHello(*raw, "3"));
    raw->send(Bytes(JoinRoomMsg{"r"}));
    net.pumpRaw(*raw, 50);
    StreamWriter w;
    w.write(int32_t(666));
    std::vector<uint8_t> batch;
    StreamBatchWriter bw(batch, MsgType::StreamBatch);
    bw.add(car, 5000, w.bytes());
    bw.end();
    // Taken just before sending, so the later comparison counts these five batches and not earlier
    // drops.
    uint64_t droppedBefore = net.server().snapshot().counters.dropped;
    for (int i = 0; i < 5; ++i) {
        raw->send(batch, kChannelStream, false);
        net.pumpRaw(*raw, 20);
    }
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(net.server().snapshot().counters.dropped, droppedBefore + 5);

    // The owner's own stream goes through.
    a.setStreamWriter(car, [](StreamWriter& w) { w.write(int32_t(1)); });
    // The payload is constant and the car sends on change, so one entry is expected, not a stream
    // of them.
    EXPECT_TRUE(net.until([&] { return got.size() == 1 && got[0] == 1; }));
}

// Follows both halves of the rule: equal payloads are skipped, and after a quiet spell the last
// one is sent once more, reliably, in case it was lost.
TEST(Streams, OnChangeSkipsRepeatsAndSilenceIsEndedByOneReliableResend) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    a.setSendRate(20);
    uint32_t car = a.instantiate("car1", {}, {}, {}); // unreliable on change
    int32_t value = 10;
    a.setStreamWriter(car, [&](StreamWriter& w) { w.write(value); });
    ASSERT_TRUE(net.until([&] { return b.view(car) != nullptr; }));
    std::vector<int32_t> got;
    b.setStreamReader(car, [&](StreamReader& r, int32_t) {
        int32_t v = 0;
        r.read(v);
        got.push_back(v);
    });
    // 1400 ms at 20 a second is about 28 ticks, yet one entry and one resend are expected.
    net.runFor(1400);
    EXPECT_EQ(a.stats().streamEntriesSent, 1u) << "an unchanged payload is not sent again";
    EXPECT_EQ(a.stats().reliableResends, 1u);
    EXPECT_EQ(got, (std::vector<int32_t>{10})) << "the resend of a payload already seen is not read twice";

    // The parked car's last update is lost on the unreliable channel...
    FaultSettings lossy;
    lossy.lossPercent = 100;
    a.setFaults(lossy);
    value = 11;
    // Long enough for the changed value to be sent and lost, but short of the reliable resend.
    net.runFor(200);
    EXPECT_EQ(got.size(), 1u);
    // ... and still arrives, reliably, a second later.
    ASSERT_TRUE(net.until([&] { return got.size() == 2; }, 2000));
    EXPECT_EQ(got[1], 11);
    // One for the value 10 and one for 11.
    EXPECT_EQ(a.stats().reliableResends, 2u);
}

TEST(Streams, SendRateIsClientWideAndSettableWhileRunning) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    uint32_t car = a.instantiate("car1", {}, {}, {}, {.sync = SyncMode::Unreliable});
    uint32_t person = a.instantiate("person1", {}, {}, {}, {.sync = SyncMode::Unreliable});
    int writes = 0;
    // Counts calls of the writer, so it measures the ticks and not what arrives.
    a.setStreamWriter(car, [&](StreamWriter& w) { ++writes, w.write(int32_t(1)); });
    a.setStreamWriter(person, [&](StreamWriter& w) { w.write(int64_t(2)); });
    ASSERT_TRUE(net.until([&] { return b.view(person) != nullptr; }));
    a.setSendRate(5);
    // Cleared after the rate change, so only ticks at the new rate are counted.
    writes = 0;
    net.runFor(1000);
    EXPECT_NEAR(writes, 5, 1);
    a.setSendRate(20);
    writes = 0;
    net.runFor(1000);
    EXPECT_NEAR(writes, 20, 3);
    // Both views travel in the same datagrams: entries sent is twice the ticks
    // (at least the 4 + 17 ticks the two checks above let through).
    EXPECT_GE(a.stats().streamEntriesSent, 2u * 21);

    // A view switched off writes nothing.
    a.setSynchronization(car, SyncMode::Off);
    writes = 0;
    net.runFor(300);
    EXPECT_EQ(writes, 0);
}

// Ownership moves from A to B after A has sent many updates. B's numbering must not be compared
// with A's, or its first updates would look old and be thrown away.
TEST(Streams, ANewOwnersUpdatesAreNotMistakenForOldOnes) {
    RoomsNet net;
    Client& a = net.inRoom("1", "r");
    Client& b = net.inRoom("2", "r");
    Client& c = net.inRoom("3", "r");
    a.setSendRate(30);
    b.setSendRate(30);
    // Takeover lets B become owner by asking, without A's consent.
    uint32_t car = a.instantiate("car1", {}, {}, {}, {OwnershipOption::Takeover, SyncMode::Unreliable});
    ASSERT_TRUE(net.until([&] { return b.view(car) && c.view(car); }));
    int32_t n = 0;
    a.setStreamWriter(car, [&](StreamWriter& w) { w.write(int32_t(++n)); });
    // The ranges cannot meet: A reaches about 45 in 1.5 seconds, while B's first value is 100001.
    // Anything above 100000 is therefore from B.
    int32_t m = 100000;
    b.setStreamWriter(car, [&](StreamWriter& w) { w.write(int32_t(++m)); });
    b.setSynchronization(car, SyncMode::Unreliable); // each copy keeps its own mode
    std::vector<int32_t> onC;
    c.setStreamReader(car, [&](StreamReader& r, int32_t) {
        int32_t v = 0;
        r.read(v);
        onC.push_back(v);
    });
    b.setStreamReader(car, [](StreamReader&, int32_t) {});
    net.runFor(1500); // a long run of A's updates first
    b.requestOwnership(car);
    ASSERT_TRUE(net.until([&] { return !onC.empty() && onC.back() > 100000; }));
    size_t count = onC.size();
    net.runFor(200);
    // 200 ms at 30 a second gives about 6 updates, so more than 3 still holds on a slow run.
    EXPECT_GT(onC.size(), count + 3) << "B's updates keep coming";
    // A late update of A's after B's first would be a small number behind a large one and break
    // the order.
    EXPECT_TRUE(std::is_sorted(onC.begin(), onC.end()));
}
