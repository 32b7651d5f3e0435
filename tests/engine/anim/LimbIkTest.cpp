#include "engine/anim/LimbIk.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::LimbGoal;
using engine::LimbPose;
using engine::Quat;
using engine::Vec3;

namespace {

void ExpectNear(const Vec3& got, const Vec3& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// A straight arm of two 1 m bones lying along +x from the origin.
const LimbPose kStraightArm{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};

struct LimbCase {
    const char* name;
    LimbGoal goal;
    Vec3 mid;
    Vec3 end;
};

} // namespace

TEST(LimbIkTest, TwoBoneLimbReachesWithHandWorkedJoints) {
    const float h = std::sqrt(0.5f);  // 45 degrees
    const LimbCase cases[] = {
        // Target at sqrt(2) along z: the elbow angle is 90 degrees, the shoulder turns 45 towards the goal.
        {"bend up", {{0, 0, std::sqrt(2.f)}, 1.f, true, {0, 5, 0}, 1.f}, {0, h, h}, {0, 0, std::sqrt(2.f)}},
        {"bend down", {{0, 0, std::sqrt(2.f)}, 1.f, true, {0, -5, 0}, 1.f}, {0, -h, h}, {0, 0, std::sqrt(2.f)}},
        // Out of reach: stretched straight towards the target.
        {"out of reach", {{0, 0, 5}, 1.f, true, {0, 1, 0}, 1.f}, {0, 0, 1}, {0, 0, 2}},
        // Weight 0 keeps the limb as it is.
        {"weight zero", {{0, 3, 0}, 0.f, true, {0, 0, 9}, 1.f}, {1, 0, 0}, {2, 0, 0}},
        // Half weight aims at the middle between (2,0,0) and (0,2,0): (1,1,0), at sqrt(2).
        {"half weight", {{0, 2, 0}, 0.5f, true, {0, 0, 5}, 1.f}, {0.5f, 0.5f, h}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        LimbPose out = engine::SolveTwoBone(kStraightArm, c.goal);
        ExpectNear(out.root, {0, 0, 0}, c.name);
        ExpectNear(out.end, c.end, c.name);
        ExpectNear(out.mid, c.mid, c.name);
        EXPECT_NEAR(glm::length(out.mid - out.root), 1.f, 1e-4f) << c.name;
        EXPECT_NEAR(glm::length(out.end - out.mid), 1.f, 1e-4f) << c.name;
    }
}

TEST(LimbIkTest, BendGoalPicksTheElbowSideAndWeightZeroKeepsTheCurrentOne) {
    // A bent arm with its elbow up at (0.5, 0.5, 0) and hand at (1, 0, 0) (bones sqrt(0.5)).
    const LimbPose bent{{0, 0, 0}, {0.5f, 0.5f, 0}, {1, 0, 0}};
    LimbGoal goal{{1, 0, 0}, 1.f, true, {0.5f, 0, -3}, 1.f};
    LimbPose toBack = engine::SolveTwoBone(bent, goal);
    ExpectNear(toBack.mid, {0.5f, 0, -0.5f}, "elbow towards -z goal");
    goal.bendWeight = 0.f;
    LimbPose kept = engine::SolveTwoBone(bent, goal);
    ExpectNear(kept.mid, {0.5f, 0.5f, 0}, "bend weight 0 keeps elbow up");
}

TEST(LimbIkTest, TargetOnTheRootAndRepeatedSolvesAreStable) {
    // Bones 1 m and 0.5 m: the hand cannot come nearer than 0.5 m to the shoulder.
    const LimbPose uneven{{0, 0, 0}, {1, 0, 0}, {1.5f, 0, 0}};
    LimbPose out = engine::SolveTwoBone(uneven, {{0, 0, 0}, 1.f, false, {}, 1.f});
    EXPECT_NEAR(glm::length(out.end - out.root), 0.5f, 1e-4f);
    EXPECT_TRUE(std::isfinite(out.mid.x) && std::isfinite(out.mid.y) && std::isfinite(out.mid.z));
    // Solving the solved pose again changes nothing.
    LimbGoal goal{{0, 0, std::sqrt(2.f)}, 1.f, true, {0, 5, 0}, 1.f};
    LimbPose once = engine::SolveTwoBone(kStraightArm, goal);
    LimbPose twice = engine::SolveTwoBone(once, goal);
    ExpectNear(twice.mid, once.mid, "mid");
    ExpectNear(twice.end, once.end, "end");
}

TEST(LimbIkTest, LookAtTurnsTheFacingByWeightAndLimit) {
    const Quat ident = engine::QuatIdentity();
    struct {
        const char* name;
        float weight, limit;
        Vec3 facing;
    } cases[] = {
        {"full", 1.f, 180.f, {1, 0, 0}},
        {"half", 0.5f, 180.f, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
        {"limited to 45", 1.f, 45.f, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
        {"weight zero", 0.f, 180.f, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        Quat q = engine::SolveLookAt({0, 1, 0}, ident, {5, 1, 0}, c.weight, c.limit);
        ExpectNear(q * Vec3(0, 0, 1), c.facing, c.name);
    }
}
