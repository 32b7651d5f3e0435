/*
 * Spins a prop while it is near the main controller. The timer measures the distance once a second
 * and Update only compares the stored value, which keeps the per-frame cost low.
 */
#include "game/world/Movements.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(Movements);

void Movements::Fields(engine::FieldVisitor& f) {
    f("Rotate", Rotate);
    f("Y", Y);
    f("X", X);
    f("Z", Z);
    f("speed", speed);
    f("distance", distance);
    f("DistanceStartMove", DistanceStartMove);
}

void Movements::Start() {
    InvokeRepeating("DistanceStep", 1.f, 1.f, [this] { DistanceStep(); });
    speed = float(engine::Engine::Current().random().Range(60, 89));
    if (DistanceStartMove == 0) DistanceStartMove = 70;
}

void Movements::DistanceStep() {
    // Without a main controller the last distance stands. It starts at 0 by default, so a prop may
    // spin until the first measurement.
    if (V::mainController)
        distance = glm::length(V::mainController->transform().position() - transform().position());
}

void Movements::Update() {
    if (!Rotate || distance >= DistanceStartMove) return;
    const float angle = speed * engine::Time::deltaTime();
    // Only the first set flag counts: Y is on by default, so X or Z takes effect only after Y is
    // switched off.
    if (Y) transform().Rotate({0, angle, 0});
    else if (X) transform().Rotate({angle, 0, 0});
    else if (Z) transform().Rotate({0, 0, angle});
}
