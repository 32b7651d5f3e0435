// The handling aid's physics step.
#include "game/driving/Modifier.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Wheel.h"

// The string keys name the settings for the visitor; the step's outputs and the three component
// links are left out, since Awake and Step fill them.
void Modifier::Fields(engine::FieldVisitor& f) {
    f("minVelocity", minVelocity);
    f("overallStrength", overallStrength);
    f("COGHelperStrength", COGHelperStrength);
    f("torqueHelperStrength", torqueHelperStrength);
    f("gripHelperStrength", gripHelperStrength);
}

void Modifier::Awake() {
    carDynamics = GetComponent<CarDynamics>();
    axles = GetComponent<Axles>();
    body = GetComponent<engine::Rigidbody>();
}

// Sizes are compared but the signed value is kept: slips of 0.2, -0.5 and 0.5 give -0.5, as a
// later wheel must be strictly larger to win.
float Modifier::MaxLateralSlip() const {
    float best = 0;
    if (!axles) return best;
    for (auto& w : axles->allWheels)
        if (w && std::fabs(w->lateralSlip) > std::fabs(best)) best = w->lateralSlip;
    return best;
}

// The offset is taken from the stored ylocalPosition, so repeated calls do not add up: 0.4 with a
// shift of 0.1 gives 0.3 each time.
void Modifier::SetCOGYPosition(float shift) {
    if (!carDynamics || !carDynamics->centerOfMass) return;
    // The marker moves; the body's centre of mass follows it at the next step.
    carDynamics->centerOfMass->SetLocalPosition(
        {carDynamics->xlocalPosition, carDynamics->ylocalPosition - shift, carDynamics->zlocalPosition});
}

void Modifier::FixedUpdate() { Step(*this); }

void Modifier::OnDisable() { ResetParameters(); }
