#include "game/driving/Arcader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/Axles.h"
#include "game/driving/CarStepOrder.h"
#include "game/driving/Wheel.h"

ENGINE_REGISTER_COMPONENT_ORDER(Arcader, carstep::Aids);

// The helpers are called directly: Arcader is final.
void Arcader::FixedUpdate() { Step(*this); }

void Arcader::COGHelper(float& shift, float absSlip, float strength) {
    // The car sits lower while it slides.
    shift = COGHelperStrength * engine::mathf::Clamp01(absSlip) * 0.35f * strength;
    SetCOGYPosition(shift);
}

void Arcader::TorqueHelper(float& yaw, float absSlip, float slip, float strength) {
    yaw = torqueHelperStrength * (absSlip - 1.f) * (slip >= 0 ? 1.f : -1.f) * 10000.f * strength;
    // Beyond the peak slip, a torque about the car's up axis straightens it.
    if (absSlip > 1 && body) body->AddTorque(transform().up() * -yaw);
}

void Arcader::GripHelper(float& slipGrip, float& veloGrip, float absSlip, float strength) {
    slipGrip = engine::mathf::Clamp01(absSlip) * strength;
    veloGrip = gripHelperStrength * (veloKmh - minVelocity) * 0.0015f * strength;
    if (!axles) return;
    for (auto& w : axles->allWheels)
        if (w) {
            w->gripSlip = slipGrip;
            w->gripVelo = veloGrip;
        }
}

void Arcader::ResetParameters() {
    COGHelper(COGYShift, 0, 0);
    GripHelper(gripSlip, gripVelo, 0, 0);
}
