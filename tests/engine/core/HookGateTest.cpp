// What decides whether a component's hooks run: its object's active-in-hierarchy answer,
// a kept flag rather than a walk up the parents (these tests walk the parents themselves
// after every kind of change to a tree, and check that the enable hooks follow), and the
// per-frame hooks a component's type leaves out, which the frame loop remembers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

namespace {

struct HierarchyProbe : Behaviour {
    int balance = 0;  // OnEnable minus OnDisable
    std::function<void(HierarchyProbe&)> onDisable, onDestroy;
    void OnEnable() override { ++balance; }
    void OnDisable() override {
        --balance;
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        if (onDestroy) onDestroy(*this);
    }
};
ENGINE_REGISTER_COMPONENT(HierarchyProbe);

bool WalkedActive(const SceneObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

void ExpectAgrees(const SceneObject& o, const std::string& step) {
    EXPECT_EQ(o.activeInHierarchy(), WalkedActive(o)) << step << ": \"" << o.Path() << "\"";
    // An awake component has had OnEnable exactly while it is active and enabled.
    for (auto* p : o.GetComponents<HierarchyProbe>()) {
        if (!p->awoken()) continue;
        EXPECT_EQ(p->balance, p->isActiveAndEnabled() ? 1 : 0) << step << ": \"" << o.Path() << "\"";
    }
}

// Every object of every scene, those being destroyed included.
void ExpectAllAgree(Engine& eng, const std::string& step) {
    std::vector<Scene*> scenes = eng.scenes().loadedScenes();
    if (std::find(scenes.begin(), scenes.end(), &eng.scenes().activeScene()) == scenes.end())
        scenes.push_back(&eng.scenes().activeScene());
    for (auto* s : scenes)
        for (auto& o : s->objects()) ExpectAgrees(*o, step);
}

void ExpectTreeAgrees(const SceneObject& root, const std::string& step) {
    ExpectAgrees(root, step);
    for (auto* c : root.transform().children()) ExpectTreeAgrees(c->gameObject(), step);
}

SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
    auto* o = CreateObject(name);
    if (parent) o->transform().SetParent(&parent->transform());
    o->AddComponent<HierarchyProbe>();
    return o;
}

} // namespace

TEST(ActiveInHierarchy, FollowsEveryChangeOfFlagsAndParents) {
    testsupport::TestEngine eng;
    // a > b > c, a > d; r is a second root.
    auto* a = Make("a");
    auto* b = Make("b", a);
    auto* c = Make("c", b);
    auto* d = Make("d", a);
    auto* r = Make("r");
    eng->Step(1);
    ExpectAllAgree(*eng, "built");

    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"root off", [&] { a->SetActive(false); }},
        {"middle off under an inactive root", [&] { b->SetActive(false); }},
        {"root on, middle stays off", [&] { a->SetActive(true); }},
        {"middle on", [&] { b->SetActive(true); }},
        {"same flag again", [&] { b->SetActive(true); }},
        {"subtree under an inactive root", [&] {
             r->SetActive(false);
             b->transform().SetParent(&r->transform());
         }},
        {"subtree back under an active parent", [&] { b->transform().SetParent(&a->transform()); }},
        {"inactive child under an inactive parent, then the parent on", [&] {
             c->SetActive(false);
             b->transform().SetParent(&r->transform());
             r->SetActive(true);
         }},
        {"child on under an active parent", [&] { c->SetActive(true); }},
        {"unparent from an inactive parent", [&] {
             r->SetActive(false);
             b->transform().SetParent(nullptr);
         }},
        {"refused move under its own descendant", [&] {
             b->transform().SetParent(&r->transform());
             LogCapture log;
             r->transform().SetParent(&c->transform());
             EXPECT_TRUE(log.Contains("own descendant"));
         }},
        {"deep subtree under an inactive leaf", [&] {
             b->transform().SetParent(nullptr);
             d->SetActive(false);
             b->transform().SetParent(&d->transform());
         }},
        {"reparented while not awake, then woken", [&] {
             d->SetActive(true);
             auto* late = CreateObject("late");
             late->SetActive(false);
             late->AddComponent<HierarchyProbe>();
             late->transform().SetParent(&c->transform());
             late->SetActive(true);
         }},
        {"a hook moves a grandchild out while its root goes off", [&] {
             b->GetComponent<HierarchyProbe>()->onDisable = [&](HierarchyProbe&) {
                 c->transform().SetParent(&r->transform());
                 r->SetActive(true);
             };
             a->SetActive(false);
             b->GetComponent<HierarchyProbe>()->onDisable = nullptr;
         }},
        {"parent destroyed after its child was moved out", [&] {
             a->SetActive(true);
             b->transform().SetParent(&r->transform());
             Destroy(a);
             eng->Step(1);
         }},
    };
    for (auto& [name, step] : steps) {
        step();
        ExpectAllAgree(*eng, name);
    }
    EXPECT_TRUE(c->activeInHierarchy()) << "c ends under r > b, all active";
    EXPECT_EQ(c->transform().Path(), "r/c");
}

TEST(ActiveInHierarchy, ChildOfAParentFreedBeforeItBecomesARootActiveByItsOwnFlag) {
    // The child's teardown frees its inactive parent at once; the child, still held by its
    // own teardown, is left a root for the rest of its hooks.
    testsupport::TestEngine eng;
    auto* parent = Make("parent");
    auto* child = Make("child", parent);
    eng->Step(1);
    parent->SetActive(false);
    bool checked = false;
    child->GetComponent<HierarchyProbe>()->onDestroy = [&](HierarchyProbe& p) {
        Engine::Current().DestroyImmediate(parent);
        SceneObject& self = p.gameObject();
        ASSERT_EQ(self.transform().parent(), nullptr);
        EXPECT_TRUE(self.activeInHierarchy());
        ExpectAllAgree(Engine::Current(), "inside the child's teardown");
        checked = true;
    };
    Destroy(child);
    eng->Step(1);
    EXPECT_TRUE(checked);
    ExpectAllAgree(*eng, "after the frame");
}

TEST(ActiveInHierarchy, CopiesAndJsonTreesStartWithTheRightAnswer) {
    testsupport::TestEngine eng;
    auto& res = eng->resources();
    // A prefab whose root is off, and one whose middle object is off.
    const json leaf = {{"name", "leaf"}, {"components", json::array({{{"type", "HierarchyProbe"}}})}};
    res.RegisterDocument("offRoot", {{"name", "offRoot"}, {"active", false}, {"children", json::array({leaf})}});
    res.RegisterDocument("offMiddle", {{"name", "offMiddle"},
                                       {"children", json::array({{{"name", "mid"},
                                                                  {"active", false},
                                                                  {"children", json::array({leaf})}}})}});
    auto* offRoot = Resources::Load("offRoot");
    auto* offMiddle = Resources::Load("offMiddle");
    ASSERT_TRUE(offRoot && offMiddle);
    ExpectTreeAgrees(*offRoot, "template with its root off");
    ExpectTreeAgrees(*offMiddle, "template with its middle off");
    EXPECT_FALSE(offMiddle->Find("mid/leaf")->activeInHierarchy());

    auto* holder = Make("holder");
    auto* inactiveHolder = Make("inactiveHolder");
    inactiveHolder->SetActive(false);
    auto* copyOffRoot = Instantiate(*offRoot);
    auto* copyOffMiddle = Instantiate(*offMiddle, &holder->transform());
    auto* copyUnderOff = Instantiate(*offMiddle, &inactiveHolder->transform());
    ExpectAllAgree(*eng, "instantiated");
    EXPECT_FALSE(copyOffRoot->Find("leaf")->activeInHierarchy());
    EXPECT_TRUE(copyUnderOff->activeSelf());
    EXPECT_FALSE(copyUnderOff->activeInHierarchy());

    // A scene file: an object switched off over a prefab's own active tree, and a plain
    // object switched off with a child.
    const json scene = {{"objects", json::array({
                                        {{"prefab", "offMiddle"}, {"name", "fromPrefab"}, {"active", false}},
                                        {{"name", "plain"}, {"active", false}, {"children", json::array({leaf})}},
                                    })}};
    Scene* loaded = eng->scenes().LoadSceneFromJson(scene, "json", 90, LoadSceneMode::Additive);
    ASSERT_NE(loaded, nullptr);
    ExpectAllAgree(*eng, "scene loaded");
    auto* fromPrefab = loaded->Find("fromPrefab");
    ASSERT_NE(fromPrefab, nullptr);
    EXPECT_FALSE(fromPrefab->activeInHierarchy());

    // Switched on, each copy wakes exactly the objects that the walk calls active.
    for (auto* o : {copyOffRoot, copyOffMiddle->Find("mid"), inactiveHolder, fromPrefab, loaded->Find("plain")})
        o->SetActive(true);
    eng->Step(1);
    ExpectAllAgree(*eng, "switched on");
    EXPECT_TRUE(copyOffRoot->Find("leaf")->GetComponent<HierarchyProbe>()->isActiveAndEnabled());
    EXPECT_TRUE(loaded->Find("plain/leaf")->GetComponent<HierarchyProbe>()->awoken());
    EXPECT_FALSE(fromPrefab->Find("mid/leaf")->activeInHierarchy()) << "its own middle object is still off";
}

namespace {
struct FixedOnly : Behaviour {
    int calls = 0;
    void FixedUpdate() override { ++calls; }
};
struct UpdateOnly : Behaviour {
    int calls = 0;
    void Update() override { ++calls; }
};
struct LateOnly : Behaviour {
    int calls = 0;
    void LateUpdate() override { ++calls; }
};
} // namespace

TEST(HookSkips, EachComponentGetsExactlyTheHooksItsTypeHas) {
    // One physics step a frame; the three kinds side by side on one object and alone on others.
    testsupport::TestEngine eng(0.02f);
    auto* mixed = CreateObject("mixed");
    auto* f = mixed->AddComponent<FixedOnly>();
    auto* u = mixed->AddComponent<UpdateOnly>();
    auto* l = mixed->AddComponent<LateOnly>();
    auto* f2 = CreateObject("f")->AddComponent<FixedOnly>();
    auto* u2 = CreateObject("u")->AddComponent<UpdateOnly>();
    auto* l2 = CreateObject("l")->AddComponent<LateOnly>();
    auto calls = [&] { return std::vector<int>{f->calls, u->calls, l->calls, f2->calls, u2->calls, l2->calls}; };
    eng->Step(4);
    EXPECT_EQ(calls(), std::vector<int>(6, 4));
    // Off for two frames, then on again: the hooks it has come back, the others stay away.
    mixed->SetActive(false);
    eng->Step(2);
    mixed->SetActive(true);
    eng->Step(3);
    EXPECT_EQ(calls(), (std::vector<int>{7, 7, 7, 9, 9, 9}));
}

namespace {
// Logs its FixedUpdate and, the first time, makes a change from inside it.
struct PassProbe : Behaviour {
    std::string id;
    std::vector<std::string>* log = nullptr;
    std::function<void()> act;
    void FixedUpdate() override {
        log->push_back(id);
        if (auto f = std::exchange(act, nullptr)) f();
    }
};
} // namespace

TEST(HookSkips, AChangeMidPassDecidesTheRestOfThatPass) {
    // a, b and c run in that order. From inside a's hook, a change to b (or to something
    // else) decides at once whether b runs later in the same pass, and in the next ones.
    struct Case {
        const char* name;
        bool bOffBefore;  // b started, then switched off before the frame
        std::function<void(PassProbe& b, SceneObject& other)> act;
        std::vector<std::string> pass, next;
        bool firstFreedBefore = false;  // the hookless first object freed at once the frame before
    };
    const std::vector<std::string> all = {"a", "b", "c"}, noB = {"a", "c"};
    const std::vector<Case> cases = {
        {"b switched off", false, [](PassProbe& b, SceneObject&) { b.SetEnabled(false); }, noB, noB},
        {"b switched on", true, [](PassProbe& b, SceneObject&) { b.SetEnabled(true); }, all, all},
        {"b's object deactivated", false, [](PassProbe& b, SceneObject&) { b.gameObject().SetActive(false); }, noB, noB},
        {"b destroyed at the frame's end", false, [](PassProbe& b, SceneObject&) { Destroy(&b); }, noB, noB},
        {"b's object freed at once", false,
         [](PassProbe& b, SceneObject&) { Engine::Current().DestroyImmediate(&b.gameObject()); }, noB, noB},
        {"another object switched off", false, [](PassProbe&, SceneObject& other) { other.SetActive(false); }, all, all},
        // d takes b's freed place (when pooled); it starts at the next frame like any new component.
        {"b freed at once, then d made", false,
         [](PassProbe& b, SceneObject& other) {
             auto* log = b.log;
             Engine::Current().DestroyImmediate(&b);
             auto* d = other.AddComponent<PassProbe>();
             d->id = "d";
             d->log = log;
         },
         noB, {"a", "c", "d"}},
        {"another object switched off after an earlier one was freed", false,
         [](PassProbe&, SceneObject& other) { other.SetActive(false); }, all, all, true},
        // Made mid-pass, d starts at the next frame and runs from then on.
        {"d added", false,
         [](PassProbe& b, SceneObject& other) {
             auto* d = other.AddComponent<PassProbe>();
             d->id = "d";
             d->log = b.log;
         },
         all, {"a", "b", "c", "d"}},
    };
    for (const auto& c : cases) {
        testsupport::TestEngine eng(0.02f);
        std::vector<std::string> log;
        // Ahead of the probes in the frame's order, a component without FixedUpdate: the
        // pass's list and the engine's list of every component then differ by one.
        SceneObject* first = CreateObject("first");
        first->AddComponent<UpdateOnly>();
        PassProbe* probes[3];
        for (int i = 0; i < 3; ++i) {
            probes[i] = CreateObject(std::string(1, char('a' + i)))->AddComponent<PassProbe>();
            probes[i]->id = std::string(1, char('a' + i));
            probes[i]->log = &log;
        }
        SceneObject* other = CreateObject("other");
        eng->Step(1);
        if (c.bOffBefore) {
            probes[1]->SetEnabled(false);
            eng->Step(1);
        }
        if (c.firstFreedBefore) {
            Engine::Current().DestroyImmediate(first);
            eng->Step(1);
        }
        PassProbe& b = *probes[1];
        probes[0]->act = [&] { c.act(b, *other); };
        log.clear();
        eng->Step(1);
        EXPECT_EQ(log, c.pass) << c.name;
        log.clear();
        eng->Step(1);
        EXPECT_EQ(log, c.next) << c.name << ", next frame";
    }
}

TEST(HookSkips, APlaceFreedAtOnceAndTakenByANewComponentRunsItOnce) {
    // An object freed between frames leaves its entry in the frame's list until the frame
    // ends; a component made next takes the freed place, and must run once, as itself.
    testsupport::TestEngine eng(0.02f);
    SceneObject* old = CreateObject("old");
    old->AddComponent<UpdateOnly>();
    eng->Step(1);
    Engine::Current().DestroyImmediate(old);
    auto* fresh = CreateObject("fresh")->AddComponent<UpdateOnly>();
    eng->Step(3);
    EXPECT_EQ(fresh->calls, 3);
}

namespace {
// Registered types are called through their own hook functions, others (and a private hook)
// virtually: either way each component must reach its own type's override.
struct HookBase : Behaviour {
    std::vector<std::string> ran;
    void FixedUpdate() override { ran.push_back("base fixed"); }
    void Update() override { ran.push_back("base update"); }
};
struct HookDerived : HookBase {
    void Update() override { ran.push_back("derived update"); }
};
// Not registered: the functions of its registered base must not run in its place.
struct HookUnregistered : HookDerived {
    void FixedUpdate() override { ran.push_back("unregistered fixed"); }
    void LateUpdate() override { ran.push_back("unregistered late"); }
};
class HookPrivate : public Behaviour {
public:
    std::vector<std::string> ran;

private:
    void LateUpdate() override { ran.push_back("private late"); }
};
ENGINE_REGISTER_COMPONENT(HookBase);
ENGINE_REGISTER_COMPONENT(HookDerived);
ENGINE_REGISTER_COMPONENT(HookPrivate);
} // namespace

TEST(HookSkips, EachComponentRunsItsOwnTypesOverride) {
    testsupport::TestEngine eng(0.02f);
    auto* o = CreateObject("o");
    auto* base = o->AddComponent<HookBase>();
    auto* derived = o->AddComponent<HookDerived>();
    auto* unregistered = o->AddComponent<HookUnregistered>();
    auto* hidden = o->AddComponent<HookPrivate>();
    eng->Step(2);
    using Ran = std::vector<std::string>;
    EXPECT_EQ(base->ran, (Ran{"base fixed", "base update", "base fixed", "base update"}));
    EXPECT_EQ(derived->ran, (Ran{"base fixed", "derived update", "base fixed", "derived update"}));
    EXPECT_EQ(unregistered->ran, (Ran{"unregistered fixed", "derived update", "unregistered late", "unregistered fixed",
                                      "derived update", "unregistered late"}));
    EXPECT_EQ(hidden->ran, (Ran{"private late", "private late"}));
}
