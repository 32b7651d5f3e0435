/*
 * Each physics step turns the body's velocity into a drag force and applies it; without a
 * Rigidbody the step does nothing.
 */
#include "game/driving/AerodynamicResistance.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/CarStepOrder.h"

ENGINE_REGISTER_COMPONENT_ORDER(AerodynamicResistance, carstep::Drag);

void AerodynamicResistance::Fields(engine::FieldVisitor& f) {
    f("Cx", Cx);
    f("Area", Area);
}

void AerodynamicResistance::Awake() {
    body = GetComponent<engine::Rigidbody>();
    cardynamics = GetComponent<CarDynamics>();
}

void AerodynamicResistance::FixedUpdate() {
    if (!body) return;
    const engine::Vec3 v = body->velocity();
    const float speed2 = glm::dot(v, v);
    const float density = cardynamics ? cardynamics->airDensity : 1.2041f;
    // Below about 0.03 m/s the force is zero, which also keeps AddForce from dividing by a zero
    // speed. With the default values and a density of 1.2041, 30 m/s gives about 302 N.
    dragForce = speed2 > 0.001f ? 0.5f * Cx * Area * density * speed2 : 0.f;
    if (dragForce > 0) body->AddForce(-(v / std::sqrt(speed2)) * dragForce);
}
