// Scene loads (single, additive, background), prefabs, Instantiate and bad content.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

namespace {

// Linker is a component with one field of each kind the tests need: two sorts of reference, two
// numbers and a list. The tests describe objects as JSON, load them as scenes or prefabs, and read
// the Linker fields back to see what was resolved, copied or refused. Scenes come in either
// through registered generators, whose loads need frames, or through LoadSceneFromJson, which
// returns the finished scene at once. Each test has its own engine, which must outlive the raw
// object pointers taken from it.
struct Linker : Behaviour {
    Ref<SceneObject> target;
    Ref<Linker> peer;
    int count = 0;
    float speed = 1;
    std::vector<int> ids;
    // The strings are the keys used under "fields" in the documents below, so renaming one here
    // means changing those documents and the expected log texts.
    void Fields(FieldVisitor& f) override {
        f("target", target);
        f("peer", peer);
        f("count", count);
        f("speed", speed);
        f("ids", ids);
    }
};
ENGINE_REGISTER_COMPONENT(Linker);

// The empty arrays as defaults let a plain object be written with its name alone.
json Obj(const std::string& name, json components = json::array(), json children = json::array()) {
    return {{"name", name}, {"components", components}, {"children", children}};
}

} // namespace

TEST(SceneLoad, SingleReplacesAdditiveAddsBackgroundTakesFrames) {
    testsupport::TestEngine eng;
    auto& scenes = eng->scenes();
    scenes.RegisterGenerated(40, "first", [] { return json{{"objects", {Obj("A")}}}; });
    scenes.RegisterGenerated(41, "second", [] { return json{{"objects", {Obj("B")}}}; });
    scenes.RegisterGenerated(42, "third", [] { return json{{"objects", {Obj("C")}}}; });
    std::vector<std::pair<int, LoadSceneMode>> loaded;
    // Records index and mode of every finished load, so the end of the test can check their order
    // and that none was reported twice.
    scenes.AddSceneLoaded([&](Scene& s, LoadSceneMode m) { loaded.emplace_back(s.buildIndex(), m); });

    scenes.LoadScene(40);
    EXPECT_EQ(scenes.GetSceneByBuildIndex(40), nullptr) << "a load finishes in the next frame";
    eng->Step(1);
    ASSERT_NE(scenes.GetSceneByBuildIndex(40), nullptr);
    EXPECT_EQ(scenes.activeSceneBuildIndex(), 40);

    scenes.LoadScene(41, LoadSceneMode::Additive);
    eng->Step(1);
    EXPECT_EQ(scenes.sceneCount(), 2);
    EXPECT_EQ(scenes.activeSceneBuildIndex(), 40) << "additive keeps the active scene";

    auto op = scenes.LoadSceneAsync(42, LoadSceneMode::Single);
    // After one frame the background load has made progress but is not done, unlike the plain
    // loads above, which needed only this one step.
    eng->Step(1);
    EXPECT_FALSE(op->isDone());
    EXPECT_GT(op->progress(), 0.f);
    EXPECT_NE(scenes.GetSceneByBuildIndex(40), nullptr) << "old scenes stay until activation";
    eng->Step(5);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(scenes.sceneCount(), 1);
    EXPECT_EQ(scenes.activeSceneBuildIndex(), 42);
    ASSERT_EQ(loaded.size(), 3u);
    // Entry 1 is the second load, and the listener must be told the mode it was asked for with.
    EXPECT_EQ(loaded[1], std::make_pair(41, LoadSceneMode::Additive));
}

TEST(SceneLoad, DontDestroyOnLoadSurvivesSingleLoad) {
    testsupport::TestEngine eng;
    auto& scenes = eng->scenes();
    scenes.LoadSceneFromJson({{"objects", {Obj("Keep"), Obj("Lose")}}}, "a", 50, LoadSceneMode::Single);
    // A Ref turns false once its object is destroyed, so both can still be asked after the load,
    // when a raw pointer to Lose would dangle.
    Ref<SceneObject> keep(scenes.activeScene().Find("Keep")), lose(scenes.activeScene().Find("Lose"));
    // Must come before the next load, which tears down whatever is left in the old scene.
    scenes.DontDestroyOnLoad(keep.get());
    scenes.LoadSceneFromJson({{"objects", json::array()}}, "b", 51, LoadSceneMode::Single);
    EXPECT_TRUE(keep);
    EXPECT_FALSE(lose);
}

TEST(SceneLoad, ReferencesByPathAndInstantiateRemapsInnerReferences) {
    testsupport::TestEngine eng;
    // Paths start at the root's own name, so "Car/Wheel" leads from the root down to its child,
    // and "Car" leads from the child back up. "Outside" names nothing in the prefab.
    json prefab = Obj("Car",
                      {{{"type", "Linker"}, {"fields", {{"target", "Car/Wheel"}, {"count", 3}, {"ids", {1, 2}}}}}},
                      {Obj("Wheel", {{{"type", "Linker"}, {"fields", {{"peer", "Car"}, {"target", "Outside"}}}}})});
    eng->scenes().LoadSceneFromJson({{"objects", {Obj("Outside")}}}, "s", 60, LoadSceneMode::Single);
    eng->resources().RegisterDocument("testcar", prefab);
    SceneObject* templ = eng->resources().Load("testcar");
    ASSERT_NE(templ, nullptr);
    auto* outside = eng->scenes().activeScene().Find("Outside");

    SceneObject* copy = Instantiate(*templ, Vec3(1, 2, 3), QuatIdentity());
    EXPECT_EQ(copy->name(), "Car(Clone)");
    EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));
    auto* root = copy->GetComponent<Linker>();
    auto* wheel = copy->Find("Wheel")->GetComponent<Linker>();
    ASSERT_TRUE(root && wheel);
    // Compared with the copy's own wheel: a reference copied as it stood would still point at the
    // template's wheel.
    EXPECT_EQ(root->target.get(), &wheel->gameObject()) << "inner reference points into the copy";
    EXPECT_EQ(wheel->peer.get(), root);
    EXPECT_EQ(root->count, 3);
    EXPECT_EQ(root->ids, (std::vector<int>{1, 2}));
    // The template's own reference to an object outside it did not resolve (templates stand alone);
    // a copy of an object with an outside reference keeps it.
    wheel->target = outside;
    // Only the wheel is copied this time, so its peer, the first copy's root, now lies outside the
    // copied tree just as the target does.
    SceneObject* copy2 = Instantiate(wheel->gameObject());
    EXPECT_EQ(copy2->GetComponent<Linker>()->target.get(), outside);
    EXPECT_EQ(copy2->GetComponent<Linker>()->peer.get(), root) << "outside the copied tree: unchanged";
}

TEST(SceneLoad, BadContentGivesClearErrorsNamingFileAndObject) {
    testsupport::TestEngine eng;
    LogCapture log;
    // Three faults in one object: an unknown type, text where a number belongs, and a path that
    // leads nowhere. The healthy child shows that loading goes on past them.
    json doc = {{"objects",
                 {Obj("Root",
                      {{{"type", "NoSuchType"}},
                       {{"type", "Linker"}, {"fields", {{"count", "three"}, {"target", "Nowhere/At/All"}}}}},
                      {Obj("Child")})}}};
    // The last argument is the source name that the messages begin with.
    auto* scene = eng->scenes().LoadSceneFromJson(doc, "bad", 70, LoadSceneMode::Single, "scenes/bad.json");
    ASSERT_NE(scene, nullptr) << "bad items are skipped, the rest loads";
    EXPECT_NE(scene->Find("Root/Child"), nullptr);
    const std::string text = log.Text();
    EXPECT_NE(text.find("scenes/bad.json: object \"Root\": unknown component type \"NoSuchType\""), std::string::npos) << text;
    EXPECT_NE(text.find("field \"count\" should be a whole number"), std::string::npos) << text;
    EXPECT_NE(text.find("reference path \"Nowhere/At/All\" matches no object"), std::string::npos) << text;
    // This Linker comes after the unknown type in the same list, so finding it shows that one bad
    // component does not end the list.
    auto* linker = scene->Find("Root")->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->count, 0) << "a wrong-typed field keeps its default";

    // Cleared so that the check below cannot be met by a message from the first document.
    log.Clear();
    // Without an "objects" array there is nothing to build, so the result is null and not an empty
    // scene.
    EXPECT_EQ(eng->scenes().LoadSceneFromJson({{"things", 1}}, "worse", 71, LoadSceneMode::Single, "scenes/worse.json"),
              nullptr);
    EXPECT_TRUE(log.Contains("scenes/worse.json: a scene file needs an \"objects\" array"));
    EXPECT_EQ(eng->resources().Load("no/such/prefab"), nullptr);
    EXPECT_EQ(eng->resources().Load("../etc/passwd"), nullptr);
}
