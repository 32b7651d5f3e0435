// The driver aids: steer assistance, traction control, stability control and
// anti-lock brakes.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/Axles.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"

void CarController::SteerAssistance() {
    // The limit on steering falls with the wheels' mean sideways slip, and steering then eases
    // toward it.
    const float dt = engine::Time::deltaTime();
    float avg = 0;
    int n = 0;
    for (auto& w : allWheels)
        if (w) {
            avg += w->lateralSlip;
            ++n;
        }
    if (n) avg /= float(n);
    maxSteer = engine::mathf::Clamp(1.f - std::fabs(avg), -1.f, 1.f);
    // Fade in over the first second of the aid.
    if (steerTimer <= 1) {
        // steerTimer is the weight of the measured limit: at 0.25 a limit of 0.4 gives 0.75 + 0.25
        // * 0.4 = 0.85.
        steerTimer += dt;
        maxSteer = (1.f - steerTimer) + steerTimer * maxSteer;
    }
    oldSteering = steering;
    float lo, hi;
    if (maxSteer > 0) {
        lo = -maxSteer;
        hi = maxSteer;
    } else {
        // Sliding beyond the peak on average: a small forced counter-steer.
        lo = hi = (avg >= 0 ? 1.f : -1.f) * maxSteer * 0.5f;
    }
    steering = engine::mathf::Clamp(steering, lo, hi);
    steeringVelo = steering - oldSteering;
    const float scalar = cardynamics ? cardynamics->fixedTimeStepScalar : 1.f;
    // Gives back four fifths of the cut just made: from 1.0 with a limit of 0.6, steering ends at
    // 0.6 + 0.8 * 0.4 = 0.92. The scalar is 0.02 s over the step, so scalar * dt keeps that share
    // equal at other step lengths.
    steering += steeringVelo * (-40.f * scalar) * dt;
}

void CarController::DoTCS() {
    if (!drivetrain) return;
    float m = 0;
    bool any = false;
    for (auto& w : drivetrain->poweredWheels)
        if (w) {
            const float s = std::max(w->longitudinalSlip, std::fabs(w->lateralSlip));
            m = any ? std::max(m, s) : s;
            any = true;
        }
    if (!any) return;
    const float x = m - TCSThreshold - externalTCSThreshold;
    if (x > 1) {
        // Full throttle at the peak slip, none at twice the peak.
        maxThrottle = engine::mathf::Clamp(2.f - x, 0.f, 1.f);
        // A slip of 1.5 with zero thresholds allows half throttle. A cut of less than a tenth is
        // dropped: x = 1.05 gives 1, with the flag untouched.
        if (maxThrottle <= 0.9f) TCSTriggered = true;
        else maxThrottle = 1;
    }
}

void CarController::DoESP() {
    if (!body || !myTransform || !drivetrain) return;
    const engine::Vec3 carUp = myTransform->up();
    engine::Vec3 v = body->velocity();
    v = engine::mathf::SafeNormalize(v - carUp * glm::dot(v, carUp));
    if (velo <= 1) return;
    // Both vectors have unit length, so this is the sine of the angle between them; rounding could
    // carry it past 1, where asin returns NaN.
    const float sine = engine::mathf::Clamp(glm::dot(glm::cross(myTransform->forward(), v), carUp), -1.f, 1.f);
    const float a = std::asin(sine);  // sideslip, radians
    if (std::fabs(a) <= 0.1f) return;
    if (axles) {
        Wheel* w = a < 0 ? axles->frontAxle.leftWheel.get() : axles->frontAxle.rightWheel.get();
        // A sideslip of 0.2 with strength 2 adds 0.4 here and takes 0.4 off the throttle limit
        // below. DoABS overwrites w->brake, so the addition lasts only if this runs after it.
        if (w) w->brake = engine::mathf::Clamp01(w->brake + std::fabs(a) * ESPStrength);
    }
    maxThrottle = std::max(maxThrottle - ESPStrength * std::fabs(a), drivetrain->idlethrottle);
    ESPTriggered = true;
}

void CarController::DoABS() {
    for (auto& ref : allWheels) {
        Wheel* w = ref.get();
        if (!w) continue;
        // A wheel locking beyond its peak slip is released.
        if (-w->longitudinalSlip >= ABSThreshold + 1) {
            w->brake = 0;
            ABSTriggered = true;
        } else {
            w->brake = brake;
            ABSTriggered = false;
        }
    }
}
