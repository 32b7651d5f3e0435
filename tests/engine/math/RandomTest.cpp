/*
 * Checks the seeded random generator for repeatability, for exact ends of its ranges and for even
 * spread, and checks the HSV conversion that its colours are built on. Each generator is an object
 * with its own sequence, and each draw moves it on, so results depend on the seed and on the order
 * of the calls. The statistical checks use fixed seeds and therefore give the same outcome on each
 * run, yet a change in how draws are mapped gives them new samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "engine/math/ColorHsv.h"
#include "engine/math/Random.h"

namespace {

using engine::Color;
using engine::Random;

TEST(Random, SameSeedSameSequence) {
    // Mixes whole numbers, floats and sphere points, so two generators must stay in step across
    // different kinds of draw and not just one.
    auto draw = [](Random& r) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(float(r.Range(0, 99)));
            out.push_back(r.Range(-3.f, 3.f));
            out.push_back(r.OnUnitSphere().x);
        }
        return out;
    };
    Random a(7), b(7), c(8);
    const auto first = draw(a);
    EXPECT_EQ(first, draw(b));
    EXPECT_NE(first, draw(c));
    // Seeding again must bring back the whole sequence from its start, whatever was drawn before.
    a.Seed(7);
    EXPECT_EQ(first, draw(a));
}

TEST(Random, SequenceIsFixedAcrossPlatforms) {
    // Our own mappings over the standard Mersenne Twister: these numbers must not
    // change with the compiler or standard library.
    Random r(12345);
    std::vector<int> ints;
    for (int i = 0; i < 8; ++i) ints.push_back(r.Range(0, 99));
    EXPECT_EQ(ints, (std::vector<int>{90, 81, 85, 53, 84, 37, 10, 58}));
    // Drawn after the eight whole numbers from the same generator, so it also changes if Range
    // starts to use up a different number of raw values.
    EXPECT_FLOAT_EQ(r.Range(0.f, 10.f), 5.67725039f);
}

TEST(Random, WholeNumberRangeIncludesBothEnds) {
    Random r(1);
    // The last two ranges touch the limits of int, where computing b + 1 or looping one past the
    // end would overflow.
    struct Case { int a, b; } cases[] = {{0, 19}, {-3, 3}, {1, 9}, {INT_MAX - 1, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (auto c : cases) {
        std::map<int, int> seen;
        // Gives 400 expected hits per value. The standard deviation is at most 20, so the allowed
        // 120 is six of them or more.
        const int n = 400 * (c.b - c.a + 1);
        for (int i = 0; i < n; ++i) {
            const int v = r.Range(c.a, c.b);
            ASSERT_GE(v, c.a);
            ASSERT_LE(v, c.b);
            ++seen[v];
        }
        EXPECT_EQ(int(seen.size()), c.b - c.a + 1) << c.a << ".." << c.b;
        for (auto [v, count] : seen) EXPECT_NEAR(count, 400, 120) << v << " in " << c.a << ".." << c.b;
    }
    EXPECT_EQ(r.Range(5, 5), 5);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(r.Range(5, 2), 5);  // crossed bounds give a
    bool negative = false, positive = false;
    for (int i = 0; i < 100; ++i) {
        // The full int range holds 2^32 values, a count that wraps to 0 in 32 bits.
        const int v = r.Range(INT_MIN, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
    // A span that is not a power of two must not favour low values: INT_MIN..2^30-1
    // holds 3 * 2^30 numbers, and with a plain modulo of 32 random bits its lowest
    // third would come up half the time.
    int low = 0;
    // The lowest third runs from -2^31 to -2^30 - 1, which is 2^30 of the 3 * 2^30 numbers.
    for (int i = 0; i < 3000; ++i) low += r.Range(INT_MIN, (1 << 30) - 1) < -(1 << 30);
    EXPECT_NEAR(low / 3000.0, 1 / 3.0, 0.04);
}

TEST(Random, FloatRangeIsInclusive) {
    // Both ends are reachable: no bits set gives exactly 0 and all bits set gives exactly 1.
    EXPECT_EQ(Random::UnitFromBits(0), 0.f);
    EXPECT_EQ(Random::UnitFromBits(0xFFFFFFFFu), 1.f);
    EXPECT_NEAR(Random::UnitFromBits(0x80000000u), 0.5f, 1e-6f);

    Random r(3);
    float lo = 1, hi = 0;
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v), hi = std::max(hi, v);
        sum += v;
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    for (int i = 0; i < 1000; ++i) {
        const float v = r.Range(5.f, 2.f);  // either order
        ASSERT_GE(v, 2.f);
        ASSERT_LE(v, 5.f);
        // 0.1 and 0.7 have no exact float, so scaling and adding could round just past an end; the
        // result must still stay within the bounds.
        const float w = r.Range(0.1f, 0.7f);
        ASSERT_GE(w, 0.1f);
        ASSERT_LE(w, 0.7f);
    }
}

TEST(Random, PointsInAndOnUnitShapes) {
    Random r(11);
    float maxInside = 0;
    engine::Vec3 mean(0);
    for (int i = 0; i < 5000; ++i) {
        const auto in = r.InsideUnitSphere();
        ASSERT_LE(glm::length(in), 1.f + 1e-6f);
        maxInside = std::max(maxInside, glm::length(in));
        mean += in;
        ASSERT_NEAR(glm::length(r.OnUnitSphere()), 1.f, 1e-6f);
        ASSERT_LE(glm::length(r.InsideUnitCircle()), 1.f + 1e-6f);
        ASSERT_NEAR(glm::length(r.OnUnitCircle()), 1.f, 1e-6f);
    }
    // Shows that the points reach the surface, while the mean close to zero shows that no
    // direction is favoured.
    EXPECT_GT(maxInside, 0.99f);
    EXPECT_LT(glm::length(mean / 5000.f), 0.05f);
}

TEST(Random, HsvColours) {
    // Hue is a fraction of a full turn, so 1 is red again like 0. With saturation 0 the hue no
    // longer matters and the colour is a grey of the given value.
    struct Case { float h, s, v; Color expected; } cases[] = {
        {0, 1, 1, {1, 0, 0}}, {1 / 3.f, 1, 1, {0, 1, 0}}, {2 / 3.f, 1, 1, {0, 0, 1}}, {1, 1, 1, {1, 0, 0}},
        {1 / 6.f, 1, 1, {1, 1, 0}}, {0.5f, 0.5f, 1, {0.5f, 1, 1}}, {0.25f, 0, 0.3f, {0.3f, 0.3f, 0.3f}},
        {5 / 6.f, 1, 0.5f, {0.5f, 0, 0.5f}},
    };
    for (auto c : cases) {
        const Color got = engine::HSVToRGB(c.h, c.s, c.v);
        EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.h << "," << c.s << "," << c.v;
        EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.h << "," << c.s << "," << c.v;
        EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(got.a, 1.f);
    }
    Random r(5);
    for (int i = 0; i < 200; ++i) {
        // Value fixed at 0.8, saturation in [0.5, 1]: the brightest channel is 0.8, the darkest at most 0.4.
        const Color c = r.ColorHSV(0, 1, 0.5f, 1, 0.8f, 0.8f);
        // The largest channel equals the value, and the smallest is value * (1 - saturation), at
        // most 0.8 * 0.5 = 0.4.
        ASSERT_NEAR(std::max({c.r, c.g, c.b}), 0.8f, 1e-5f);
        ASSERT_LE(std::min({c.r, c.g, c.b}), 0.4f + 1e-5f);
    }
}

} // namespace
