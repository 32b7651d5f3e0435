/*
 * Checks how results of background tasks reach the main thread, and what happens when the object
 * waiting for them is gone. A promise hands its result to a worker, whose continuation either runs
 * there or posts to the queue, and queued jobs run when the main thread drains it. Each
 * continuation carries a token of its owner, which is tested before the callback runs. Stopping
 * the worker is used as a barrier: once it returns, the worker's part is over.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/tasks/MainThreadQueue.h"
#include "platform/tasks/Task.h"

using namespace platform;
using namespace std::chrono_literals;

TEST(MainThreadQueue, ResultsReachTheMainThreadOnlyThroughDrain) {
    auto worker = std::make_shared<Worker>("test");
    MainThreadQueue queue;
    Liveness owner;
    Promise<int> promise(worker);
    std::thread::id ranOn;
    int value = 0;
    promise.GetTask().ContinueOnMainThread(queue, owner.Token(), [&](const Task<int>& t) {
        ranOn = std::this_thread::get_id();
        value = t.Value();
    });
    // The result is set on a third thread, so ranOn below cannot match the main thread by
    // accident.
    std::thread([&] { promise.SetResult(42); }).join();
    worker->Stop(); // the hand-off to the queue has happened

    EXPECT_EQ(value, 0) << "the result reached the main thread before the drain";
    EXPECT_EQ(queue.Pending(), 1u);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    // A job runs once; the second drain finds nothing.
    EXPECT_EQ(queue.Drain(), 0u);
}

// The owner disappears at two different points: with one callback already in the queue, and with
// the other not yet handed to its worker. Neither may run.
TEST(MainThreadQueue, CallbacksOfAGoneOwnerAreDropped) {
    auto worker = std::make_shared<Worker>("test");
    auto lateWorker = std::make_shared<Worker>("late");
    MainThreadQueue queue;
    auto owner = std::make_unique<Liveness>();
    Promise<int> early(worker), late(lateWorker);
    std::atomic<int> ran{0};
    early.GetTask().ContinueOnMainThread(queue, owner->Token(), [&](const Task<int>&) { ++ran; });
    late.GetTask().ContinueWith(owner->Token(), [&](const Task<int>&) { ++ran; });
    early.SetResult(1);
    worker->Stop(); // queued on the main thread, not yet drained
    owner.reset();  // the owner goes first
    late.SetResult(2);
    lateWorker->Stop(); // the worker callback has run its check
    // Dropped callbacks are not counted as run.
    EXPECT_EQ(queue.Drain(), 0u);
    EXPECT_EQ(ran.load(), 0);
}

TEST(MainThreadQueue, OwnerWaitsForItsRunningWorkerCallback) {
    struct Owner {
        int written = 0; // touched by the callback on the worker thread
        // Declared last and so destroyed first: it can wait for a running callback while written
        // still exists.
        Liveness life;
    };
    auto worker = std::make_shared<Worker>("test");
    auto owner = std::make_unique<Owner>();
    Promise<int> promise(worker);
    std::atomic<bool> started{false};
    // The callback holds a plain pointer to the owner, which stays valid only because revoking
    // waits for it.
    promise.GetTask().ContinueWith(owner->life.Token(), [&, o = owner.get()](const Task<int>& t) {
        started = true;
        // Keeps the callback running when Revoke is called; otherwise there would be nothing to
        // wait for.
        std::this_thread::sleep_for(50ms);
        o->written = t.Value();
    });
    promise.SetResult(5);
    while (!started) std::this_thread::yield();
    owner->life.Revoke(); // blocks until the callback is done
    EXPECT_EQ(owner->written, 5);
    owner.reset();
    worker->Stop();
}

TEST(MainThreadQueue, ManyPostingThreadsOneDrainingThread) {
    MainThreadQueue queue;
    // No lock is needed, because posted jobs run inside Drain on this thread.
    int counter = 0; // only the main thread touches it
    constexpr int kThreads = 4, kJobs = 2000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&] {
            for (int i = 0; i < kJobs; ++i) queue.Post([&] { ++counter; });
        });
    // Adds up what each drain ran until all 4 * 2000 = 8000 jobs are done, so a lost job would
    // hang the loop.
    std::size_t ran = 0;
    while (ran < std::size_t(kThreads * kJobs)) ran += queue.Drain();
    for (auto& p : posters) p.join();
    EXPECT_EQ(counter, kThreads * kJobs);
}
