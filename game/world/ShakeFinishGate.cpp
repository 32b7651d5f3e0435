/*
 * Turns the object a little each frame toward a target tilt and picks a new tilt once the last one
 * is reached. Update works from the rotation it reads back from the transform, and speedShake sets
 * the pace. SetHighSpeed raises that pace and leaves a named timed call behind, which brings it
 * back through ResetSpeed.
 */
#include "game/world/ShakeFinishGate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(ShakeFinishGate);

namespace {

// `from` turned toward `to` by at most `maxDegrees`.
engine::Quat RotateTowards(const engine::Quat& from, const engine::Quat& to, float maxDegrees) {
    // The angle of the turn between them; atan2 keeps small angles exact.
    const engine::Quat d = glm::inverse(from) * to;
    // The sign of d does not change the turn it stands for, so abs(d.w) gives the shorter way
    // round, at most 180 degrees.
    const float angle = glm::degrees(2.f * std::atan2(glm::length(engine::Vec3(d.x, d.y, d.z)), std::abs(d.w)));
    // A step that covers the whole angle lands exactly on `to`; the second test keeps the division
    // below away from an angle near zero.
    if (angle <= maxDegrees || angle < 1e-5f) return to;
    // With 4 degrees left and a step of 0.04 (2 degrees per second over 0.02 s) the fraction is
    // 0.01.
    return glm::slerp(from, glm::dot(from, to) < 0 ? -to : to, maxDegrees / angle);
}

} // namespace

void ShakeFinishGate::Fields(engine::FieldVisitor& f) {
    f("speedShake", speedShake);
    f("eulerTarget", eulerTarget);
    f("speed", speed);
}

void ShakeFinishGate::Start() {
    speedShake = kNormalShake;
    eulerTarget = transform().eulerAngles();
    targetDirection = transform().rotation();
}

void ShakeFinishGate::Update() {
    const engine::Vec3 e = transform().eulerAngles();
    // The angles read back in 0..360: a target of 0 is reached at 359.95 as well.
    if (std::abs(engine::mathf::DeltaAngle(e.x, eulerTarget.x)) < 0.1f)
        eulerTarget.x = float(engine::Engine::Current().random().Range(0, 6));
    // Only x swings: taking y and z from the present pose keeps the turn from pulling the banner
    // round its other axes.
    eulerTarget.y = e.y;
    eulerTarget.z = e.z;
    transform().SetRotation(RotateTowards(transform().rotation(), engine::QuatFromEuler(eulerTarget),
                                          speedShake * engine::Time::deltaTime()));
}

void ShakeFinishGate::SetHighSpeed(float carSpeed) {
    // A speed of 30 gives 5 degrees per second; 6 or less gives 1, and 84 or more gives 14.
    speedShake = std::clamp(carSpeed / 6.f, 1.f, 14.f);
    // Drops the reset still pending from an earlier car, so the faster swing lasts the full 2 s
    // after the latest one.
    CancelInvoke("ResetSpeed");
    Invoke("ResetSpeed", 2.f, [this] { ResetSpeed(); });
}

void ShakeFinishGate::ResetSpeed() { speedShake = kNormalShake; }
