#include "engine/math/Vec.h"

#include <cmath>

namespace engine {
namespace {

float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    if (r == 0.f) r = 0.f;  // no negative zero
    return r;
}

} // namespace

Quat QuatFromEuler(const Vec3& e) {
    const Quat qy = glm::angleAxis(glm::radians(e.y), Vec3(0, 1, 0));
    const Quat qx = glm::angleAxis(glm::radians(e.x), Vec3(1, 0, 0));
    const Quat qz = glm::angleAxis(glm::radians(e.z), Vec3(0, 0, 1));
    return qy * qx * qz;
}

Vec3 EulerFromQuat(const Quat& qIn) {
    // R = Ry * Rx * Rz. With m = mat3(q) (column-major, m[col][row]):
    // m[2][1] = -sin(pitch); m[2][0] = sin(yaw)cos(pitch); m[2][2] = cos(yaw)cos(pitch);
    // m[0][1] = cos(pitch)sin(roll); m[1][1] = cos(pitch)cos(roll).
    // Worked in double, with pitch from atan2 (asin loses precision near +-90 degrees),
    // so that a rotation pitched close to vertical still reads back to itself.
    const glm::dquat q = glm::normalize(glm::dquat(qIn));
    const glm::dmat3 m = glm::mat3_cast(q);
    const double sp = -m[2][1];
    const double cp = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
    const double pitch = std::atan2(sp, cp);
    double yaw, roll;
    if (cp > 1e-7) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold roll into yaw.
        roll = 0;
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(float(glm::degrees(pitch))), Wrap360(float(glm::degrees(yaw))), Wrap360(float(glm::degrees(roll)))};
}

Quat AngleAxis(float angleDegrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len <= 0.f || !std::isfinite(len)) return QuatIdentity();
    return glm::angleAxis(glm::radians(angleDegrees), axis / len);
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    const float fl = glm::length(forwardIn);
    if (fl <= 1e-12f) return QuatIdentity();
    const Vec3 f = forwardIn / fl;
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) <= 1e-6f) {
        // Up hint parallel to forward: pick any perpendicular right vector.
        r = glm::cross(std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    Mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf <= 1e-12f || lt <= 1e-12f) return QuatIdentity();
    const Vec3 a = from / lf, b = to / lt;
    const float d = glm::dot(a, b);
    if (d >= 1.f - 1e-7f) return QuatIdentity();
    if (d <= -1.f + 1e-7f) {
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    const Vec3 c = glm::cross(a, b);
    return glm::normalize(Quat(1.f + d, c.x, c.y, c.z));
}

} // namespace engine
