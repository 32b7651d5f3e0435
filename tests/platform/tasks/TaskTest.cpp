/*
 * Checks how a Promise passes its one outcome to a Task, and how the task's continuations run on a
 * Worker. Tests register continuations before or after completion, then stop the worker before
 * reading what they recorded, since Wait covers only the task's outcome and not its continuations.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/tasks/Task.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Records where and how often each continuation ran.
struct Runs {
    // Guards runs while continuations add to it. The test reads the vector without the lock, which
    // is sound only after the worker has stopped.
    std::mutex mutex;
    std::vector<std::pair<int, std::thread::id>> runs;
    void Add(int id) {
        std::lock_guard lock(mutex);
        runs.emplace_back(id, std::this_thread::get_id());
    }
};

} // namespace

TEST(Task, ContinuationsRunOnceEachOnTheServiceWorker) {
    auto worker = std::make_shared<Worker>("test");
    Promise<int> promise(worker);
    Task<int> task = promise.GetTask();
    Runs runs;
    task.ContinueWith([&](const Task<int>& t) { runs.Add(t.Value()); });
    task.ContinueWith([&](const Task<int>& t) { runs.Add(t.Value() + 1); });

    std::thread completer([&] {
        EXPECT_TRUE(promise.SetResult(7));
        EXPECT_FALSE(promise.SetResult(8)); // the first completion wins
        EXPECT_FALSE(promise.SetError({ErrorCode::Internal, "late"}));
    });
    // Joining first makes sure the next continuation is registered on a task that is already
    // complete.
    completer.join();
    task.ContinueWith([&](const Task<int>& t) { runs.Add(t.Value() + 2); }); // after completion
    worker->Stop();

    ASSERT_EQ(runs.runs.size(), 3u);
    std::vector<int> ids;
    for (auto& [id, thread] : runs.runs) {
        ids.push_back(id);
        EXPECT_NE(thread, std::this_thread::get_id()) << "a continuation ran on the registering thread";
    }
    // The order is checked too: 7, 7 + 1 and 7 + 2 follow the order of registration, with the late
    // one last.
    EXPECT_EQ(ids, (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(task.Value(), 7);
}

TEST(Task, EachOutcomeReadsBack) {
    struct Case {
        const char* name;
        std::function<void(Promise<std::string>&)> finish;
        TaskStatus status;
        // Compared only for the faulted case; the other rows just fill the field.
        ErrorCode code;
    } cases[] = {
        {"value", [](auto& p) { p.SetResult("done"); }, TaskStatus::Completed, ErrorCode::Internal},
        {"error", [](auto& p) { p.SetError({ErrorCode::PermissionDenied, "no"}); }, TaskStatus::Faulted,
         ErrorCode::PermissionDenied},
        {"cancel", [](auto& p) { p.SetCancelled(); }, TaskStatus::Cancelled, ErrorCode::Internal},
        {"abandoned", [](auto& p) { Promise<std::string> gone(std::move(p)); }, TaskStatus::Cancelled,
         ErrorCode::Internal},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto worker = std::make_shared<Worker>("test");
        Promise<std::string> promise(worker);
        Task<std::string> task = promise.GetTask();
        std::atomic<int> seen{-1};
        task.ContinueWith([&](const Task<std::string>& t) { seen = int(t.Status()); });
        EXPECT_TRUE(task.IsPending());
        c.finish(promise);
        ASSERT_TRUE(task.Wait(1s));
        worker->Stop();
        EXPECT_EQ(task.Status(), c.status);
        EXPECT_EQ(seen.load(), int(c.status)) << "the continuation saw another state";
        if (c.status == TaskStatus::Completed) {
            EXPECT_EQ(task.Value(), "done");
        }
        if (c.status == TaskStatus::Faulted) {
            EXPECT_EQ(task.GetError().code, c.code);
        }
        if (c.status != TaskStatus::Completed) {
            EXPECT_THROW(task.Value(), std::logic_error);
        }
    }
}

// Stopping the worker does not block the promise: the task still completes, but its continuations
// are dropped. The second registration repeats this after the test has released its own reference
// to the worker.
TEST(Task, ContinuationAfterTheServiceStoppedIsDropped) {
    auto worker = std::make_shared<Worker>("test");
    Promise<void> promise(worker);
    Task<void> task = promise.GetTask();
    worker->Stop();
    promise.SetResult();
    std::atomic<bool> ran{false};
    task.ContinueWith([&](const Task<void>&) { ran = true; });
    worker.reset();
    task.ContinueWith([&](const Task<void>&) { ran = true; });
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(ran.load()) << "a continuation ran without its service, on the caller's thread";
}
