/*
 * Drives ServiceCalls with injected fault rules and checks what reaches the caller: the task's
 * status, whether the work ran, and the recorded outcome. A test adds its rules through Faults()
 * before calling Run, because they have to be in place when the call is made. It then waits with a
 * time limit, so a stuck call fails the test instead of hanging it. The glob matcher is checked on
 * its own first.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/tasks/ServiceCalls.h"

using namespace platform;
using namespace std::chrono_literals;

TEST(FaultInjector, GlobPatterns) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"*", "", true},
        {"*", "users/a/cars/13", true},
        {"users/*/Vynils", "users/a/cars/13/Vynils", true},
        {"users/*/Vynils", "users/a/cars/13", false},
        {"users/*", "users", false},
        {"write", "write", true},
        {"write", "writes", false},
        {"*/Records", "users/a/Records", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXcYb", false},
    };
    for (auto& c : cases) EXPECT_EQ(GlobMatch(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(ServiceCalls, EachInjectedFaultReachesTheCaller) {
    struct Case {
        const char* name;
        FaultRule rule;
        TaskStatus status;
        bool workRuns;
        const char* outcome;
    } cases[] = {
        {"fail", FaultRule::Fail("write", "users/*", {ErrorCode::Unavailable, "down"}), TaskStatus::Faulted, false,
         "faulted: unavailable"},
        {"cancel", FaultRule::Cancel("write"), TaskStatus::Cancelled, false, "cancelled"},
        {"delay", FaultRule::Delay("write", "*", 30ms), TaskStatus::Completed, true, "completed"},
        {"succeed", FaultRule::Succeed("write"), TaskStatus::Completed, true, "completed"},
        {"other kind", FaultRule::Fail("read"), TaskStatus::Completed, true, "completed"},
        {"other path", FaultRule::Fail("write", "users/b/*"), TaskStatus::Completed, true, "completed"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new instance per case keeps rules and records apart, so Records()[0] below belongs to
        // this case's call.
        ServiceCalls calls("test");
        calls.Faults().Add(c.rule);
        std::atomic<bool> ran{false};
        auto start = std::chrono::steady_clock::now();
        auto task = calls.Run<int>("write", "users/a/x", "users/a/x", [&]() -> Result<int> {
            ran = true;
            return 3;
        });
        ASSERT_TRUE(task.Wait(2s));
        EXPECT_EQ(task.Status(), c.status);
        EXPECT_EQ(ran.load(), c.workRuns);
        if (c.status == TaskStatus::Faulted) {
            EXPECT_EQ(task.GetError().code, ErrorCode::Unavailable);
        }
        // The clock started before Run, so the full 30ms must have passed. Only the lower bound is
        // checked here, which a slow machine cannot break.
        if (c.rule.action == FaultAction::Delay) {
            EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
        }
        ASSERT_EQ(calls.Calls().Records().size(), 1u);
        EXPECT_EQ(calls.Calls().Records()[0].outcome, c.outcome);
    }
}

// The first call matches both rules but stops at Succeed, so the Fail rule keeps its single use.
// The second call spends it, and the third finds no rule left and completes.
TEST(ServiceCalls, FirstMatchingRuleWinsAndCountsRunOut) {
    ServiceCalls calls("test");
    calls.Faults().Add(FaultRule::Succeed("write", "users/a/keep"));
    FaultRule once = FaultRule::Fail("write");
    once.times = 1;
    calls.Faults().Add(once);
    auto kept = calls.Run<void>("write", "users/a/keep", "", [] { return Result<void>(); });
    auto failed = calls.Run<void>("write", "users/a/x", "", [] { return Result<void>(); });
    auto passed = calls.Run<void>("write", "users/a/x", "", [] { return Result<void>(); });
    ASSERT_TRUE(passed.Wait(2s));
    EXPECT_TRUE(kept.IsCompleted());
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_TRUE(passed.IsCompleted());
}

TEST(ServiceCalls, DelayedCallKeepsItsPlaceInOrder) {
    ServiceCalls calls("test");
    calls.Faults().Add(FaultRule::Delay("write", "first", 50ms));
    std::mutex mutex;
    std::vector<std::string> order;
    // The name is captured by value because the parameter is gone once record returns, while the
    // work may run later.
    auto record = [&](std::string name) {
        return [&, name]() -> Result<void> {
            std::lock_guard lock(mutex);
            order.push_back(name);
            return {};
        };
    };
    calls.Run<void>("write", "first", "", record("first"));
    // This call has no delay of its own, so it would overtake the first if a delayed call gave up
    // its place.
    auto second = calls.Run<void>("write", "second", "", record("second"));
    ASSERT_TRUE(second.Wait(2s));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(ServiceCalls, NeverCompletingCallIsCancelledAtShutdown) {
    // Held by pointer so the service can be destroyed while the task is still in use.
    auto calls = std::make_unique<ServiceCalls>("test");
    calls->Faults().Add(FaultRule::Never("read"));
    auto task = calls->Run<int>("read", "users/a", "", [] { return Result<int>(1); });
    std::atomic<int> seen{-1};
    task.ContinueWith([&](const Task<int>& t) { seen = int(t.Status()); });
    EXPECT_FALSE(task.Wait(100ms));
    // The continuation must have run by the time the destructor returns, as seen is read next
    // without waiting. A value of -1 would mean it never ran.
    calls.reset();
    EXPECT_TRUE(task.IsCancelled());
    EXPECT_EQ(seen.load(), int(TaskStatus::Cancelled)) << "the shutdown did not run the continuation";
}
