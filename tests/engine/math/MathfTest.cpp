/*
 * Checks the scalar, angle and vector helpers of engine::mathf against worked numbers, mostly in
 * tables of inputs and expected results. The tables lean on the inputs where a plain formula
 * breaks: crossed bounds, exact halves, angles across 0 and 180, zero-length vectors, NaN,
 * infinity and overflow. The helpers are stateless except SmoothDamp, which keeps its velocity in
 * a variable of the caller. Its tests therefore run many steps in a row and check each one, not
 * just the final value.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

namespace {

using engine::Vec2;
using engine::Vec3;
namespace mathf = engine::mathf;
// NaN makes ordered comparisons false, so a helper must deal with it on purpose or it slips
// through the range checks.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// With bounds 10..0 the inputs 5, -5 and 15 all give 10, the lower bound argument. NaN also ends
// up at the lower bound instead of being passed on.
TEST(Mathf, ClampLowerBoundWinsWhenBoundsCross) {
    struct Case { float v, lo, hi, expected; } cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10},
        {5, 10, 0, 10}, {-5, 10, 0, 10}, {15, 10, 0, 10},  // crossed: always lo
        {kNaN, 0, 1, 0},
    };
    for (auto c : cases) EXPECT_EQ(mathf::Clamp(c.v, c.lo, c.hi), c.expected) << c.v << " in " << c.lo << ".." << c.hi;
    EXPECT_EQ(mathf::Clamp(7, 10, 0), 10);
    EXPECT_EQ(mathf::Clamp(-3, 0, 5), 0);
    EXPECT_EQ(mathf::Clamp01(1.5f), 1.f);
    EXPECT_EQ(mathf::Clamp01(-0.5f), 0.f);
}

// 0.49999997 is the float just below one half: adding 0.5 in float rounds to 1, so floor(x + 0.5)
// would wrongly give 1. At 8388609, which is 2^23 + 1, floats have no fraction bits left and the
// value must come back untouched.
TEST(Mathf, RoundHalfToEven) {
    struct Case { float v, expected; } cases[] = {
        {0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2},
        {0.49999997f, 0}, {2.6f, 3}, {-2.6f, -3}, {2.4f, 2}, {8388609.f, 8388609.f}, {1e9f, 1e9f},
    };
    for (auto c : cases) {
        EXPECT_EQ(mathf::RoundHalfEven(c.v), c.expected) << c.v;
        EXPECT_EQ(mathf::RoundToInt(c.v), int(c.expected)) << c.v;
    }
    // Converting a float outside the int range is undefined in C++, so RoundToInt has to saturate
    // before it casts; NaN becomes 0.
    EXPECT_EQ(mathf::RoundToInt(3e9f), INT_MAX);
    EXPECT_EQ(mathf::RoundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(mathf::RoundToInt(kNaN), 0);
}

// DeltaAngle gives the shortest signed turn in (-180, 180]. Exactly half a turn is reported as
// +180 whichever way it is asked, so 0 to -180 gives 180.
TEST(Mathf, AngleArithmetic) {
    struct Delta { float from, to, expected; } deltas[] = {
        {359, 1, 2}, {1, 359, -2}, {0, 180, 180}, {180, 0, 180}, {0, -180, 180},
        {10, 370, 0}, {0, 540, 180}, {-720, 90, 90}, {90, -90, 180}, {45, 30, -15},
    };
    for (auto d : deltas) EXPECT_NEAR(mathf::DeltaAngle(d.from, d.to), d.expected, 1e-4f) << d.from << " to " << d.to;

    // Repeat wraps into [0, length) for negative input too, where fmod would return -1. PingPong
    // with length 2 has a period of 4: 3 is on the way back at 4 - 3 = 1, and 5 is 1 in the next
    // period.
    EXPECT_FLOAT_EQ(mathf::Repeat(-1, 360), 359);
    EXPECT_FLOAT_EQ(mathf::Repeat(725, 360), 5);
    EXPECT_FLOAT_EQ(mathf::PingPong(1.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(mathf::PingPong(5, 2), 1);

    EXPECT_NEAR(mathf::DeltaAngle(0, mathf::LerpAngle(350, 10, 0.5f)), 0, 1e-4f);  // through 0, not 180
    // The short way from 10 to 350 is -20, and a quarter of it is -5, giving 5. The next line
    // shows that t is clamped to 1.
    EXPECT_FLOAT_EQ(mathf::LerpAngle(10, 350, 0.25f), 5);
    EXPECT_FLOAT_EQ(mathf::LerpAngle(0, 90, 2), 90);
    // From 350 to 10 is a turn of +20, so a step of 5 reaches 355. A step longer than the gap
    // lands on the target and does not pass it.
    EXPECT_FLOAT_EQ(mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(mathf::MoveTowardsAngle(350, 10, 50), 10);
    EXPECT_FLOAT_EQ(mathf::MoveTowardsAngle(10, 350, 5), 5);

    // The arguments are y first and then x, as in std::atan2, with the result in degrees.
    EXPECT_FLOAT_EQ(mathf::Atan2Deg(1, 0), 90);
    EXPECT_FLOAT_EQ(mathf::Atan2Deg(0, -1), 180);
    EXPECT_FLOAT_EQ(mathf::Atan2Deg(-1, -1), -135);
}

// A zero vector has no direction, so its angle to anything is defined as 0 and not NaN.
TEST(Mathf, AngleBetweenVectors) {
    struct Case { Vec3 a, b; float expected; } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 90}, {{1, 0, 0}, {-2, 0, 0}, 180}, {{1, 0, 0}, {1, 1, 0}, 45},
        {{0, 0, 0}, {1, 0, 0}, 0}, {{1, 0, 0}, {0, 0, 0}, 0},
        {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057295779f},  // nearly parallel: acos in float would say 0
    };
    for (const auto& c : cases) EXPECT_NEAR(mathf::Angle(c.a, c.b), c.expected, c.expected * 1e-4f + 1e-6f);
    EXPECT_NEAR(mathf::Angle(Vec2(1, 0), Vec2(-1, 1)), 135, 1e-4f);
    EXPECT_EQ(mathf::Angle(Vec2(0, 0), Vec2(-1, 1)), 0);
    // The sign is taken about the third argument. Turning +z to +x about +y is positive, the same
    // sense as a positive yaw.
    EXPECT_FLOAT_EQ(mathf::SignedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90);
    EXPECT_FLOAT_EQ(mathf::SignedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90);
}

// Vectors too short to have a reliable direction, and those with NaN or infinity, become zero. For
// 1e30 the square is 1e60, far above the float maximum of about 3.4e38, so the length cannot be
// found by squaring in float.
TEST(Mathf, SafeNormalize) {
    struct Case { Vec3 in, expected; } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{1e-7f, 0, 0}, {0, 0, 0}},
        {{3, 4, 0}, {0.6f, 0.8f, 0}},
        {{1e30f, 1e30f, 0}, {0.70710678f, 0.70710678f, 0}},  // squared length overflows a float
        {{kNaN, 1, 0}, {0, 0, 0}},
        {{kInf, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Vec3 n = mathf::SafeNormalize(c.in);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(n[i], c.expected[i], 1e-6f) << c.in.x << "," << c.in.y << "," << c.in.z;
    }
    EXPECT_EQ(mathf::SafeNormalize(Vec2(0, 0)), Vec2(0, 0));
    EXPECT_EQ(mathf::SafeNormalize(Vec2(kNaN, 0)), Vec2(0, 0));
    EXPECT_NEAR(mathf::SafeNormalize(Vec2(0, -5)).y, -1, 1e-6f);
}

TEST(Mathf, InterpolationAndMoveTowards) {
    EXPECT_FLOAT_EQ(mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(mathf::Lerp(0, 10, -0.5f), 0);
    EXPECT_FLOAT_EQ(mathf::Lerp(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(mathf::LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_EQ(mathf::Lerp(Vec3(0), Vec3(2, 4, 6), 2.f), Vec3(2, 4, 6));
    EXPECT_EQ(mathf::Lerp(engine::Color(0, 0, 0, 0), engine::Color(1, 1, 1, 1), 0.5f), engine::Color(0.5f, 0.5f, 0.5f, 0.5f));

    // Swapped bounds still work: (15 - 20) / (10 - 20) = 0.5. Equal bounds would divide by zero
    // and give 0 instead.
    EXPECT_FLOAT_EQ(mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(mathf::InverseLerp(20, 10, 15), 0.5f);
    EXPECT_FLOAT_EQ(mathf::InverseLerp(10, 20, 30), 1);
    EXPECT_FLOAT_EQ(mathf::InverseLerp(10, 10, 30), 0);

    EXPECT_FLOAT_EQ(mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(mathf::MoveTowards(0, 10, 30), 10);
    EXPECT_FLOAT_EQ(mathf::MoveTowards(10, 0, 3), 7);
    // The distance is 5, so a step of 2.5 goes half way, to (1.5, 2, 0).
    const Vec3 step = mathf::MoveTowards(Vec3(0), Vec3(3, 4, 0), 2.5f);
    EXPECT_NEAR(step.x, 1.5f, 1e-6f);
    EXPECT_NEAR(step.y, 2.f, 1e-6f);
    EXPECT_EQ(mathf::MoveTowards(Vec3(0), Vec3(3, 4, 0), 10), Vec3(3, 4, 0));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    struct Case { float from, to, velocity, smoothTime, dt; } cases[] = {
        {0, 10, 0, 0.3f, 1 / 60.f},
        {10, -5, 0, 0.1f, 0.02f},
        {0, 1, 0, 0.1f, 1.0f},     // a step far longer than smoothTime
        {0.9f, 1, 5, 0.3f, 0.05f}, // arriving fast from an earlier chase: must stop at the target
        {0, 1, 100, 0.3f, 0.02f},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " v " << c.velocity << " dt " << c.dt);
        float x = c.from, v = c.velocity;
        // Folds rising and falling cases into one: times dir, a position past the target is
        // positive and a move backwards is negative.
        const float dir = c.to > c.from ? 1.f : -1.f;
        float prev = x;
        for (int i = 0; i < 600; ++i) {
            // v is passed by reference and carried to the next step; a new velocity of zero each
            // time would lose the spring's motion.
            x = mathf::SmoothDamp(x, c.to, v, c.smoothTime, c.dt);
            ASSERT_LE((x - c.to) * dir, 0.f) << "overshot at step " << i;
            ASSERT_GE((x - prev) * dir, 0.f) << "moved back at step " << i;
            prev = x;
        }
        EXPECT_NEAR(x, c.to, 1e-3f);
    }
    // Critically damped: after one smoothing time the spring has covered 1 - 3/e^2 (about 59%).
    float x = 0, v = 0;
    // 30 steps of 1/60 s make 0.5 s, exactly one smoothing time. With a spring rate of 2 /
    // smoothTime the part left is (1 + 2) * e^-2, about 0.41.
    for (int i = 0; i < 30; ++i) x = mathf::SmoothDamp(x, 1, v, 0.5f, 1 / 60.f);
    EXPECT_NEAR(x, 1 - 3 * std::exp(-2.f), 0.02f);
    // maxSpeed caps the speed.
    x = 0, v = 0;
    for (int i = 0; i < 50; ++i) {
        x = mathf::SmoothDamp(x, 100, v, 0.5f, 0.02f, 5.f);
        ASSERT_LE(v, 5.f + 1e-3f);
    }
    // 50 steps of 0.02 s at no more than 5 per second can cover 5 units, far short of the target
    // at 100.
    EXPECT_LE(x, 5.f * 50 * 0.02f + 1e-3f);
    // A zero time step changes nothing.
    v = 2;
    // A velocity worked out as distance over time would divide by zero here, so both the position
    // and the caller's velocity must stay as they are.
    EXPECT_EQ(mathf::SmoothDamp(3, 10, v, 0.3f, 0), 3);
    EXPECT_EQ(v, 2);
}

TEST(Mathf, SmoothDampVectorConvergesWithoutOvershoot) {
    const Vec3 target(3, 4, 0);
    Vec3 p(0), v(90, 120, 0);  // already moving fast towards the target: must stop at it
    float dist = glm::length(target - p);
    for (int i = 0; i < 300; ++i) {
        p = mathf::SmoothDamp(p, target, v, 0.2f, 1 / 30.f);
        // The start is the origin and the velocity is 30 times the target vector, so the motion
        // stays on one line and a negative dot product means the point has passed the target. At a
        // speed of 150, one frame of 1/30 s would cover the whole distance of 5.
        ASSERT_GE(glm::dot(target - p, target), -1e-5f) << "overshot at step " << i;
        const float d = glm::length(target - p);
        ASSERT_LE(d, dist + 1e-6f);
        dist = d;
    }
    EXPECT_LT(dist, 1e-3f);
}

// The tolerance grows with the size of the numbers: 1e-4 is close at 1000, while 1e-30 is not
// close to 0. Sign gives 1 for zero, so it never returns 0.
TEST(Mathf, ApproximatelyAndSign) {
    EXPECT_TRUE(mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_TRUE(mathf::Approximately(1000.f, 1000.0001f));
    EXPECT_FALSE(mathf::Approximately(1.f, 1.001f));
    EXPECT_TRUE(mathf::Approximately(0.f, 0.f));
    EXPECT_FALSE(mathf::Approximately(0.f, 1e-30f));
    EXPECT_EQ(mathf::Sign(0.f), 1.f);
    EXPECT_EQ(mathf::Sign(3.f), 1.f);
    EXPECT_EQ(mathf::Sign(-0.01f), -1.f);
}

} // namespace
