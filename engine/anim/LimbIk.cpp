/*
 * Works out joint poses with plain vector geometry and keeps no state between calls. The two-bone
 * solver fixes a reach direction and length, then a bend direction at right angles to it, and
 * places the middle joint in that plane before the end. The look-at solver turns a bone from its
 * facing towards the wanted direction.
 */
#include "engine/anim/LimbIk.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kEps = 1e-6f;

Vec3 SafeNormal(const Vec3& v) {
    float l = glm::length(v);
    return l > kEps ? v / l : Vec3(0, 0, 0);
}

// Part of `v` at right angles to the unit vector `axis`.
Vec3 Perpendicular(const Vec3& v, const Vec3& axis) { return v - axis * glm::dot(v, axis); }

// Any unit vector at right angles to the unit vector `axis`.
Vec3 AnyPerpendicular(const Vec3& axis) {
    // Up serves unless the axis is nearly vertical, where its perpendicular part vanishes and
    // forward takes over.
    Vec3 p = Perpendicular(vec::Up, axis);
    if (glm::length(p) < 1e-3f) p = Perpendicular(vec::Forward, axis);
    return SafeNormal(p);
}

} // namespace

LimbPose SolveTwoBone(const LimbPose& pose, const LimbGoal& goal) {
    const float a = glm::length(pose.mid - pose.root);
    const float b = glm::length(pose.end - pose.mid);
    const float w = std::clamp(goal.positionWeight, 0.f, 1.f);
    if (a < kEps || b < kEps) return pose;

    const Vec3 aim = pose.end + (goal.target - pose.end) * w;
    Vec3 dir = SafeNormal(aim - pose.root);
    // An aim point on the root gives no direction, so the limb's present line is used, then the
    // first bone's.
    if (glm::length(dir) < kEps) dir = SafeNormal(pose.end - pose.root);
    if (glm::length(dir) < kEps) dir = SafeNormal(pose.mid - pose.root);
    const float reachMin = std::fabs(a - b);
    const float reachMax = a + b;
    const float d = std::clamp(glm::length(aim - pose.root), reachMin, reachMax);

    // The bend plane: the current elbow side, turned towards the bend goal.
    Vec3 current = SafeNormal(Perpendicular(pose.mid - pose.root, dir));
    if (glm::length(current) < kEps) current = AnyPerpendicular(dir);
    Vec3 bend = current;
    if (goal.hasBendGoal) {
        Vec3 wanted = SafeNormal(Perpendicular(goal.bendGoal - pose.root, dir));
        if (glm::length(wanted) > kEps) {
            float bw = std::clamp(goal.bendWeight, 0.f, 1.f);
            Vec3 mixed = SafeNormal(current * (1.f - bw) + wanted * bw);
            // Opposite directions at weight 0.5 cancel to zero, and the goal's side then wins.
            bend = glm::length(mixed) > kEps ? mixed : wanted;
        }
    }

    // Law of cosines for the angle at the root between the reach line and the first bone.
    float cosRoot = d > kEps ? (a * a + d * d - b * b) / (2.f * a * d) : 1.f;
    cosRoot = std::clamp(cosRoot, -1.f, 1.f);
    const float sinRoot = std::sqrt(std::max(0.f, 1.f - cosRoot * cosRoot));

    LimbPose out;
    out.root = pose.root;
    out.mid = pose.root + dir * (a * cosRoot) + bend * (a * sinRoot);
    out.end = out.mid + SafeNormal(pose.root + dir * d - out.mid) * b;
    return out;
}

Quat SolveLookAt(const Vec3& position, const Quat& bone, const Vec3& target, float weight,
                 float maxAngleDegrees) {
    const Vec3 facing = SafeNormal(bone * vec::Forward);
    const Vec3 wanted = SafeNormal(target - position);
    if (glm::length(wanted) < kEps || glm::length(facing) < kEps) return bone;
    const float w = std::clamp(weight, 0.f, 1.f);
    float angle = glm::degrees(std::acos(std::clamp(glm::dot(facing, wanted), -1.f, 1.f)));
    // The limit applies before the weight: 90 degrees off with a limit of 70 and weight 0.5 turns
    // 35.
    float turn = std::min(angle, std::max(0.f, maxAngleDegrees)) * w;
    if (angle < 1e-4f || turn < 1e-4f) return bone;
    Vec3 axis = glm::cross(facing, wanted);
    // A target straight behind makes the cross product vanish, so any perpendicular axis has to
    // serve.
    if (glm::length(axis) < kEps) axis = AnyPerpendicular(facing);
    return glm::normalize(AngleAxis(turn, axis) * bone);
}

} // namespace engine
