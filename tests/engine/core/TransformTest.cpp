// Transform conventions against worked numbers.
#include <gtest/gtest.h>

#include <functional>

#include "TestEngine.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {
// Pins down the transform rules with small poses whose results can be worked out by hand: axis
// directions, how a parent's pose combines with a child's, the range of angles read back, and
// which changes reach a watcher. Vectors are compared component by component within a tolerance,
// since rotations leave float rounding behind.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST(Transform, YawTurnsForwardIntoRightAndParentingComposes) {
    testsupport::TestEngine eng;
    auto* parent = CreateObject("parent");
    auto* child = CreateObject("child");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    ExpectNear(parent->transform().forward(), {1, 0, 0});
    // At rest forward is +Z and right is +X; the quarter turn that takes +Z to +X takes +X to -Z.
    ExpectNear(parent->transform().right(), {0, 0, -1});

    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and moves by 10 to (12, 0, 0).
    ExpectNear(child->transform().position(), {12, 0, 0});  // scale, then yaw, then offset
    ExpectNear(child->transform().eulerAngles(), {0, 90, 0});

    // Re-parenting with the world pose kept, then without.
    child->transform().SetParent(nullptr, true);
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    child->transform().SetParent(&parent->transform(), true);
    // The same steps undone: 12 - 10 leaves (2, 0, 0), turning back gives (0, 0, 2), and halving
    // gives (0, 0, 1).
    ExpectNear(child->transform().localPosition(), {0, 0, 1});
    EXPECT_EQ(parent->Find("child"), child);
    EXPECT_EQ(child->Path(), "parent/child");
}

TEST(Transform, LookAtAndEulerReadBackInRange) {
    testsupport::TestEngine eng;
    auto* o = CreateObject("o");
    // Looking along -X is a yaw of -90, which reads back as 270.
    o->transform().LookAt(Vec3(-5, 0, 0));
    ExpectNear(o->transform().eulerAngles(), {0, 270, 0});
    o->transform().SetEulerAngles({-10, -90, 0});
    ExpectNear(o->transform().eulerAngles(), {350, 270, 0});
    // A cycle is refused and leaves the hierarchy intact.
    auto* c = CreateObject("c");
    c->transform().SetParent(&o->transform());
    o->transform().SetParent(&c->transform());
    EXPECT_EQ(o->transform().parent(), nullptr);
}

// A watcher's flag is set by every change of the watched transform's own local pose
// or parent, not by its parent's moves, and a watcher that loses its watch is told so.
TEST(Transform, WatchedChangesSetTheFlagAndTheLossOfTheWatchToo) {
    testsupport::TestEngine eng;
    auto* parent = CreateObject("parent");
    auto* other = CreateObject("other");
    auto* child = CreateObject("child");
    Transform& t = child->transform();
    t.SetParent(&parent->transform(), false);
    bool changed = false;
    // The transform keeps this address, not a copy, so the flag must live until the watch is
    // replaced or ended.
    t.WatchChanges(&changed);
    EXPECT_EQ(t.changeFlag(), &changed);
    EXPECT_FALSE(changed);

    struct Change {
        const char* what;
        std::function<void()> apply;
        bool changes;
    };
    // The rows run in order on one hierarchy: the re-parent row makes "other" the parent, which
    // the rows after it rely on.
    const Change changes[] = {
        {"local position", [&] { t.SetLocalPosition({1, 2, 3}); }, true},
        {"local rotation", [&] { t.SetLocalRotation(QuatFromEuler({0, 30, 0})); }, true},
        {"local scale", [&] { t.SetLocalScale({2, 2, 2}); }, true},
        {"world position", [&] { t.SetPosition({4, 5, 6}); }, true},
        {"world rotation", [&] { t.SetRotation(QuatIdentity()); }, true},
        {"re-parent", [&] { t.SetParent(&other->transform()); }, true},
        {"same parent again", [&] { t.SetParent(&other->transform()); }, false},
        {"parent's move", [&] { other->transform().SetLocalPosition({7, 0, 0}); }, false},
        {"parent's scale", [&] { other->transform().SetLocalScale({3, 3, 3}); }, false},
        {"sibling order", [&] { t.SetSiblingIndex(0); }, false},
    };
    for (const Change& c : changes) {
        // Cleared before each row so that a flag left set by the previous one cannot pass for a
        // change.
        changed = false;
        c.apply();
        EXPECT_EQ(changed, c.changes) << c.what;
    }

    // A second watcher takes over; the first one's flag says it lost sight.
    bool second = false;
    changed = false;
    t.WatchChanges(&second);
    EXPECT_TRUE(changed);
    changed = false;
    t.SetLocalPosition({0, 0, 0});
    EXPECT_FALSE(changed);
    EXPECT_TRUE(second);
    second = false;
    // Passing null ends the watch and also sets the flag of the watcher that lost it. It leaves
    // the transform with no pointer to these locals when the test returns.
    t.WatchChanges(nullptr);
    EXPECT_TRUE(second);
    EXPECT_EQ(t.changeFlag(), nullptr);
    second = false;
    t.SetLocalPosition({1, 0, 0});
    EXPECT_FALSE(second);
}
