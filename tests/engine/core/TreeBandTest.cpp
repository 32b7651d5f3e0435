// Orders run tree by tree: the per-frame passes run the components whose orders lie in
// a tree band a group of object trees at a time, order by order within each group, while
// orders outside the band run before and after it as usual.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestEngine.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

struct Part : Behaviour {
    std::string id;
    std::function<void()> act;  // run once, from inside this part's FixedUpdate
    void FixedUpdate() override {
        Log().push_back(id);
        if (auto f = std::exchange(act, nullptr)) f();
    }
    void Update() override { Log().push_back(id + ".u"); }
    void LateUpdate() override { Log().push_back(id + ".l"); }
};
struct Before : Part {};
struct First : Part {};
struct Second : Part {};
struct After : Part {};
ENGINE_REGISTER_COMPONENT_ORDER(Before, 9000);
ENGINE_REGISTER_COMPONENT_ORDER(First, 9001);
ENGINE_REGISTER_COMPONENT_ORDER(Second, 9002);
ENGINE_REGISTER_COMPONENT_ORDER(After, 9003);
ENGINE_RUN_ORDERS_BY_TREE(9001, 9002, 1);
// The same parts in a band of two trees a group.
struct PairedFirst : Part {};
struct PairedSecond : Part {};
ENGINE_REGISTER_COMPONENT_ORDER(PairedFirst, 9101);
ENGINE_REGISTER_COMPONENT_ORDER(PairedSecond, 9102);
ENGINE_RUN_ORDERS_BY_TREE(9101, 9102, 2);

template <class T> T* Add(SceneObject* o, const std::string& id) {
    auto* p = o->AddComponent<T>();
    p->id = id;
    return p;
}

// Two trees "x" and "y", each a root with First and a child with Second, both with
// a Before and an After; the first tree's parts are made first.
struct Trees {
    SceneObject *x, *y;
    First *x1, *y1;
    Second *x2, *y2;
    Trees() {
        x = CreateObject("x");
        y = CreateObject("y");
        SceneObject* xc = CreateObject("xc");
        SceneObject* yc = CreateObject("yc");
        xc->transform().SetParent(&x->transform());
        yc->transform().SetParent(&y->transform());
        Add<After>(x, "xA");
        Add<After>(y, "yA");
        x1 = Add<First>(x, "x1");
        x2 = Add<Second>(xc, "x2");
        y1 = Add<First>(y, "y1");
        y2 = Add<Second>(yc, "y2");
        Add<Before>(yc, "yB");
        Add<Before>(xc, "xB");
    }
};

std::vector<std::string> FixedPass(testsupport::TestEngine& eng) {
    Log().clear();
    eng->Step(1);
    std::vector<std::string> fixed;
    for (const auto& s : Log())
        if (s.find('.') == std::string::npos) fixed.push_back(s);
    return fixed;
}

} // namespace

TEST(TreeBand, EachTreeRunsItsBandOrdersBeforeTheNextTree) {
    testsupport::TestEngine eng(0.02f);
    Trees t;
    eng->Step(1);
    Log().clear();
    eng->Step(1);
    // Outside the band, order then creation: yB was made before xB.
    EXPECT_EQ(Log(), (std::vector<std::string>{"yB", "xB", "x1", "x2", "y1", "y2", "xA", "yA",                  //
                                               "yB.u", "xB.u", "x1.u", "x2.u", "y1.u", "y2.u", "xA.u", "yA.u",  //
                                               "yB.l", "xB.l", "x1.l", "x2.l", "y1.l", "y2.l", "xA.l", "yA.l"}));
    // A band that overlaps one already there, or of no trees a group, is refused.
    const size_t bands = ComponentRegistry::Instance().treeBands().size();
    ComponentRegistry::Instance().AddTreeBand({9002, 9003, 1});
    ComponentRegistry::Instance().AddTreeBand({9500, 9501, 0});
    EXPECT_EQ(ComponentRegistry::Instance().treeBands().size(), bands);
}

TEST(TreeBand, GroupsOfTreesRunOrderByOrderWithinTheGroup) {
    testsupport::TestEngine eng(0.02f);
    // Three trees of a root and a child; the band groups two trees.
    for (const char* name : {"p", "q", "r"}) {
        SceneObject* root = CreateObject(name);
        SceneObject* child = CreateObject(std::string(name) + "c");
        child->transform().SetParent(&root->transform());
        Add<PairedSecond>(root, std::string(name) + "2");
        Add<PairedFirst>(child, std::string(name) + "1");
    }
    eng->Step(1);
    EXPECT_EQ(FixedPass(eng), (std::vector<std::string>{"p1", "q1", "p2", "q2", "r1", "r2"}));
}

TEST(TreeBand, ChangesMidPassAndNewParentsFollowTheTreeOrder) {
    struct Case {
        const char* name;
        std::function<void(Trees&)> before;  // done between frames, before the pass that acts
        std::function<Part*(Trees&)> actor;  // whose FixedUpdate acts
        std::function<void(Trees&)> act;
        std::vector<std::string> pass, next;
    };
    const std::vector<Case> cases = {
        // A part of the first tree switches off a later part of the second: it does not run.
        {"later part switched off", nullptr, [](Trees& t) -> Part* { return t.x1; },
         [](Trees& t) { t.y2->SetEnabled(false); }, {"yB", "xB", "x1", "x2", "y1", "xA", "yA"},
         {"yB", "xB", "x1", "x2", "y1", "xA", "yA"}},
        // ... or switches on one that was off: it runs in this very pass, in its tree's place.
        {"later part switched on", [](Trees& t) { t.y1->SetEnabled(false); },
         [](Trees& t) -> Part* { return t.x2; }, [](Trees& t) { t.y1->SetEnabled(true); },
         {"yB", "xB", "x1", "x2", "y1", "y2", "xA", "yA"}, {"yB", "xB", "x1", "x2", "y1", "y2", "xA", "yA"}},
        // An earlier part switched on mid-pass waits for the next pass.
        {"earlier part switched on", [](Trees& t) { t.x1->SetEnabled(false); },
         [](Trees& t) -> Part* { return t.y1; }, [](Trees& t) { t.x1->SetEnabled(true); },
         {"yB", "xB", "x2", "y1", "y2", "xA", "yA"}, {"yB", "xB", "x1", "x2", "y1", "y2", "xA", "yA"}},
        // A tree hung under another becomes part of it: from the next pass on, its parts run
        // in the joint tree's order.
        {"tree re-parented", nullptr, [](Trees& t) -> Part* { return t.x1; },
         [](Trees& t) { t.y->transform().SetParent(&t.x->transform()); },
         {"yB", "xB", "x1", "x2", "y1", "y2", "xA", "yA"}, {"yB", "xB", "x1", "y1", "x2", "y2", "xA", "yA"}},
    };
    for (const auto& c : cases) {
        testsupport::TestEngine eng(0.02f);
        Trees t;
        eng->Step(1);
        if (c.before) {
            c.before(t);
            eng->Step(1);
        }
        c.actor(t)->act = [&] { c.act(t); };
        EXPECT_EQ(FixedPass(eng), c.pass) << c.name;
        EXPECT_EQ(FixedPass(eng), c.next) << c.name << ", next frame";
    }
}
