// Scene loads and unloads meeting the lifecycle of the objects in them: starts after
// a single load, objects already marked for destroy, routines, survivors of loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

namespace {

std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

size_t Count(const std::string& entry) { return size_t(std::count(Trace().begin(), Trace().end(), entry)); }

// Traces its hooks under its object's name.
struct Tracer : Behaviour {
    void Awake() override { Trace().push_back(gameObject().name() + ".Awake"); }
    void Start() override { Trace().push_back(gameObject().name() + ".Start"); }
    void Update() override { Trace().push_back(gameObject().name() + ".Update"); }
    void OnDestroy() override { Trace().push_back(gameObject().name() + ".OnDestroy"); }
};
ENGINE_REGISTER_COMPONENT(Tracer);

// Makes more objects from its Awake: a sibling component and a prefab copy.
struct Spawner : Behaviour {
    void Awake() override {
        gameObject().AddComponent<Tracer>();
        Instantiate(*Resources::Load("lifecycle/spawned"));
    }
};
ENGINE_REGISTER_COMPONENT(Spawner);

json SceneDoc(std::vector<std::string> names, const char* type = "Tracer") {
    json objects = json::array();
    for (auto& n : names) objects.push_back({{"name", n}, {"components", {{{"type", type}}}}});
    return {{"objects", objects}};
}

} // namespace

TEST(SceneLifecycle, SingleLoadsStartTheNewSceneAfterTheOldOneStarted) {
    // A started scene replaced by a single load, here twice in one frame: the last one
    // stays; the first is made, torn down, and never started.
    testsupport::TestEngine eng;
    auto& scenes = eng->scenes();
    scenes.RegisterGenerated(80, "old", [] { return SceneDoc({"O1", "O2", "O3", "O4"}); });
    scenes.RegisterGenerated(81, "passing", [] { return SceneDoc({"P"}); });
    scenes.RegisterGenerated(82, "new", [] { return SceneDoc({"N1", "N2"}); });
    std::vector<int> loaded;
    scenes.AddSceneLoaded([&](engine::Scene& s, LoadSceneMode) { loaded.push_back(s.buildIndex()); });
    scenes.LoadScene(80);
    eng->Step(2);
    Trace().clear();
    scenes.LoadScene(81);
    scenes.LoadScene(82);
    eng->Step(1);
    EXPECT_EQ(loaded, (std::vector<int>{80, 81, 82}));
    EXPECT_EQ(scenes.activeSceneBuildIndex(), 82);
    EXPECT_EQ(scenes.sceneCount(), 1);
    EXPECT_EQ(Count("O1.OnDestroy"), 1u);
    EXPECT_EQ(Count("P.Awake"), 1u);
    EXPECT_EQ(Count("P.OnDestroy"), 1u);
    EXPECT_EQ(Count("P.Start"), 0u);
    EXPECT_EQ(Count("N1.Start"), 1u);
    EXPECT_EQ(Count("N2.Update"), 1u);
}

TEST(SceneLifecycle, UnloadTearsDownObjectsAlreadyMarkedForDestroy) {
    // A click that destroys a panel and loads the next scene: the load comes first in the
    // frame, and the panel still gets its OnDestroy.
    testsupport::TestEngine eng;
    auto& scenes = eng->scenes();
    scenes.LoadSceneFromJson(SceneDoc({"Panel", "Other"}), "menu", 83, LoadSceneMode::Single);
    eng->Step(1);
    Trace().clear();
    Destroy(scenes.activeScene().Find("Panel"));
    scenes.LoadSceneFromJson(SceneDoc({}), "next", 84, LoadSceneMode::Single);
    EXPECT_EQ(Count("Panel.OnDestroy"), 1u);
    EXPECT_EQ(Count("Other.OnDestroy"), 1u);
    eng->Step(1);
    EXPECT_EQ(Count("Panel.OnDestroy"), 1u);
}

TEST(SceneLifecycle, AwakeDuringALoadAddsComponentsAndInstantiates) {
    testsupport::TestEngine eng;
    eng->resources().RegisterDocument("lifecycle/spawned",
                                      {{"name", "Spawned"}, {"components", {{{"type", "Tracer"}}}}});
    auto* scene = eng->scenes().LoadSceneFromJson(SceneDoc({"S"}, "Spawner"), "spawning", 85, LoadSceneMode::Single);
    ASSERT_NE(scene, nullptr);
    EXPECT_NE(scene->Find("Spawned(Clone)"), nullptr) << "the copy goes into the scene being loaded";
    EXPECT_EQ(Count("S.Awake"), 1u);
    EXPECT_EQ(Count("Spawned(Clone).Awake"), 1u);
    eng->Step(1);
    EXPECT_EQ(Count("S.Start"), 1u);
    EXPECT_EQ(Count("Spawned(Clone).Start"), 1u);
}

TEST(SceneLifecycle, SurvivorsOfTwoLoadsAndAHeldBackgroundLoad) {
    testsupport::TestEngine eng;
    auto& scenes = eng->scenes();
    scenes.RegisterGenerated(86, "a", [] { return SceneDoc({"Keeper", "A"}); });
    scenes.RegisterGenerated(87, "b", [] { return SceneDoc({"B"}); });
    scenes.RegisterGenerated(88, "c", [] { return SceneDoc({"C"}); });
    scenes.LoadSceneNow(86);
    Ref<SceneObject> keeper(scenes.activeScene().Find("Keeper"));
    scenes.DontDestroyOnLoad(keeper.get());
    scenes.LoadScene(87);
    eng->Step(2);
    auto op = scenes.LoadSceneAsync(88);
    op->allowSceneActivation = false;
    eng->Step(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(scenes.activeSceneBuildIndex(), 87);
    op->allowSceneActivation = true;
    Trace().clear();
    eng->Step(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scenes.activeSceneBuildIndex(), 88);
    EXPECT_EQ(scenes.sceneCount(), 1);
    ASSERT_TRUE(keeper);
    EXPECT_EQ(Count("Keeper.Update"), 1u) << "the survivor goes on running";
    EXPECT_EQ(Count("B.OnDestroy"), 1u);
    EXPECT_EQ(scenes.activeScene().Find("Keeper"), nullptr);
}

TEST(SceneLifecycle, RoutinesOfAnUnloadedSceneStop) {
    // Routines, one awaiting a nested one, whose scene goes while they wait or while they run.
    testsupport::TestEngine eng(0.1f);
    auto& scenes = eng->scenes();
    scenes.LoadSceneFromJson(SceneDoc({"R"}), "r", 89, LoadSceneMode::Single);
    auto* host = scenes.activeScene().Find("R")->GetComponent<Tracer>();
    int after = 0;
    auto inner = [](int& n) -> Routine {
        co_await Seconds(0.15f);
        ++n;
    };
    host->StartRoutine([](int& n, decltype(inner) sub) -> Routine {
        co_await sub(n);
        ++n;
    }(after, inner));
    host->StartRoutine([](int& n) -> Routine {
        co_await NextFrame{};
        Engine::Current().scenes().LoadSceneFromJson(SceneDoc({}), "next", 90, LoadSceneMode::Single);
        ++n;  // the rest of this stretch still runs
        co_await NextFrame{};
        n += 100;
    }(after));
    eng->Step(5);
    EXPECT_EQ(after, 1);
}
