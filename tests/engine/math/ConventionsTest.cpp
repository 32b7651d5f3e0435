// The axis and Euler conventions every system relies on, against worked numbers.
#include <gtest/gtest.h>

#include "engine/math/Mathf.h"
#include "engine/math/Vec.h"

namespace {

using engine::Quat;
using engine::QuatFromEuler;
using engine::EulerFromQuat;
using engine::Vec3;
namespace mathf = engine::mathf;

void ExpectVec(const Vec3& actual, const Vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol) << "y=" << actual.y << " z=" << actual.z;
    EXPECT_NEAR(actual.y, expected.y, tol) << "x=" << actual.x << " z=" << actual.z;
    EXPECT_NEAR(actual.z, expected.z, tol) << "x=" << actual.x << " y=" << actual.y;
}

void ExpectAngles(const Vec3& actual, const Vec3& expected, float tol = 2e-3f) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(mathf::DeltaAngle(expected[i], actual[i]), 0.f, tol)
            << "axis " << i << ": got " << actual[i] << ", expected " << expected[i];
    }
}

TEST(Conventions, EulerAxesAndCompositionOrder) {
    const Vec3 fwd(0, 0, 1), right(1, 0, 0);
    ExpectVec(QuatFromEuler({0, 90, 0}) * fwd, {1, 0, 0});   // +90 yaw turns +z into +x
    ExpectVec(QuatFromEuler({90, 0, 0}) * fwd, {0, -1, 0});  // +90 pitch tips the nose down
    ExpectVec(QuatFromEuler({0, 0, 90}) * right, {0, 1, 0}); // +90 roll lifts +x to +y
    // R = Ry * Rx * Rz: pitch applies in the yawed frame, roll innermost.
    ExpectVec(QuatFromEuler({30, 90, 0}) * fwd, {0.8660254f, -0.5f, 0});
    ExpectVec(QuatFromEuler({0, 90, 90}) * right, {0, 1, 0});
    ExpectVec(engine::LookRotation({1, 0, 0}) * fwd, {1, 0, 0});
    ExpectVec(engine::LookRotation({1, 0, 0}) * Vec3(0, 1, 0), {0, 1, 0});
    ExpectVec(engine::FromToRotation(fwd, right) * fwd, right);
    ExpectVec(engine::FromToRotation(fwd, -fwd) * fwd, -fwd);
    ExpectVec(engine::AngleAxis(90, {0, 2, 0}) * fwd, right);
}

TEST(Conventions, EulerReadBackIsNormalisedAndRoundTrips) {
    struct Case { Vec3 in, out; } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{350, 45, 200}, {350, 45, 200}},
        {{80, 300, 5}, {80, 300, 5}},
        {{300, 170, 359}, {300, 170, 359}},
        {{-30, 400, -90}, {330, 40, 270}},   // out-of-range input comes back in [0, 360)
        {{120, 0, 0}, {60, 180, 180}},       // pitch beyond 90 is the same rotation flipped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.in.x << "," << c.in.y << "," << c.in.z);
        const Vec3 e = EulerFromQuat(QuatFromEuler(c.in));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
        }
        ExpectAngles(e, c.out);
    }
}

TEST(Conventions, EulerNearAndAtGimbalLockStillDescribesTheRotation) {
    // Pitched (nearly) straight up or down, yaw and roll blur into one another; the
    // angles read back must still give the same rotation.
    for (Vec3 in : {Vec3(90, 30, 0), Vec3(90, 30, 40), Vec3(270, 200, 10), Vec3(89.75f, 30, 40),
                    Vec3(89.99f, 30, 40), Vec3(270.1f, 200, 10)}) {
        SCOPED_TRACE(testing::Message() << "euler " << in.x << "," << in.y << "," << in.z);
        const Quat q = QuatFromEuler(in);
        const Vec3 e = EulerFromQuat(q);
        EXPECT_NEAR(mathf::DeltaAngle(in.x, e.x), 0, 1e-3f);
        const Quat back = QuatFromEuler(e);
        for (Vec3 v : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) ExpectVec(back * v, q * v, 1e-5f);
    }
}

TEST(Conventions, SignedAngleMatchesYaw) {
    const Vec3 fwd(0, 0, 1), up(0, 1, 0);
    for (float yaw : {-170.f, -90.f, -1.f, 0.f, 45.f, 90.f, 179.f}) {
        const Vec3 turned = QuatFromEuler({0, yaw, 0}) * fwd;
        EXPECT_NEAR(mathf::SignedAngle(fwd, turned, up), yaw, 1e-3f) << yaw;
        EXPECT_NEAR(mathf::DeltaAngle(0, EulerFromQuat(QuatFromEuler({0, yaw, 0})).y), yaw, 1e-3f) << yaw;
    }
}

} // namespace
