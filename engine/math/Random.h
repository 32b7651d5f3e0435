#pragma once
// The game's one random number service. A Mersenne Twister with our own mappings
// to ranges, so a seed gives the same sequence on every platform and standard
// library (std::uniform_*_distribution is not portable in its output).
#include <cstdint>
#include <random>

#include "engine/math/Vec.h"

namespace engine {

class Random {
public:
    // Seeded from the system's entropy source; call Seed for a repeatable sequence.
    Random();
    explicit Random(uint32_t seed);

    void Seed(uint32_t seed);

    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform between a and b, both ends included (a > b is allowed).
    float Range(float a, float b);
    // Whole number from a to b, both ends included: Range(0, 19) takes 20 values.
    // Crossed bounds (a > b) give a.
    int Range(int a, int b);

    // A point inside or on the unit sphere / circle, uniform over its volume / area.
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();
    // A uniformly distributed unit vector in 3D / 2D.
    Vec3 OnUnitSphere();
    Vec2 OnUnitCircle();

    // A colour with hue, saturation and value each drawn uniformly from its range
    // (in that order), alpha 1.
    Color ColorHSV(float hueMin = 0.f, float hueMax = 1.f, float saturationMin = 0.f, float saturationMax = 1.f,
                   float valueMin = 0.f, float valueMax = 1.f);

    // The mapping Value uses from 32 random bits to [0, 1]: 0 -> 0, 0xFFFFFFFF -> 1.
    static float UnitFromBits(uint32_t bits);

private:
    uint32_t Next() { return uint32_t(engine_()); }
    // Uniform in [-1, 1].
    float Signed() { return Range(-1.f, 1.f); }

    std::mt19937 engine_;
};

} // namespace engine
