/*
 * Draws 32-bit values from one Mersenne Twister and maps them to floats, whole numbers, points,
 * directions and colours. That generator is the only state, so each draw shifts the results that
 * follow. The shape functions repeat their draws until a point fits and so use a varying number of
 * them.
 */
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

#include "engine/math/ColorHsv.h"
#include "engine/math/Mathf.h"

namespace engine {

Random::Random() : engine_(std::random_device{}()) {}
Random::Random(uint32_t seed) : engine_(seed) {}

void Random::Seed(uint32_t seed) { engine_.seed(seed); }

// Divides in double because a float can't hold all 32 bits.
float Random::UnitFromBits(uint32_t bits) { return float(double(bits) / 4294967295.0); }

float Random::Value() { return UnitFromBits(Next()); }

float Random::Range(float a, float b) {
    const double t = double(Next()) / 4294967295.0;
    const float r = float(double(a) + (double(b) - double(a)) * t);
    // Rounding to float must not step outside the bounds.
    return mathf::Clamp(r, std::min(a, b), std::max(a, b));
}

int Random::Range(int a, int b) {
    // Returns without drawing, so the sequence does not move on.
    if (b <= a) return a;
    // Widened to 64 bits because b - a can overflow an int.
    const uint64_t count = uint64_t(int64_t(b) - int64_t(a)) + 1;  // 2 .. 2^32
    uint64_t offset;
    if (count == (uint64_t(1) << 32)) {
        offset = Next();
    } else {
        // Reject the top partial block of 32-bit values so every outcome is equally likely.
        const uint64_t limit = ((uint64_t(1) << 32) / count) * count;
        uint64_t bits;
        do {
            bits = Next();
        } while (bits >= limit);
        offset = bits % count;
    }
    return int(int64_t(a) + int64_t(offset));
}

Vec3 Random::InsideUnitSphere() {
    // Rejection from the cube: exact on every platform (no trigonometry).
    for (;;) {
        const Vec3 p(Signed(), Signed(), Signed());
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p(Signed(), Signed());
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p(Signed(), Signed(), Signed());
        const float d = glm::dot(p, p);
        // The lower bound rejects points too near the centre to give an accurate direction, and
        // prevents a division by zero.
        if (d <= 1.f && d > 1e-6f) return p / std::sqrt(d);
    }
}

Vec2 Random::OnUnitCircle() {
    for (;;) {
        const Vec2 p(Signed(), Signed());
        const float d = glm::dot(p, p);
        if (d <= 1.f && d > 1e-6f) return p / std::sqrt(d);
    }
}

Color Random::ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin,
                       float valueMax) {
    // The float Range draws even when both ends are equal, so a fixed hue doesn't shift later
    // draws.
    const float h = Range(hueMin, hueMax);
    const float s = Range(saturationMin, saturationMax);
    const float v = Range(valueMin, valueMax);
    return HSVToRGB(h, s, v);
}

} // namespace engine
