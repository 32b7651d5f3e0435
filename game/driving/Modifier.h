#pragma once
// A handling aid that works on the car above a minimum speed: it lowers the
// centre of mass, straightens the car and adds grip as the tyres slide.
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Mathf.h"
#include "game/core/V.h"
#include "game/driving/CarDynamics.h"

namespace engine {
class Rigidbody;
}
class CarDynamics;
class Axles;

class Modifier : public engine::Behaviour {
public:
    // What the aid's step reads and writes every step fills one cache line: the two
    // links, the settings and the outputs; the body only when the torque helper acts.
    alignas(64) engine::Ref<CarDynamics> carDynamics;
    engine::Ref<Axles> axles;
    float minVelocity = 35;  // km/h
    float overallStrength = 0.5f;
    float COGHelperStrength = 1;
    float torqueHelperStrength = 1;
    float gripHelperStrength = 1;
    float COGYShift = 0;
    float torque = 0;
    float gripSlip = 0;
    float gripVelo = 0;
    float lateralSlip = 0;
    float absLateralSlip = 0;
    float veloKmh = 0;
    engine::Ref<engine::Rigidbody> body;

    virtual void COGHelper(float& COGYShift, float absLateralSlip, float strength) = 0;
    virtual void TorqueHelper(float& torque, float absLateralSlip, float lateralSlip, float strength) = 0;
    virtual void GripHelper(float& gripSlip, float& gripVelo, float absLateralSlip, float strength) = 0;
    virtual void ResetParameters() = 0;

    // The wheel lateral slip of largest size, with its sign.
    float MaxLateralSlip() const;
    // Moves the centre-of-mass marker down by COGYShift from its set place.
    void SetCOGYPosition(float COGYShift);

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

protected:
    // The aid's step; `aid` is this aid as its own type. For a final class the
    // helpers are then called directly: a virtual call reads the object's first
    // cache line, which the step reads nothing else from.
    template <class Aid> void Step(Aid& aid);
};

template <class Aid> void Modifier::Step(Aid& aid) {
    if (V::driftMode || !carDynamics) return;
    overallStrength = engine::mathf::Clamp01(overallStrength);
    veloKmh = std::fabs(carDynamics->velo * 3.6f);
    if (veloKmh <= minVelocity) {
        aid.ResetParameters();
        return;
    }
    lateralSlip = MaxLateralSlip();
    absLateralSlip = std::fabs(lateralSlip);
    aid.COGHelper(COGYShift, absLateralSlip, overallStrength);
    aid.TorqueHelper(torque, absLateralSlip, lateralSlip, overallStrength);
    aid.GripHelper(gripSlip, gripVelo, absLateralSlip, overallStrength);
}
