// Frame order, start of run-time instances, execution order, destroy and Ref liveness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/scene/FieldVisitor.h"
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// One log shared by all the tests here, so a test clears it before the part it checks; otherwise
// entries from set-up or an earlier test would mix in.
std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

// Each hook reads id when it runs, so a rename affects only later entries: renamed after
// AddComponent, a component has logged "r.Awake" but goes on to log "s.Start".
struct Recorder : Behaviour {
    std::string id = "r";
    // Lets scene JSON set the id before Awake, which is why a loaded component can log
    // "early.Awake".
    void Fields(FieldVisitor& f) override { f("id", id); }
    void Awake() override { Trace().push_back(id + ".Awake"); }
    void OnEnable() override { Trace().push_back(id + ".OnEnable"); }
    void Start() override { Trace().push_back(id + ".Start"); }
    void FixedUpdate() override { Trace().push_back(id + ".FixedUpdate"); }
    void Update() override {
        Trace().push_back(id + ".Update");
        // Every Update queues another call, so after any frame with an Update one is still pending
        // for the next.
        Invoke("late", 0.f, [this] { Trace().push_back(id + ".Timed"); });
    }
    void LateUpdate() override { Trace().push_back(id + ".LateUpdate"); }
    void OnDisable() override { Trace().push_back(id + ".OnDisable"); }
    void OnDestroy() override { Trace().push_back(id + ".OnDestroy"); }
};
struct Early : Recorder {};
struct Late : Recorder {};
ENGINE_REGISTER_COMPONENT(Recorder);
// Lower numbers run first; Recorder, registered without an order, falls between -10 and 10.
ENGINE_REGISTER_COMPONENT_ORDER(Early, -10);
ENGINE_REGISTER_COMPONENT_ORDER(Late, 10);

} // namespace

TEST(Lifecycle, FrameOrderWithPhysicsStepBeforeUpdate) {
    // With this frame time each frame holds one physics step, so FixedUpdate appears exactly once
    // per frame in the expected lists.
    testsupport::TestEngine eng(0.02f);
    Trace().clear();
    auto* o = CreateObject("a");
    o->AddComponent<Recorder>();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));  // creation inside the call
    Trace().clear();
    eng->Step(1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    Trace().clear();
    eng->Step(1);
    // The zero-delay call made in the previous Update fires in this frame, after Update.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.Timed", "r.LateUpdate"}));
}

TEST(Lifecycle, RuntimeInstanceStartsBeforeItsFirstFrame) {
    testsupport::TestEngine eng;
    Trace().clear();
    struct Spawner : Behaviour {
        bool done = false;
        void Update() override {
            if (done) return;
            // Without this flag every frame would spawn another Recorder and add its entries to
            // the trace.
            done = true;
            auto* r = CreateObject("spawned")->AddComponent<Recorder>();
            r->id = "s";
        }
    };
    CreateObject("spawner")->AddComponent<Spawner>();
    // The spawn happens in Update, after this frame's start phase, so the new component gets no
    // Start or Update until the next frame.
    eng->Step(1);
    // Awake/OnEnable ran inside AddComponent with the default id, before it was renamed.
    ASSERT_EQ(Trace().size(), 2u);
    Trace().clear();
    eng->Step(1);
    ASSERT_FALSE(Trace().empty());
    EXPECT_EQ(Trace().front(), "s.Start");
}

TEST(Lifecycle, ExecutionOrderAtSceneStart) {
    testsupport::TestEngine eng;
    Trace().clear();
    // The objects are listed in the reverse of their execution order, so running them in file
    // order would fail the test.
    nlohmann::json doc = {{"objects",
                           {{{"name", "A"}, {"components", {{{"type", "Late"}, {"fields", {{"id", "late"}}}}}}},
                            {{"name", "B"}, {"components", {{{"type", "Recorder"}, {"fields", {{"id", "mid"}}}}}}},
                            {{"name", "C"}, {"components", {{{"type", "Early"}, {"fields", {{"id", "early"}}}}}}}}}};
    // Awake and OnEnable run inside the load, before any Step, and as a pair for each component
    // rather than all the Awakes first.
    eng->scenes().LoadSceneFromJson(doc, "test", 5, LoadSceneMode::Single);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"early.Awake", "early.OnEnable", "mid.Awake", "mid.OnEnable",
                                                 "late.Awake", "late.OnEnable"}));
    Trace().clear();
    eng->Step(1);
    // Only the first three entries are compared, because the same Step goes on to log the
    // per-frame hooks. All three Starts must come before any of those.
    EXPECT_EQ(std::vector<std::string>(Trace().begin(), Trace().begin() + 3),
              (std::vector<std::string>{"early.Start", "mid.Start", "late.Start"}));
}

TEST(Lifecycle, DeferredDestroyAndRefLiveness) {
    testsupport::TestEngine eng;
    auto* parent = CreateObject("parent");
    auto* child = CreateObject("child");
    child->transform().SetParent(&parent->transform());
    auto* rec = child->AddComponent<Recorder>();
    Ref<SceneObject> pref(parent);
    Ref<Recorder> cref(rec);
    eng->Step(1);
    Trace().clear();
    // Only the parent is destroyed; the child and its Recorder must go with it. The Recorder gets
    // no further FixedUpdate, Update or LateUpdate in the coming frame, just its teardown hooks.
    Destroy(parent);
    EXPECT_TRUE(pref) << "destroy takes effect at the end of the frame";
    EXPECT_TRUE(cref);
    eng->Step(1);
    EXPECT_FALSE(pref);
    EXPECT_FALSE(cref);
    // The Update of the first Step left a timed call pending. Removing its entry keeps the check
    // on teardown alone, whether or not that call fired.
    std::erase(Trace(), "r.Timed");
    EXPECT_EQ(Trace(), (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));

    auto* late = CreateObject("late");
    Ref<SceneObject> lref(late);
    Destroy(late, 0.5f);
    // The two runs fall on either side of the 0.5 second delay: 0.4 is short of it, and 0.4 + 0.2
    // = 0.6 is past it.
    eng->RunFor(0.4f);
    EXPECT_TRUE(lref);
    eng->RunFor(0.2f);
    EXPECT_FALSE(lref);
}

TEST(Lifecycle, RefEmptyAfterSceneUnload) {
    testsupport::TestEngine eng;
    nlohmann::json doc = {{"objects", {{{"name", "Thing"}}}}};
    auto* scene = eng->scenes().LoadSceneFromJson(doc, "one", 3, LoadSceneMode::Single);
    Ref<SceneObject> ref(scene->Find("Thing"));
    ASSERT_TRUE(ref);
    // A Single load replaces the scene that owns the object. The Ref is empty as soon as the call
    // returns, with no Step in between.
    eng->scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "two", 4, LoadSceneMode::Single);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, InactiveObjectAwakesOnActivation) {
    testsupport::TestEngine eng;
    Trace().clear();
    auto* o = CreateObject("o");
    // This must come before AddComponent, which on an active object would run Awake and OnEnable
    // at once.
    o->SetActive(false);
    o->AddComponent<Recorder>();
    EXPECT_TRUE(Trace().empty());
    eng->Step(2);
    EXPECT_TRUE(Trace().empty()) << "no hooks while inactive";
    // The postponed Awake runs inside this call, followed by OnEnable, without waiting for a
    // frame.
    o->SetActive(true);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    o->SetActive(false);
    EXPECT_EQ(Trace().back(), "r.OnDisable");
}
