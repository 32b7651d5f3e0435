// The wheel's suspension: spring and damper in series with the tyre, the bump
// stop, the share of the car's mass and the parking hold on slopes.
#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Wheel.h"

float Wheel::SuspensionForce(float c) { return SuspensionForce(c, StepValues()); }

float Wheel::SuspensionForce(float c, const Step& s) {
    const float dt = s.dt;
    springForce = suspensionRate * c;
    normalVelocity = normalVelocity - 0.05f * deltaVelocity - deflectionVelocity;
    const float v = normalVelocity;
    const float t = s.dynamics ? s.dynamics->transitionDamperVelo : 0.3f;
    float damper;
    if (v > 0) damper = v >= t ? t * bumpRate + (v - t) * bumpRate * fastBumpFactor : v * bumpRate;
    else damper = v <= -t ? (v + t) * reboundRate * fastReboundFactor - t * reboundRate : v * reboundRate;
    suspensionForce = std::max(springForce + damper + antiRollBarForce, 0.f);
    if (pressureModel()) {
        // Spring and tyre in series: the wheel between them moves by the difference
        // of their forces.
        deflectionVelocity += ((suspensionForce - tireForce) / std::max(mass, 150.f * s.invScalar)) * dt;
        springLength += (deflectionVelocity - normalVelocity) * dt;
        if (springLength <= 0) {
            springLength = 0;
            suspensionForce += std::max(tireForce - suspensionForce, 0.f);
        } else if (springLength > suspensionTravel) {
            springLength = suspensionTravel;
        }
        if (dt >= 0.02f - 1e-6f) deflectionVelocity = 0;
    }
    return suspensionForce;
}

float Wheel::TireForce() {
    radiusLoaded = engine::mathf::Clamp(hitDown.distance - springLength, radius - sidewallHeight, radius);
    tireDeflection = engine::mathf::Clamp(radius - radiusLoaded, 0.f, sidewallHeight);
    tireForce = std::max(tireDeflection * verticalTireStiffness + deflectionVelocity * tireDampingRate, 0.f);
    return tireForce;
}

float Wheel::BumpStopForce(float o) {
    const float bodyMass = body ? body->mass() : 0.f;
    const int axlesN = std::max(axlesNumber, 1);
    const int wheelsN = std::max(axleWheelsLength, 1);
    const float m = bodyMass / float(axlesN) / float(wheelsN);
    const float scalar = FixedTimeStepScalar();
    const float k = engine::mathf::Clamp01(2.f * scalar);
    const float K = m * Gravity() * -32.f * k * float(wheelsN);
    const float v = cos >= 0.8f ? glm::dot(wheelVelo, groundNormal) * cos : glm::dot(wheelVelo, up);
    return (o + 0.01f) * K - v * 2.f * std::sqrt(std::max(m * K, 0.f)) * scalar;
}

float Wheel::CalculateFractionalMass() {
    float w = cardynamics ? cardynamics->frontRearWeightRepartition : 0.5f;
    if (w == 0 || w == 1) w = 0.5f;
    const float bodyMass = body ? body->mass() : 0.f;
    const bool front = wheelPos == WheelPos::FRONT_LEFT || wheelPos == WheelPos::FRONT_RIGHT;
    const int frontN = axles ? int(axles->frontAxle.wheels.size()) : 2;
    const int rearN = axles ? int(axles->rearAxle.wheels.size()) : 2;
    if (front) return frontN > 0 ? w / float(frontN) * bodyMass : 0.f;
    return rearN > 0 ? (1.f - w) / float(rearN) * bodyMass : 0.f;
}

float Wheel::BrakeShare() {
    // The braked wheels hold the whole car: when only some wheels brake (a rear
    // handbrake), each of them also carries the share of the wheels that cannot,
    // or the car would creep down the slope on those.
    if (!axles || !body || body->mass() <= 0) return 1;
    float holding = 0;
    for (auto& ref : axles->allWheels) {
        Wheel* w = ref.get();
        if (w && w->BrakesAct())
            holding += w->CalculateFractionalMass() / body->mass();
    }
    return holding > 0 ? 1.f / holding : 1.f;
}

engine::Vec3 Wheel::ParkingHold(const engine::Vec3& bodyVelocity, const engine::Vec3& wheelForward) {
    if (!body) return engine::vec::Zero;
    const float speed2 = glm::dot(bodyVelocity, bodyVelocity);
    if (speed2 > 4) return engine::vec::Zero;
    const float W = CalculateFractionalMass() * -Gravity();
    const engine::Vec3 worldUp{0, 1, 0};
    // Across the wheel: cancel the slope's pull, as far as static friction holds.
    engine::Vec3 side = rightNormal;
    const float b = std::max(brake, handbrake);
    const bool braked = speed2 < 1 && b > 0;
    if (braked) side = right * (1.f - b) - glm::cross(wheelForward, groundNormal) * b;
    const float sideLimit = staticFrictionCoefficient * m_gripMaterial * sidewaysGripFactor * W;
    const float sidePull = glm::dot(-side, worldUp) * W * cos;
    engine::Vec3 hold = -side * engine::mathf::Clamp(sidePull, -sideLimit, sideLimit);
    // Along the wheel, only when braked: hold against the slope, as far as the brakes
    // hold. Wheels whose own brakes do not act leave it to those that do.
    if (braked && BrakesAct()) {
        const engine::Vec3 along = glm::cross(right, groundNormal);
        const float share = BrakeShare();
        const float slope = glm::dot(-along, worldUp);
        const float pull = slope * W * m_gripMaterial * forwardGripFactor * std::max(share, 1.f);
        const float limited = engine::mathf::Clamp(pull, -totalFrictionTorque, totalFrictionTorque);
        hold += -along * limited * b;
    }
    return hold;
}
