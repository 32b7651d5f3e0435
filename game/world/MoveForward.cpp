/*
 * Flies a prop along its own forward axis from the point recorded in Start. Update moves it every
 * frame, but the range is tested only by the one-second timer, so the prop can pass maxDistance
 * for up to a second before it jumps back.
 */
#include "game/world/MoveForward.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(MoveForward);

void MoveForward::Fields(engine::FieldVisitor& f) {
    f("speed", speed);
    f("initPos", initPos);
    f("maxDistance", maxDistance);
}

void MoveForward::Start() {
    speed = float(engine::Engine::Current().random().Range(40, 99));
    initPos = transform().position();
    InvokeRepeating("DistanceStep", 1.f, 1.f, [this] { DistanceStep(); });
}

void MoveForward::Update() {
    // Toward a point one metre ahead, all in world space: never more than a metre a frame.
    const engine::Vec3 here = transform().position();
    const engine::Vec3 ahead = here + transform().forward();
    const float step = speed * engine::Time::deltaTime();
    const float d = glm::length(ahead - here);
    // At 60 m/s a 0.01 s frame gives a 0.6 m step; a 0.05 s frame would give 3 m and is cut to the
    // one metre.
    transform().SetPosition(d <= step || d == 0 ? ahead : here + (ahead - here) * (step / d));
}

void MoveForward::DistanceStep() {
    if (glm::length(transform().position() - initPos) > maxDistance) transform().SetPosition(initPos);
}
