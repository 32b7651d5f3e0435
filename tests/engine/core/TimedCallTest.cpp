// Timed calls by name and routines.
#include <gtest/gtest.h>

#include <vector>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {
// Checks when a component's delayed calls and coroutines run and what stops them. Each test puts
// an empty component on a new object, starts calls or routines on it, steps its own engine and
// checks what fired. Deactivating the object ends its routines but not its timed calls, while
// destruction ends both. Callbacks write to the test's locals by reference, so those must outlast
// the stepping.
struct Host : Behaviour {};
}

TEST(TimedCalls, HeldAtTimeScaleZeroWhileRealWaitGoesOn) {
    testsupport::TestEngine eng(0.1f);
    auto* h = CreateObject("h")->AddComponent<Host>();
    bool timed = false, real = false;
    h->Invoke("t", 0.5f, [&] { timed = true; });
    // The flag comes in as a parameter because a coroutine's frame keeps its parameters, while a
    // capture would live in the temporary lambda, gone before the first resumption.
    h->StartRoutine([](bool& flag) -> Routine {
        co_await RealSeconds(0.5f);
        flag = true;
    }(real));
    Time::SetTimeScale(0);
    eng->RunFor(1.0f);
    EXPECT_FALSE(timed);
    EXPECT_TRUE(real);
    EXPECT_TRUE(h->IsInvoking("t"));
    Time::SetTimeScale(1);
    eng->RunFor(0.6f);
    EXPECT_TRUE(timed);
    EXPECT_FALSE(h->IsInvoking("t"));
}

TEST(TimedCalls, CancelByNameLeavesOthers) {
    testsupport::TestEngine eng;
    auto* h = CreateObject("h")->AddComponent<Host>();
    int a = 0, b = 0;
    h->Invoke("a", 0.1f, [&] { ++a; });
    h->InvokeRepeating("b", 0.1f, 0.1f, [&] { ++b; });
    h->CancelInvoke("a");
    EXPECT_FALSE(h->IsInvoking("a"));
    EXPECT_TRUE(h->IsInvoking("b"));
    // Firings fall due at 0.1, 0.2, 0.3, 0.4 and 0.5 s; stopping halfway to the sixth keeps
    // rounding from changing the count.
    eng->RunFor(0.55f);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
}

TEST(TimedCalls, SubFrameRepeatFiresAsDueCappedAtTen) {
    // In a 0.1 s frame a rate of 0.025 gives 4 firings, and 0.001 would give 100, cut to 10. Four
    // frames of 0.02 s reach only 0.08 s, short of the 0.1 s repeat, so none. Adding 1e-30 to a
    // clock reading leaves it unchanged in floating point, so only the cap bounds that case.
    struct Case {
        float frame, rate;
        int expectedPerFrame;
    } cases[] = {{0.1f, 0.025f, 4}, {0.1f, 0.001f, 10}, {0.02f, 0.1f, 0}, {0.1f, 1e-30f, 10}};
    for (auto c : cases) {
        testsupport::TestEngine eng(c.frame);
        auto* h = CreateObject("h")->AddComponent<Host>();
        std::vector<double> times;
        h->InvokeRepeating("r", 0.f, c.rate, [&] { times.push_back(Time::timeAsDouble()); });
        eng->Step(3);  // settle past the first frame
        times.clear();
        eng->Step(1);
        EXPECT_EQ(int(times.size()), c.expectedPerFrame) << "rate " << c.rate;
    }
}

TEST(TimedCalls, KeepRunningOnInactiveObjectAndDieWithComponent) {
    testsupport::TestEngine eng;
    auto* o = CreateObject("o");
    auto* h = o->AddComponent<Host>();
    int n = 0;
    h->InvokeRepeating("r", 0.1f, 0.1f, [&] { ++n; });
    o->SetActive(false);
    eng->RunFor(0.35f);
    EXPECT_EQ(n, 3);
    Destroy(h);
    eng->RunFor(0.5f);
    EXPECT_EQ(n, 3);
}

TEST(TimedCalls, NothingOfAComponentRunsOnceItsDestructionIsAsked) {
    // A fast repeat (ten due in one 0.1 s frame) that destroys its own object or component in
    // its first firing, and a second call and a routine of the same component due that frame.
    for (bool wholeObject : {true, false}) {
        testsupport::TestEngine eng(0.1f);
        auto* o = CreateObject("o");
        auto* h = o->AddComponent<Host>();
        int repeats = 0, other = 0, routine = 0;
        eng->Step(1);
        h->InvokeRepeating("r", 0.f, 0.01f, [&, h, o, wholeObject] {
            ++repeats;
            if (wholeObject) Destroy(o);
            else Destroy(h);
        });
        // Due in the same frame, after the first repeat. Destroy takes effect at the frame's end,
        // so the component still exists here and the call must be held back all the same.
        h->Invoke("later", 0.05f, [&] { ++other; });
        h->StartRoutine([](int& n) -> Routine {
            for (;;) {
                co_await NextFrame{};
                ++n;
            }
        }(routine));
        eng->Step(1);  // timers run before routines: the first firing ends both
        EXPECT_EQ(repeats, 1) << (wholeObject ? "object" : "component");
        EXPECT_EQ(other, 0);
        EXPECT_EQ(routine, 0) << "the routine ran on after the destruction";
        eng->Step(3);
        EXPECT_EQ(repeats, 1);
    }
}

TEST(Routines, StopWhenObjectDeactivatedAndNestedWaits) {
    testsupport::TestEngine eng(0.1f);
    auto* o = CreateObject("o");
    auto* h = o->AddComponent<Host>();
    std::vector<int> steps;
    auto child = [](std::vector<int>& s) -> Routine {
        s.push_back(2);
        co_await Seconds(0.2f);
        s.push_back(3);
    };
    h->StartRoutine([](std::vector<int>& s, decltype(child) sub) -> Routine {
        s.push_back(1);
        co_await sub(s);
        s.push_back(4);
        co_await NextFrame{};
        s.push_back(5);
        co_await Seconds(10.f);
        s.push_back(6);
    }(steps, child));
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));  // runs at once up to its first wait
    eng->RunFor(0.5f);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5}));
    // Off and on with no frame between: the stop has to happen at the deactivation itself, and
    // reactivating does not revive the routine. The 11 s that follow would outlast its 10 s wait.
    o->SetActive(false);
    o->SetActive(true);
    eng->RunFor(11.f);
    EXPECT_EQ(steps.back(), 5) << "deactivation stopped the routine";
}

TEST(Routines, FirstStretchThatDestroysOrDeactivatesItsObject) {
    // The stretch a routine runs inside StartRoutine may end its object: the routine ends there.
    for (bool destroy : {true, false}) {
        testsupport::TestEngine eng;
        auto* o = CreateObject("o");
        auto* h = o->AddComponent<Host>();
        Ref<SceneObject> ref(o);
        int resumed = 0;
        h->StartRoutine([](SceneObject& obj, bool destroy, int& n) -> Routine {
            // This frees the component whose StartRoutine is still on the call stack, so that call
            // must not touch it afterwards.
            if (destroy) Engine::Current().DestroyImmediate(&obj);
            else obj.SetActive(false);
            co_await NextFrame{};
            ++n;
        }(*o, destroy, resumed));
        EXPECT_EQ(bool(ref), !destroy);
        // After the immediate destroy o dangles, so it is used only in the other case.
        if (!destroy) o->SetActive(true);
        eng->Step(3);
        EXPECT_EQ(resumed, 0) << (destroy ? "destroyed" : "deactivated");
    }
}
