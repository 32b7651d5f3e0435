// Destroying objects and components from inside hooks, parents with their
// children in one frame, and the engine's own shutdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;

namespace {

std::vector<std::string>& Trace() {
    static std::vector<std::string> t;
    return t;
}

// Records its teardown hooks and runs an optional action from a chosen hook.
struct Probe : Behaviour {
    std::string id = "p";
    std::function<void(Probe&)> onAwake, onStart, onUpdate, onDisable, onDestroy;
    void Awake() override {
        if (onAwake) onAwake(*this);
    }
    void Start() override {
        if (onStart) onStart(*this);
    }
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
    void OnDisable() override {
        Trace().push_back(id + ".OnDisable");
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        Trace().push_back(id + ".OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
};

Probe* Make(const std::string& id, SceneObject* parent = nullptr) {
    auto* o = CreateObject(id);
    if (parent) o->transform().SetParent(&parent->transform());
    auto* p = o->AddComponent<Probe>();
    p->id = id;
    return p;
}

size_t Count(const std::string& entry) { return size_t(std::count(Trace().begin(), Trace().end(), entry)); }

struct DestroysItselfInAwake : Behaviour {
    void Awake() override { Engine::Current().DestroyImmediate(&gameObject()); }
};

} // namespace

TEST(Destroy, ParentAndChildInOneFrameInEitherOrder) {
    // Each way of destroying both in one frame tears every object down exactly once.
    const std::vector<std::pair<const char*, std::function<void(SceneObject&, SceneObject&)>>> cases = {
        {"child then parent", [](SceneObject& p, SceneObject& c) { Destroy(c); Destroy(p); }},
        {"parent then child", [](SceneObject& p, SceneObject& c) { Destroy(p); Destroy(c); }},
        {"parent, then child at once", [](SceneObject& p, SceneObject& c) {
             Destroy(p);
             Engine::Current().DestroyImmediate(&c);
         }},
        {"grandchild then parent", [](SceneObject& p, SceneObject& c) {
             Destroy(c.transform().GetChild(0)->gameObject());
             Destroy(p);
         }},
    };
    for (auto& [name, destroy] : cases) {
        testsupport::TestEngine eng;
        Trace().clear();
        auto* parent = Make("parent");
        auto* child = Make("child", &parent->gameObject());
        Make("grandchild", &child->gameObject());
        Ref<SceneObject> pref(parent->gameObject()), cref(child->gameObject());
        eng->Step(1);
        destroy(parent->gameObject(), child->gameObject());
        eng->Step(2);
        EXPECT_FALSE(pref) << name;
        EXPECT_FALSE(cref) << name;
        for (const char* id : {"parent", "child", "grandchild"})
            EXPECT_EQ(Count(std::string(id) + ".OnDestroy"), 1u) << name << ": " << id;
        EXPECT_TRUE(eng->scenes().activeScene().objects().empty()) << name;
    }
}

TEST(Destroy, FromInsideTheComponentsOwnHooks) {
    // A component that destroys its own object at once from a hook leaves the engine whole.
    struct Case {
        const char* name;
        std::function<void(Probe&)> Probe::*hook;
    } cases[] = {
        {"Start", &Probe::onStart}, {"Update", &Probe::onUpdate}, {"OnDestroy", &Probe::onDestroy},
        {"OnDisable", &Probe::onDisable},
    };
    for (auto& c : cases) {
        testsupport::TestEngine eng;
        Trace().clear();
        auto* p = Make("p");
        Ref<SceneObject> ref(p->gameObject());
        p->*c.hook = [](Probe& self) { Engine::Current().DestroyImmediate(&self.gameObject()); };
        if (c.hook == &Probe::onDestroy || c.hook == &Probe::onDisable)
            p->onUpdate = [](Probe& self) { Destroy(self.gameObject()); };
        // Started in the same frame: the start phase goes on past the dead one.
        auto* other = Make("other");
        eng->Step(3);
        EXPECT_FALSE(ref) << c.name;
        EXPECT_TRUE(other->isActiveAndEnabled()) << c.name;
        EXPECT_EQ(Count("p.OnDestroy"), 1u) << c.name;
    }
    {
        testsupport::TestEngine eng;
        auto* o = CreateObject("awake");
        Ref<SceneObject> ref(o);
        o->AddComponent<DestroysItselfInAwake>();
        EXPECT_FALSE(ref);
        eng->Step(2);
    }
}

TEST(Destroy, TeardownHooksThatChangeTheirObject) {
    // OnDisable/OnDestroy that remove a sibling at once, or add a component, while their object goes.
    testsupport::TestEngine eng;
    Trace().clear();
    auto* a = Make("a");
    auto* b = a->gameObject().AddComponent<Probe>();
    b->id = "b";
    auto* c = a->gameObject().AddComponent<Probe>();
    c->id = "c";
    a->onDisable = [b](Probe&) { Engine::Current().DestroyImmediate(b); };
    c->onDestroy = [](Probe& self) {
        for (int i = 0; i < 3; ++i) self.gameObject().AddComponent<Probe>()->id = "late";
    };
    Ref<SceneObject> ref(a->gameObject());
    eng->Step(1);
    Destroy(a->gameObject());
    eng->Step(1);
    EXPECT_FALSE(ref);
    for (const char* id : {"a", "b", "c"}) EXPECT_EQ(Count(std::string(id) + ".OnDestroy"), 1u) << id;
    EXPECT_EQ(Count("late.OnDestroy"), 3u) << "components added during teardown are torn down too";
}

TEST(Destroy, EngineShutdownWithHooksThatUseTheScenes) {
    // OnDisable/OnDestroy that make an object (a common "leave something behind") run while
    // the engine ends: the scenes are still there for them.
    Trace().clear();
    {
        testsupport::TestEngine eng;
        auto* p = Make("spawner");
        p->onDestroy = [](Probe&) { CreateObject("left behind"); };
        eng->Step(1);
    }
    EXPECT_EQ(Count("spawner.OnDestroy"), 1u);
}
