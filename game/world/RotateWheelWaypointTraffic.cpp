/*
 * Each frame turns the wheel by the mover's speed times the frame time and speedKof; at speed 10 a
 * 0.02 s frame gives 8 degrees.
 */
#include "game/world/RotateWheelWaypointTraffic.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/kits/SplineMove.h"
#include "engine/math/Vec.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(RotateWheelWaypointTraffic);

void RotateWheelWaypointTraffic::Fields(engine::FieldVisitor& f) {
    f("sm", sm);
    f("speedKof", speedKof);
    f("FrontWheel", FrontWheel);
}

void RotateWheelWaypointTraffic::Update() {
    if (!sm) return;
    const float degrees = engine::Time::deltaTime() * sm->speed * speedKof;
    // The turn is multiplied on the right to stay about the wheel's own axis.
    transform().SetLocalRotation(transform().localRotation() * engine::AngleAxis(degrees, engine::vec::Right));
}
