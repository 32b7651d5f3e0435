#pragma once
// Vector, quaternion and colour types over GLM, with the game's conventions:
// y up, z forward, x right; a +90 degree yaw turns +z into +x; Euler angles in
// degrees, composed as R = Ry(yaw) * Rx(pitch) * Rz(roll), read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace vec {
inline constexpr Vec3 Zero{0, 0, 0};
inline constexpr Vec3 One{1, 1, 1};
inline constexpr Vec3 Up{0, 1, 0};
inline constexpr Vec3 Forward{0, 0, 1};
inline constexpr Vec3 Right{1, 0, 0};
} // namespace vec

// Rotation from Euler angles in degrees (pitch about x, yaw about y, roll about z).
Quat QuatFromEuler(const Vec3& eulerDegrees);
// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 EulerFromQuat(const Quat& q);
// Rotation of `angleDegrees` about `axis` (normalised here; a zero axis gives identity).
Quat AngleAxis(float angleDegrees, const Vec3& axis);
// Rotation that looks along `forward` with `up` as the up hint.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec::Up);
// Shortest rotation turning `from` into `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
inline Quat QuatIdentity() { return Quat(1, 0, 0, 0); }

} // namespace engine
