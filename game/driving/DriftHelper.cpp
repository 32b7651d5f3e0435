/*
 * Steadies a car whose rear wheels slide in drift mode, and counter-steers for a player who is not
 * steering. Start finds the car's other components and scales the torque to the car. Each physics
 * step then derives the yaw acceleration and the slide angle, and acts through three outputs: a
 * torque on the body, the steering3 value of the car controllers, and the body's angular drag. The
 * yaw rate and time of the last step are kept between steps, as the acceleration is their
 * difference.
 */
#include "game/driving/DriftHelper.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/AxisCarController.h"
#include "game/driving/Axles.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/Wheel.h"

ENGINE_REGISTER_COMPONENT(DriftHelper);

namespace {

constexpr float kRad2Deg = 57.2957795f;
constexpr float kMinSpeed = 5.f, kCounterSteerSpeed = 10.f;    // m/s
constexpr float kNudgeAngle = 15.f, kCounterSteerAngle = 10.f;  // degrees
constexpr int kSmallTorqueCar = 59;

} // namespace

void DriftHelper::Fields(engine::FieldVisitor& f) {
    f("enableHelper", enableHelper);
    f("helerKoff", helerKoff);
    f("torqueAdd", torqueAdd);
    f("speedAngularChange", speedAngularChange);
}

void DriftHelper::Start() {
    rb = GetComponent<engine::Rigidbody>();
    axles = GetComponent<Axles>();
    mobileCarController = GetComponent<MobileCarController>();
    axisCarController = GetComponent<AxisCarController>();
    carDatas = GetComponent<CarDatas>();
    if (carDatas && carDatas->collider) lengthKoff = carDatas->collider->bounds().size().z;
    // A z size of 4 leaves the torque as set, and 5 makes it 1.25 times as strong. The field
    // itself is overwritten, so from here on it holds the scaled value.
    torqueAdd = torqueAdd * lengthKoff / 4.f;
    if (carDatas && carDatas->CarId == kSmallTorqueCar) torqueAdd /= 3.f;
    timeRecorded = float(engine::Time::time());
}

void DriftHelper::SetCounterSteer(float value) {
    if (mobileCarController) mobileCarController->steering3 = value;
    if (axisCarController) axisCarController->steering3 = value;
}

bool DriftHelper::PlayerSteers() const {
    return (mobileCarController && mobileCarController->steeringChangingByPlayer) ||
           (axisCarController && axisCarController->steeringChangingByPlayer);
}

void DriftHelper::FixedUpdate() {
    if (!rb) return;
    const engine::Vec3 velocity = rb->velocity();
    const float speed = glm::length(velocity);
    // Leaving here clears the steering and drag, so no help lingers from an earlier slide. The
    // speed limit also keeps the divisions by speed below away from zero.
    if (!enableHelper || speed < kMinSpeed || !V::driftMode) {
        SetCounterSteer(0);
        rb->SetAngularDrag(0);
        return;
    }
    // A rear wheel slides.
    driftingNow = axles && ((axles->rearAxle.leftWheel && axles->rearAxle.leftWheel->wheelSliping) ||
                            (axles->rearAxle.rightWheel && axles->rearAxle.rightWheel->wheelSliping));
    // Yaw acceleration since the last step.
    const float yawRate = rb->angularVelocity().y;
    const float now = float(engine::Time::time());
    // If no time has passed, the previous acceleration stays instead of a division by zero. After
    // steps that left early, this is the average over the whole pause.
    if (now > timeRecorded) AccelerationY = (yawRate - lastAngularVeloY) / (now - timeRecorded);
    lastAngularVeloY = yawRate;
    timeRecorded = now;
    // The angle between where the car points and where it goes.
    const engine::Vec3 forward = transform().forward();
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp. The
    // angle has no sign: 0 is straight ahead, 180 is straight backwards.
    angleOfBody = std::acos(engine::mathf::Clamp(glm::dot(velocity / speed, forward), -1.f, 1.f)) * kRad2Deg;
    // Damp and nudge the yaw while sliding.
    if (std::fabs(AccelerationY) > 1 && driftingNow) {
        TargetAngular = std::fabs(AccelerationY * 0.5f) * helerKoff;
        if (angleOfBody > kNudgeAngle && yawRate > 1) {
            const bool accelerating = (AccelerationY > 0) == (yawRate > 0);
            // The torque has the opposite sign to the yaw acceleration: 2 gives -2 times
            // torqueAdd, -3 gives +3 times. The drag target below is then twice that of a slide
            // without the nudge.
            rb->AddTorque((accelerating ? -1.f : 1.f) * torqueAdd * std::fabs(AccelerationY));
            TargetAngular = std::fabs(AccelerationY) * helerKoff;
        }
    } else {
        TargetAngular = 1;
        // This zero is not final: a slide with little yaw acceleration also comes here, and the
        // next block may still counter-steer.
        SetCounterSteer(0);
    }
    // Counter-steer toward the middle of where the car goes and where it points.
    if (!PlayerSteers() && driftingNow && speed > kCounterSteerSpeed && angleOfBody > kCounterSteerAngle) {
        const engine::Vec3 target =
            ((rb->worldCenterOfMass() + velocity / speed * 10.f) + (transform().position() + forward * 10.f)) * 0.5f;
        const engine::Vec3 local = transform().InverseTransformPoint(target);
        // The midpoint lies at about half the slide angle, so a 30 degree slide gives about 15 /
        // 40 = 0.375 toward the side the car is moving to. Full steering is reached when the
        // target is 40 degrees off.
        SetCounterSteer(engine::mathf::Clamp(std::atan2(local.x, local.z) * kRad2Deg / 40.f, -1.f, 1.f));
    } else {
        SetCounterSteer(0);
    }
    // The angular drag eases toward its target.
    TargetAngular = engine::mathf::Clamp(TargetAngular, 0.f, 5.f);
    // Each step closes a share of the gap: with a 0.02 s step and speedAngularChange at 5, a tenth
    // of it. This avoids a jump in drag when a slide starts or ends.
    rb->SetAngularDrag(engine::mathf::Lerp(rb->angularDrag(), TargetAngular,
                                           engine::Time::deltaTime() * speedAngularChange));
}
