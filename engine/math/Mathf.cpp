/*
 * Provides stateless maths helpers built on a few primitives: Clamp01 limits the interpolations,
 * Repeat carries the angle functions through DeltaAngle, and Sign gives steps and angles their
 * direction. The spring functions keep nothing between calls either; their velocity belongs to the
 * caller and is updated in place.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace engine::mathf {


float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec2 Lerp(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Also works for a falling range: InverseLerp(10, 0, 2.5) is 0.75. The test prevents a division by
// zero.
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }

// floor rounds down, so negative t wraps upwards: -1 over 360 is -1 + 360 = 359. Clamp catches
// rounding just outside the range, and turns the NaN from a zero length into 0.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }

// A triangle wave of period 2 * length: PingPong(5, 3) is 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::abs(t - length);
}

// From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}

// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 diff = target - current;
    const float dist = glm::length(diff);
    // For a non-negative maxDelta the first test already covers zero distance; the second prevents
    // a division by zero when maxDelta is negative.
    if (dist <= maxDelta || dist == 0.f) return target;
    return current + diff / dist * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns the target as given rather than current + delta: from 350 to 10 with maxDelta 30 the
    // result is 10, not 370. With maxDelta 5 it is 355.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

namespace {

// Decay factor of a critically damped spring over one step: an accurate cubic
// approximation of exp(-omega * dt) that stays positive for any step length.
float SpringDecay(float omega, float deltaTime) {
    const float x = omega * deltaTime;
    return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}

} // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime, float maxSpeed) {
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits speed by limiting the gap the spring sees: smoothTime 0.5 and maxSpeed 10 allow a gap
    // of 5, so it pulls towards a point 5 away. The default infinite maxSpeed leaves the gap as it
    // is.
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float reachable = current - change;
    // Closed-form step of a critically damped spring: the gap becomes (change + temp) * decay. It
    // needs the old velocity, so it comes before the update below.
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = reachable + (change + temp) * decay;
    // Never step past the goal: land on it and stop.
    if ((goal - current > 0.f) == (out > goal)) {
        out = goal;
        velocity = 0.f;
    }
    return out;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float decay = SpringDecay(omega, deltaTime);
    const float maxChange = maxSpeed * smoothTime;
    Vec3 change = current - target;
    const float len = glm::length(change);
    // Scales the whole vector to keep its direction, where clamping each axis would bend it.
    if (len > maxChange) change *= maxChange / len;
    const Vec3 reachable = current - change;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 out = reachable + (change + temp) * decay;
    // A positive dot product means that `out` lies beyond the target as seen from `current`.
    if (glm::dot(target - current, out - target) > 0.f) {
        out = target;
        velocity = Vec3(0.f);
    }
    return out;
}

float Angle(const Vec3& from, const Vec3& to) {
    const glm::dvec3 a(from), b(to);
    if (glm::dot(a, a) == 0.0 || glm::dot(b, b) == 0.0) return 0.f;
    // atan2 of |a x b| and a.b stays accurate for nearly parallel vectors, where acos does not.
    return float(glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b))));
}

float Angle(const Vec2& from, const Vec2& to) {
    const glm::dvec2 a(from), b(to);
    if (glm::dot(a, a) == 0.0 || glm::dot(b, b) == 0.0) return 0.f;
    // The 2D cross product is a signed number, so abs keeps the angle unsigned.
    return float(glm::degrees(std::atan2(std::abs(a.x * b.y - a.y * b.x), glm::dot(a, b))));
}

float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    // Opposite vectors have a zero cross product, and Sign(0) is 1, so they give +180.
    return Angle(from, to) * Sign(glm::dot(axis, glm::cross(from, to)));
}

float Atan2Deg(float y, float x) { return std::atan2(y, x) * Rad2Deg; }

namespace {
constexpr double kNormalizeMin = 1e-5;
}

Vec3 SafeNormalize(const Vec3& v) {
    // Length in double so that large finite vectors do not overflow to infinity.
    const double len = glm::length(glm::dvec3(v));
    if (!std::isfinite(len) || len < kNormalizeMin) return Vec3(0.f);
    return Vec3(glm::dvec3(v) / len);
}

Vec3 ClampMagnitude(const Vec3& v, float max) {
    const float len = glm::length(v);
    // Dividing only when len exceeds max keeps a zero vector away from the division for any
    // non-negative max.
    return len > max ? v * (max / len) : v;
}

Vec2 SafeNormalize(const Vec2& v) {
    const double len = glm::length(glm::dvec2(v));
    if (!std::isfinite(len) || len < kNormalizeMin) return Vec2(0.f);
    return Vec2(glm::dvec2(v) / len);
}

float RoundHalfEven(float v) {
    // Independent of the floating-point rounding mode. v - floor(v) is exact for floats.
    const float f = std::floor(v);
    const float frac = v - f;
    if (frac < 0.5f) return f;
    if (frac > 0.5f) return f + 1.f;
    // Only exact halves get here. For -1.5, f is -2, which is even and stays; for -0.5, f is -1,
    // so the result is 0.
    return std::fmod(f, 2.f) == 0.f ? f : f + 1.f;
}

int RoundToInt(float v) {
    if (std::isnan(v)) return 0;
    const float r = RoundHalfEven(v);
    // 2147483648 is 2^31, one above INT_MAX, which a float can't hold exactly. Converting an
    // out-of-range float to int is undefined, hence the tests before the cast.
    if (r >= 2147483648.f) return INT_MAX;
    if (r < -2147483648.f) return INT_MIN;
    return int(r);
}

bool Approximately(float a, float b) {
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.f);
}

float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }

} // namespace engine::mathf
