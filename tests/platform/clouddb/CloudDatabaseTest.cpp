// The database client against both service implementations: embedded in the data
// folder, and the cloud server on a loopback port.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

#include "support/CloudRig.h"

using namespace platform;
using namespace platform::clouddb;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Drives a signed-in client through reads, writes and removals of JSON nodes, with each test run
// once per backend. SetUp opens a device and signs up its owner; the tests then build paths below
// that user's node with Own and go through Write and Read, which wait for the task to finish.
// Tests about ordering, injected faults or denied access call the database directly, since they
// need the unawaited task or its error. Results are mostly compared as raw JSON text, so key order
// and number spelling count too.
class CloudDatabaseTest : public ::testing::TestWithParam<CloudBackend> {
protected:
    // A fatal failure here makes the test framework skip the test body, so tests can rely on an
    // open device and a non-empty uid.
    void SetUp() override {
        ASSERT_TRUE(rig.Started());
        device = rig.Open();
        uid = SignUp(*device, "owner@example.com");
        ASSERT_FALSE(uid.empty());
    }

    // Gives an empty string when the task times out, faults or is cancelled, so callers must check
    // the uid before building paths from it.
    static std::string SignUp(CloudServices& d, const std::string& email) {
        auto t = d.Auth().CreateUserWithEmailAndPassword(email, "a password");
        return Finishes(t) && t.IsCompleted() ? t.Value().uid : "";
    }

    CloudDatabase& Db() { return device->Database(); }
    // An empty rest gives the user node itself without a trailing slash; "cars/13" gives
    // users/<uid>/cars/13.
    std::string Own(const std::string& rest) { return "users/" + uid + (rest.empty() ? "" : "/" + rest); }

    // An absent node is a completed read with a snapshot that does not exist. A failed read
    // records a test failure and hands back a default snapshot, so the caller carries on.
    DataSnapshot Read(const std::string& path) {
        auto t = Db().GetValue(path);
        EXPECT_TRUE(Finishes(t));
        EXPECT_TRUE(t.IsCompleted()) << path << ": " << t.GetError().ToString();
        return t.IsCompleted() ? t.Value() : DataSnapshot();
    }

    bool Write(const std::string& path, const std::string& json) {
        auto t = Db().SetRawJsonValue(path, json);
        return Finishes(t) && t.IsCompleted();
    }

    // Declared before device, so it is destroyed after it: the client never outlives the backend
    // it talks to.
    CloudRig rig{GetParam()};
    std::unique_ptr<CloudServices> device;
    std::string uid;
};

// Has no "Vynils" key, so writing it over a car node also removes the stickers stored below that
// node. Several tests depend on this.
const char* kCar = R"({"vectors":[{"x":2,"y":2,"z":2}],"floats":[0,250.5,6000],"gears":[3.2,-10],)"
                   R"("typeToInstall":[-2,1],"BoughtParts":[0,1],"CarID":13})";
const char* kStickers = R"({"oneVynil":[{"vectors":[{"x":0.1,"y":0,"z":0}],"floats":[0,1,0],"text":"hi"}],"CarID":13})";

} // namespace

TEST_P(CloudDatabaseTest, WritesReplaceNodesCreateParentsAndRemove) {
    DataSnapshot absent = Read(Own("Records"));
    EXPECT_FALSE(absent.Exists());
    EXPECT_EQ(absent.GetRawJsonValue(), "null");
    EXPECT_EQ(absent.Key(), "Records");

    // Neither cars nor cars/13 exists yet, so the write must create both. The segment 13 becomes
    // an object key, not an array index.
    ASSERT_TRUE(Write(Own("cars/13/Vynils"), R"({"oneVynil":[],"CarID":13})"));
    EXPECT_EQ(Read(Own("cars")).GetRawJsonValue(), R"({"13":{"Vynils":{"oneVynil":[],"CarID":13}}})");

    ASSERT_TRUE(Write(Own("cars/13"), R"({"CarID":13,"floats":[1]})"));
    EXPECT_EQ(Read(Own("cars/13")).GetRawJsonValue(), R"({"CarID":13,"floats":[1]})")
        << "writing a node must replace its children";
    ASSERT_TRUE(Write(Own("cars/13/floats/0"), "2.5"));
    EXPECT_EQ(Read(Own("cars/13/floats")).GetRawJsonValue(), "[2.5]") << "replacing an element keeps the array";
    // CarID holds the number 13 here; writing below a plain value must turn it into an object.
    ASSERT_TRUE(Write(Own("cars/13/CarID/deeper"), "true"));
    EXPECT_EQ(Read(Own("cars/13/CarID")).GetRawJsonValue(), R"({"deeper":true})");

    auto removed = Db().RemoveValue(Own("cars/13"));
    ASSERT_TRUE(Finishes(removed) && removed.IsCompleted());
    EXPECT_FALSE(Read(Own("cars/13")).Exists());
    EXPECT_FALSE(Read(Own("cars/13/floats")).Exists());
    ASSERT_TRUE(Write(Own("gone"), "1"));
    ASSERT_TRUE(Write(Own("gone"), "null"));
    EXPECT_FALSE(Read(Own("gone")).Exists()) << "writing null must remove";
}

TEST_P(CloudDatabaseTest, PathsReachInsideArrays) {
    ASSERT_TRUE(Write(Own("list"), R"([{"a":1},[2,3],"s"])"));
    // The last three reads miss in different ways: an index past the end, a key the object lacks,
    // and a step below a number. Each must read as null, not as an error.
    struct Case {
        const char* path;
        const char* json; // "null": absent
    } reads[] = {
        {"list/0/a", "1"}, {"list/1", "[2,3]"}, {"list/1/1", "3"}, {"list/2", "\"s\""},
        {"list/3", "null"}, {"list/0/b", "null"}, {"list/1/1/x", "null"},
    };
    for (auto& c : reads) EXPECT_EQ(Read(Own(c.path)).GetRawJsonValue(), c.json) << c.path;

    ASSERT_TRUE(Write(Own("list/1/0"), "{\"deep\":[]}"));
    EXPECT_EQ(Read(Own("list")).GetRawJsonValue(), R"([{"a":1},[{"deep":[]},3],"s"])");
    // The list has three elements, so index 3 is just past its end. The write succeeds, and the
    // old positions become the keys "0" to "2".
    ASSERT_TRUE(Write(Own("list/3"), "4"));
    EXPECT_EQ(Read(Own("list")).GetRawJsonValue(), R"({"0":{"a":1},"1":[{"deep":[]},3],"2":"s","3":4})")
        << "an array that gains a key past its end becomes an object";
    // Even taking the last element converts the array: [{"deep":[]},3] without index 1 becomes an
    // object with the single key "0".
    auto removed = Db().RemoveValue(Own("list/1/1"));
    ASSERT_TRUE(Finishes(removed) && removed.IsCompleted());
    EXPECT_EQ(Read(Own("list/1")).GetRawJsonValue(), R"({"0":{"deep":[]}})")
        << "an array that loses an element becomes an object";
}

TEST_P(CloudDatabaseTest, CarRecordWrittenWithoutWaitingThenItsStickersLeavesBoth) {
    // The car write is slow; the sticker write, issued right after and awaited, must
    // still land after it and not be wiped out by it.
    Db().Faults().Add(FaultRule::Delay("write", "users/*/cars/13", 100ms));
    DatabaseReference car = Db().RootReference().Child("users").Child(uid).Child("cars/13");
    // With the car write delayed, applying the two as they become ready would put the stickers
    // first, and the car record, which has no "Vynils", would then erase them.
    car.SetRawJsonValueAsync(kCar); // not awaited
    auto stickers = car.Child("Vynils").SetRawJsonValueAsync(kStickers);
    ASSERT_TRUE(Finishes(stickers) && stickers.IsCompleted());

    DataSnapshot node = Read(Own("cars/13"));
    ASSERT_TRUE(node.Exists());
    EXPECT_EQ(node.Child("CarID").GetRawJsonValue(), "13");
    EXPECT_EQ(node.Child("floats").GetRawJsonValue(), "[0,250.5,6000]");
    EXPECT_EQ(node.Child("Vynils").GetRawJsonValue(), kStickers);
}

TEST_P(CloudDatabaseTest, UnawaitedWritesAndRemovalsApplyInTheOrderIssued) {
    for (int i = 0; i < 40; ++i) {
        // Removals fall on 2, 5, up to 38, so the last operation, 39, is a write. The pair after
        // the loop ends with a removal instead, so both kinds are seen to come last.
        if (i % 3 == 2)
            Db().RemoveValue(Own("counter"));
        else
            Db().SetRawJsonValue(Own("counter"), "{\"n\":" + std::to_string(i) + "}");
    }
    // Nothing in the loop was awaited, so this read must itself queue behind all 40 operations to
    // see the final value.
    EXPECT_EQ(Read(Own("counter")).GetRawJsonValue(), "{\"n\":39}");
    Db().SetRawJsonValue(Own("counter"), "{\"n\":40}");
    Db().RemoveValue(Own("counter"));
    EXPECT_FALSE(Read(Own("counter")).Exists());
}

TEST_P(CloudDatabaseTest, OnlyTheOwnUserNodeIsReachable) {
    auto other = rig.Open("b");
    std::string otherUid = SignUp(*other, "other@example.com");
    ASSERT_FALSE(otherUid.empty());
    ASSERT_TRUE(Finishes(other->Database().SetRawJsonValue("users/" + otherUid + "/Records", "{\"v\":1}")));
    device->Auth().SignOut();
    auto back = device->Auth().SignInWithEmailAndPassword("owner@example.com", "a password");
    ASSERT_TRUE(Finishes(back) && back.IsCompleted());

    // Beyond the other user's node, these cover the shared parent, the root, a name that merely
    // starts with the own uid, and the own uid in the wrong place. A plain prefix comparison would
    // let the "x" path through.
    const std::string denied[] = {"users/" + otherUid + "/Records", "users/" + otherUid, "users", "",
                                  "users/" + uid + "x/Records", "people/" + uid, uid};
    for (auto& path : denied) {
        SCOPED_TRACE(path);
        auto r = Db().GetValue(path);
        auto w = Db().SetRawJsonValue(path, "{\"v\":2}");
        auto d = Db().RemoveValue(path);
        ASSERT_TRUE(Finishes(r) && Finishes(w) && Finishes(d));
        EXPECT_EQ(r.GetError().code, ErrorCode::PermissionDenied);
        EXPECT_EQ(w.GetError().code, ErrorCode::PermissionDenied);
        EXPECT_EQ(d.GetError().code, ErrorCode::PermissionDenied);
    }
    // Read through the other device, because this one has no access to the node it tried to
    // change.
    auto theirs = other->Database().GetValue("users/" + otherUid + "/Records");
    ASSERT_TRUE(Finishes(theirs) && theirs.IsCompleted());
    EXPECT_EQ(theirs.Value().GetRawJsonValue(), "{\"v\":1}") << "a denied call changed another user's data";

    device->Auth().SignOut(); // no principal, no access, not even to the former own node
    auto anon = Db().GetValue(Own("Records"));
    auto anonWrite = Db().SetRawJsonValue(Own("Records"), "1");
    ASSERT_TRUE(Finishes(anon) && Finishes(anonWrite));
    EXPECT_EQ(anon.GetError().code, ErrorCode::PermissionDenied);
    EXPECT_EQ(anonWrite.GetError().code, ErrorCode::PermissionDenied);
}

TEST_P(CloudDatabaseTest, EmptyArraysAndFloatsComeBackExactly) {
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> any(-1e6f, 1e6f);
    // Edge values: the smallest normal and largest finite float, negative zero, and a subnormal.
    // The seed above is fixed, so a failure in the random ones can be repeated.
    std::vector<float> floats = {0.1f, 987.6f, 1.17549435e-38f, 3.4028235e38f, -0.f, 1e-45f, 876.4f, 0.22f};
    for (int i = 0; i < 200; ++i) floats.push_back(any(random));
    std::string list;
    for (float f : floats) {
        char buf[32];
        // Nine significant digits are enough to tell any two floats apart, so strtof gets the
        // exact value back.
        std::snprintf(buf, sizeof buf, "%.9g", double(f));
        list += (list.empty() ? "" : ",") + std::string(buf);
    }
    std::string record = R"({"oneVynil":[],"FriendsID":[],"nested":{"empty":[],"obj":{}},"LevelsDoneTime":[)" + list +
                         R"(],"CarID":7})";
    ASSERT_TRUE(Write(Own("cars/7/Vynils"), record));
    DataSnapshot back = Read(Own("cars/7/Vynils"));
    EXPECT_EQ(back.GetRawJsonValue(), record);
    EXPECT_EQ(back.Child("oneVynil").GetRawJsonValue(), "[]");
    auto values = back.Child("LevelsDoneTime").Children();
    ASSERT_EQ(values.size(), floats.size());
    for (std::size_t i = 0; i < floats.size(); ++i) {
        float f = std::strtof(values[i].GetRawJsonValue().c_str(), nullptr);
        // Compares bits because == treats -0 and 0 as equal and would miss a lost sign.
        EXPECT_EQ(std::memcmp(&f, &floats[i], sizeof f), 0) << "entry " << i << " " << values[i].GetRawJsonValue();
    }
}

TEST_P(CloudDatabaseTest, SnapshotChildrenComeInWrittenOrder) {
    ASSERT_TRUE(Write(Own("cars/13"), kCar));
    ASSERT_TRUE(Write(Own("cars/13/Vynils"), kStickers));
    ASSERT_TRUE(Write(Own("cars/3"), R"({"CarID":3})"));
    DataSnapshot cars = Read(Own("cars"));
    auto children = cars.Children();
    ASSERT_EQ(children.size(), 2u);
    // Sorting by number would put 3 first. Car 13 also keeps its place although its stickers were
    // written after the node was created.
    EXPECT_EQ(children[0].Key(), "13");
    EXPECT_EQ(children[1].Key(), "3");
    EXPECT_EQ(children[0].Child("Vynils").GetRawJsonValue(), kStickers);
    EXPECT_TRUE(children[0].HasChild("Vynils/oneVynil"));
    EXPECT_FALSE(children[1].HasChild("Vynils"));
    EXPECT_EQ(children[1].GetRawJsonValue(), R"({"CarID":3})");
}

TEST_P(CloudDatabaseTest, InjectedFaultsReachTheCallerAndChangeNothing) {
    // The second pattern has no "cars" segment, yet it must match users/<uid>/cars/13/Vynils, so
    // its star has to cover several path levels.
    struct Case {
        FaultRule rule;
        TaskStatus status;
    } cases[] = {
        {FaultRule::Fail("write", "users/*/cars/*/Vynils", {ErrorCode::Unavailable, "offline"}), TaskStatus::Faulted},
        {FaultRule::Cancel("write", "users/*/Vynils"), TaskStatus::Cancelled},
    };
    for (auto& c : cases) {
        // Drops the previous case's rule, which would otherwise still apply to the same sticker
        // path.
        Db().Faults().Clear();
        Db().Faults().Add(c.rule);
        ASSERT_TRUE(Write(Own("cars/13"), kCar)) << "a rule for the stickers hit the car";
        auto stickers = Db().GetReference(Own("cars/13/Vynils")).SetRawJsonValueAsync(kStickers);
        // -1 means the continuation has not run yet. onMain starts as true, so the check at the
        // end fails unless the continuation really ran on another thread.
        std::atomic<int> seen{-1};
        std::atomic<bool> onMain{true};
        auto mainThread = std::this_thread::get_id();
        stickers.ContinueWith([&](const Task<void>& t) {
            onMain = std::this_thread::get_id() == mainThread;
            // Stored last, because the wait below watches seen: once it changes, onMain is already
            // set. The lambda holds references to both locals, so the loop must not end before it
            // has run; it waits about two seconds at most.
            seen = int(t.Status());
        });
        ASSERT_TRUE(Finishes(stickers));
        EXPECT_EQ(stickers.Status(), c.status);
        if (c.status == TaskStatus::Faulted) {
            EXPECT_EQ(stickers.GetError().code, ErrorCode::Unavailable);
        }
        EXPECT_FALSE(Read(Own("cars/13")).HasChild("Vynils")) << "the failed write was applied";
        // The continuation runs on the service's worker, after the task has finished.
        for (int i = 0; i < 400 && seen.load() == -1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(seen.load(), int(c.status)) << "the continuation did not see the outcome";
        EXPECT_FALSE(onMain.load());
    }
}

TEST_P(CloudDatabaseTest, BadWritesAreRefusedAndStoreNothing) {
    // Covers an unclosed object, text after the value, a dot in a key, 40 nested arrays, a string
    // of over a million bytes, a forbidden path character and an empty path segment.
    struct Case {
        std::string path, json;
        ErrorCode code;
    } cases[] = {
        {"Records", "{\"a\":", ErrorCode::InvalidArgument},
        {"Records", "{\"a\":1} trailing", ErrorCode::InvalidArgument},
        {"Records", "{\"bad.key\":1}", ErrorCode::InvalidArgument},
        {"Records", std::string(40, '[') + std::string(40, ']'), ErrorCode::TooLarge},
        {"Records", "\"" + std::string(1100000, 'x') + "\"", ErrorCode::TooLarge},
        {"Re#cords", "1", ErrorCode::InvalidArgument},
        {"a//b", "1", ErrorCode::InvalidArgument},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path + " " + c.json.substr(0, 40));
        auto t = Db().SetRawJsonValue(Own(c.path), c.json);
        ASSERT_TRUE(Finishes(t));
        ASSERT_TRUE(t.IsFaulted());
        EXPECT_EQ(t.GetError().code, c.code);
    }
    // Checks the whole user node, so a parent created for a refused write would show up as well.
    EXPECT_FALSE(Read(Own("")).Exists());
}

TEST_P(CloudDatabaseTest, DataOutlivesARestartOfTheClient) {
    ASSERT_TRUE(Write(Own("Records"), R"({"Name":"Driver","money":987})"));
    device.reset();
    // The old client is destroyed before the new one opens. Nobody signs in again, so the read
    // succeeds only if the session was kept along with the data.
    device = rig.Open();
    EXPECT_EQ(Read(Own("Records")).GetRawJsonValue(), R"({"Name":"Driver","money":987})");
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudDatabaseTest, ::testing::Values(CloudBackend::Embedded, CloudBackend::Http),
                         [](const auto& info) { return std::string(CloudBackendName(info.param)); });
