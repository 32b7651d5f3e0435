// The controller's frame and physics steps and its input smoothing.
#include "game/driving/CarController.h"

#include <cmath>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"

namespace {
// Moves `value` toward `target` by `dt / time`, never past it; a zero time jumps.
float MoveToward(float value, float target, float dt, float time) {
    return time > 0 ? engine::mathf::MoveTowards(value, target, dt / time) : target;
}
// Lowers `value` by `dt / time`; a zero time drops it to `floor` at once.
float Fall(float value, float dt, float time, float floor) { return time > 0 ? value - dt / time : floor; }
} // namespace

void CarController::Fields(engine::FieldVisitor& f) {
    f("smoothInput", smoothInput);
    f("throttleTime", throttleTime);
    f("throttleReleaseTime", throttleReleaseTime);
    f("brakesTime", brakesTime);
    f("brakesReleaseTime", brakesReleaseTime);
    f("steerTime", steerTime);
    f("steerReleaseTime", steerReleaseTime);
    f("veloSteerTime", veloSteerTime);
    f("veloSteerReleaseTime", veloSteerReleaseTime);
    f("steerCorrectionFactor", steerCorrectionFactor);
    f("maxThrottleInReverse", maxThrottleInReverse);
    f("steerAssistance", steerAssistance);
    f("SteerAssistanceMinVelocity", SteerAssistanceMinVelocity);
    f("TCS", TCS);
    f("TCSThreshold", TCSThreshold);
    f("TCSMinVelocity", TCSMinVelocity);
    f("externalTCSThreshold", externalTCSThreshold);
    f("ABS", ABS);
    f("ABSThreshold", ABSThreshold);
    f("ABSMinVelocity", ABSMinVelocity);
    f("ESP", ESP);
    f("ESPStrength", ESPStrength);
    f("ESPMinVelocity", ESPMinVelocity);
}

void CarController::TakeLinks() {
    if (linksCheckedAt_ == engine::Object::freedCount()) [[likely]] return;
    if (!body) body = GetComponent<engine::Rigidbody>();
    if (!drivetrain) drivetrain = GetComponent<Drivetrain>();
    if (!cardynamics) cardynamics = GetComponent<CarDynamics>();
    if (!axles) axles = GetComponent<Axles>();
    // The axles list their wheels in their own creation step, which may come after
    // this controller first looked: take the list once it is there.
    if (axles && allWheels.empty()) allWheels = axles->allWheels;
    if (!myTransform) myTransform = &transform();
    const bool allSet = body && drivetrain && cardynamics && axles && !allWheels.empty() && myTransform;
    linksCheckedAt_ = allSet ? engine::Object::freedCount() : ~uint64_t(0);
}

void CarController::Start() { TakeLinks(); }

void CarController::Update() {
    TakeLinks();
    Drivetrain* dr = drivetrain.get();
    // The driver's wishes for this frame.
    int targetGear = dr ? dr->gear : 0;
    GetInput(throttleInput, brakeInput, steerInput, handbrakeInput, clutchInput, startEngineInput, targetGear);
    if (!dr) return;
    // A requested gear.
    if (!dr->changingGear && targetGear != dr->gear) dr->Shift(targetGear);
    // Automatic reversing: at a standstill the brake pedal selects reverse and
    // the throttle pedal first; in reverse the two pedals swap roles.
    if (dr->automatic && dr->autoReverse) {
        if (velo <= 0.5f && brakeInput > 0) {
            if (dr->gear != dr->firstReverse) dr->Shift(dr->firstReverse);
            reverse = true;
        }
        if (velo <= 0.5f && throttleInput > 0) {
            if (dr->gear != dr->first) dr->Shift(dr->first);
            reverse = false;
        }
        if (reverse) std::swap(throttleInput, brakeInput);
    } else {
        reverse = false;
    }
    // Which pedals are pressed, after any swap.
    brakeKey = brakeInput > 0;
    accelKey = throttleInput > 0;
}

namespace {
// A pedal toward its input: up by one step over `riseTime`, down by one step over
// `releaseTime`, never past it; a released pedal (or `release`) falls.
float SmoothPedal(float value, float input, float riseTime, float releaseTime, bool release) {
    const float dt = engine::Time::deltaTime();
    if (input <= 0 || release) return Fall(value, dt, releaseTime, 0);
    return MoveToward(value, input, dt, value < input ? riseTime : releaseTime);
}
} // namespace

void CarController::smoothThrottle() {
    const bool automaticShift = drivetrain && drivetrain->automatic && drivetrain->changingGear;
    throttle = SmoothPedal(throttle, throttleInput, throttleTime, throttleReleaseTime, automaticShift);
}

void CarController::smoothBrakes() { brake = SmoothPedal(brake, brakeInput, brakesTime, brakesReleaseTime, false); }

void CarController::SmoothSteer() {
    // Toward the input at 1 / (T + Tv x velo) per second; away from the centre with
    // the steer times, toward it with the release times.
    const float dt = engine::Time::deltaTime();
    const bool away = std::fabs(steerInput) > std::fabs(steering) && steerInput * steering >= 0;
    const float time = away ? steerTime + veloSteerTime * velo : steerReleaseTime + veloSteerReleaseTime * velo;
    steering = MoveToward(steering, steerInput, dt, time);
}

void CarController::FixedUpdate() {
    TakeLinks();
    Drivetrain* dr = drivetrain.get();
    if (!dr) [[unlikely]] return;
    // Limits back to full, and the speed of this step.
    maxThrottle = 1;
    oldSteering = steering;
    velo = cardynamics ? cardynamics->velo : dr->velo;
    veloKmh = velo * 3.6f;
    // Whether a driven wheel is on the ground: it visits the driven wheels, so it is
    // looked up only once an aid's other conditions hold, and then only once.
    int onGroundSeen = -1;
    auto onGround = [&] {
        if (onGroundSeen < 0) onGroundSeen = dr->OnGround() ? 1 : 0;
        return onGroundSeen == 1;
    };
    // Inputs to outputs.
    if (!smoothInput) {
        brake = brakeInput;
        throttle = dr->automatic && dr->changingGear ? 0.f : throttleInput;
        steering = steerInput;
    } else {
        steering = steerInput;
        smoothThrottle();
        smoothBrakes();
    }
    const bool forwardGear = dr->ratio > 0;
    // Steer assistance.
    if (steerAssistance && forwardGear && veloKmh > SteerAssistanceMinVelocity) {
        SteerAssistance();
    } else {
        maxSteer = 1;
        steerTimer = 0;
    }
    // Traction control.
    TCSTriggered = false;
    if (!V::driftMode && TCS && forwardGear && (dr->clutch ? dr->clutch->GetClutchPosition() : dr->clutchPosition) >= 0.9f &&
        throttle > dr->idlethrottle && veloKmh > TCSMinVelocity && onGround())
        DoTCS();
    // Stability control.
    ESPTriggered = false;
    if (ESP && forwardGear && veloKmh > ESPMinVelocity && !V::driftMode && onGround()) DoESP();
    // Anti-lock brakes.
    ABSTriggered = false;
    if (ABS && brake > 0 && veloKmh > ABSMinVelocity && onGround()) DoABS();
    // Limits.
    const float m = forwardGear ? maxThrottle : maxThrottleInReverse;
    if (dr->revLimiterTriggered) throttle = 0;
    else if (dr->revLimiterReleased) throttle = throttleInput;
    else throttle = engine::mathf::Clamp(throttle, dr->idlethrottle, m);
    brake = engine::mathf::Clamp01(brake);
    steering = engine::mathf::Clamp(steering, -1.f, 1.f);
    deltaSteering = steering - oldSteering;
    // The wheels.
    const bool absGoverns = ABS && veloKmh > ABSMinVelocity && brakeInput > 0;
    for (auto& ref : allWheels) {
        Wheel* w = ref.get();
        if (!w) continue;
        w->handbrake = handbrakeInput;
        w->steering = steering;
        w->deltaSteering = deltaSteering;
        if (!absGoverns) w->brake = brake;
    }
    // The drivetrain.
    dr->throttle = dr->changingGear ? 0.f : throttle;
    // A pressed clutch pedal, or a clutch without automation, follows the pedal.
    if (clutchInput != 0 || !dr->autoClutch) {
        dr->clutchPosition = 1.f - clutchInput;
        if (dr->clutch) dr->clutch->SetClutchPosition(dr->clutchPosition);
    }
    // The starter.
    dr->startEngine = startEngineInput;
}
