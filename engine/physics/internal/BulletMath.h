/*
 * Translates vectors, rotations and poses component by component, and adds finiteness and equality
 * tests; nothing here keeps state.
 */
#pragma once
// Conversions between the engine's GLM types and Bullet's (internal to engine/physics).
#include <cmath>

#include <LinearMath/btTransform.h>

#include "engine/math/Vec.h"

namespace engine::physics_internal {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Quat's constructor takes w first while btQuaternion's takes it last, so copying the components
// in order would give another rotation.
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform Pose(const Vec3& p, const Quat& q) { return btTransform(ToBt(q), ToBt(p)); }
inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
inline bool Finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
// Exact comparison without tolerance: a one-bit difference counts as a change, and a NaN component
// makes a transform differ even from itself.
inline bool SameTransform(const btTransform& a, const btTransform& b) {
    return a.getOrigin() == b.getOrigin() && a.getBasis()[0] == b.getBasis()[0] && a.getBasis()[1] == b.getBasis()[1] &&
           a.getBasis()[2] == b.getBasis()[2];
}

} // namespace engine::physics_internal
