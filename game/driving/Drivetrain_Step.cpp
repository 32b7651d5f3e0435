// The drivetrain's physics step: odometer, automatic clutch and gearbox, engine
// torque, starter, rev limits, the clutch coupling and the differential.
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarController.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/FuelTank.h"
#include "game/driving/Wheel.h"

// Defined beside its one caller, the step's forward speed, so that the call is inlined.
bool Drivetrain::Towed() const { return carDatas && carDatas->Towing; }

void Drivetrain::UpdateOdometer() {
    if (++skipDistanceTravel < 7) return;
    skipDistanceTravel = 0;
    const engine::Vec3 p = OwnTransform().position();
    const engine::Vec2 now{p.x, p.z};
    const float d = glm::length(now - lastPosition) * 0.001f;
    // A jump of 100 km or more is a teleport, not a drive.
    if (d < 100) distanceTravelled += d;
    lastPosition = now;
}

void Drivetrain::UpdateFuel() {
    fuel = true;
    if (const FuelTank* tank = fuelTank.get()) {
        const float kmh = std::max(velo * 3.6f, 50.f);
        if (RPMAtSpeedInLastGear != 0 && secondsToCover100Km != 0) {
            const float s = kmh / _fuelConsumptionSpeed;
            istantConsumption = engine::mathf::Clamp(s * s * rpm * throttle * _fuelConsumptionAtCostantSpeed /
                                                         (RPMAtSpeedInLastGear * secondsToCover100Km),
                                                     0.f, 0.3f);
        }
        currentConsumption = velo > 1 ? istantConsumption / velo * 100000.f : 0.f;
        // An empty tank gives the engine no fuel.
        fuel = tank->currentFuel() > 0;
    }
    if (switchOffEngine) fuel = false;
}

void Drivetrain::DoGearShifting() {
    const float now = engine::Time::time();
    if (shiftImmediately) {
        gear = nextGear;
        RefreshGearLabel();
        if (gear != neutral) shiftTriggered = true;
        changingGear = false;
        return;
    }
    // The controller lifts the throttle for an automatic shift; the shift waits for it.
    if (automatic && throttle > 1.1f * idlethrottle) return;
    if (lastShiftTime <= 0) lastShiftTime = now;
    shiftTimer = shiftTime > 0 ? (now - lastShiftTime) / shiftTime : 1.f;
    if (shiftTimer < 1) SetClutch(0);
    if (shiftTimer >= 0.66f) {
        if (gear != nextGear) {
            gear = nextGear;
            RefreshGearLabel();
        }
        if (!soundPlayed) shiftTriggered = true;
    } else if (shiftTimer >= 0.33f) {
        if (gear != neutral) {
            gear = neutral;
            RefreshGearLabel();
        }
    }
    if (shiftTimer >= 1) {
        const float clutchIn = carController ? carController->clutchInput : 0.f;
        // The automatic clutch closes and so ends the shift; without it nothing
        // would ever end it, so the shift ends here.
        if (!(autoClutch && rpm >= engageRPM && clutchIn == 0)) changingGear = false;
    }
}

void Drivetrain::AutomaticGearbox() {
    const float now = engine::Time::time();
    if (!CanShiftAgain) {
        TimeToShiftAgain = shiftTime > 0 ? engine::mathf::Clamp01((now - ShiftDelay) / (1.5f * shiftTime)) : 1.f;
        if (TimeToShiftAgain >= 1) CanShiftAgain = true;
    }
    const int last = int(gearRatios.size()) - 1;
    const float currentRatio = (gear >= 0 && gear <= last) ? gearRatios[gear] : 0.f;
    if (!changingGear && rpm >= shiftUpRPM) {
        // Spin of the driven wheels against their peak slip; no peak known yet counts as no spin.
        const float spin = idealSlipRatio != 0 ? std::fabs(slipRatio / idealSlipRatio) : 0.f;
        if (gear >= 0 && gear < last && spin <= 1 && ClutchPosition() != 0 && clutch && clutch->speedDiff < 50 &&
            !engaging) {
            bool sliding = false;
            if (V::driftMode && axles && !axles->frontAxle.wheels.empty() && axles->frontAxle.wheels[0])
                sliding = axles->frontAxle.wheels[0]->wheelSliping;
            if (CanShiftAgain && OnGround() && !sliding) Shift(currentRatio > 0 ? gear + 1 : gear - 1);
            CanShiftAgain = false;
            ShiftDelay = now;
        }
    } else if (rpm <= shiftDownRPM) {
        if (gear != first && gear != firstReverse && gear != neutral && gear > 0 && gear < int(gearRatios.size()) &&
            !engaging && clutch && std::fabs(clutch->speedDiff) < 100 && CanShiftAgain && OnGround()) {
            if (velo < 3) Shift(first);
            else Shift(currentRatio > 0 ? gear - 1 : gear + 1);
            CanShiftAgain = false;
            ShiftDelay = now;
        }
    }
}

void Drivetrain::Differential(float meanWheelSpeed) {
    const float dt = engine::Time::deltaTime();
    const float Id = drivetrainInertia * powerMultiplier * externalMultiplier;
    slipRatio = 0;
    idealSlipRatio = 0;
    const float wheelCap = ratio != 0 ? maxRPM / (std::fabs(ratio) * angularVelo2RPM) : 0.f;
    for (auto& ref : poweredWheels) {
        Wheel* w = ref.get();
        if (!w) continue;
        if (revLimiter && ratio != 0) w->angularVelocity = std::min(w->angularVelocity, wheelCap);
        lockingTorqueImpulse = (meanWheelSpeed - w->angularVelocity) * differentialLockCoefficient * dt;
        w->lockingTorqueImpulse = lockingTorqueImpulse;
        w->angularVelocity += differentialSpeed - meanWheelSpeed;
        w->drivetrainInertia = drivetrainFraction * ratio * ratio * Id * ClutchPosition();
        slipRatio += w->slipRatio * drivetrainFraction;
        idealSlipRatio += w->idealSlipRatio * drivetrainFraction;
    }
}

void Drivetrain::FixedUpdate() {
    if (onLineCar) return;
    const float dt = engine::Time::deltaTime();
    const float now = engine::Time::time();

    // Odometer.
    UpdateOdometer();
    // Clutch present; an H-pattern shifter is manual.
    if (!clutch) [[unlikely]] {
        clutch.emplace();
        CalcClutchTorque();
    }
    if (shifter) automatic = false;
    // Ratio and idle throttle.
    ratio = (gear >= 0 && gear < int(gearRatios.size())) ? gearRatios[gear] * finalDriveRatio : 0.f;
    if (rpm <= minRPM + 0.05f * maxRPM)
        idlethrottle = idlethrottleMinRPMDown * (minRPM + 500.f - std::max(rpm, minRPM)) * 0.002f;
    else
        idlethrottle = 0;
    // Power and effective inertias.
    currentPower = CalcEnginePower(rpm, true, powerMultiplier);
    const float Ie = engineInertia * powerMultiplier * externalMultiplier;
    const float Id = drivetrainInertia * powerMultiplier * externalMultiplier;
    // Forward speed.
    velo = 0;
    if (body && !Towed()) velo = std::fabs(glm::dot(body->velocity(), OwnTransform().forward()));
    // Automatic clutch.
    const float clutchIn = carController ? carController->clutchInput : 0.f;
    const float handbrakeIn = carController ? carController->handbrakeInput : 0.f;
    if (autoClutch && (rpm >= engageRPM || engaging) && clutchIn == 0 && ClutchPosition() != 1 && handbrakeIn == 0 &&
        ratio != 0)
        EngageClutch();
    if (autoClutch && rpm <= disengageRPM && !engaging) [[unlikely]] SetClutch(0);
    // A shift in progress.
    if (changingGear) [[unlikely]] DoGearShifting();
    else lastShiftTime = 0;
    // Automatic gearbox.
    if (automatic) AutomaticGearbox();
    // Driven wheels.
    rotationalInertia = 0;
    wheelImpulse = 0;
    float meanWheelSpeed = 0;
    wheelTireVelo = 0;
    bool drivenOnGround = false;
    for (auto& ref : poweredWheels) {
        Wheel* w = ref.get();
        if (!w) continue;
        rotationalInertia += w->rotationalInertia;
        wheelImpulse += w->wheelImpulse;
        meanWheelSpeed += w->angularVelocity * drivetrainFraction;
        wheelTireVelo += w->wheelTireVelo * drivetrainFraction;
        drivenOnGround |= w->onGroundDown;
    }
    // In free drive a car whose driven wheels are all off the ground is pressed down.
    if (V::isFreeDriveMode && !drivenOnGround && body) [[unlikely]]
        body->AddForce(engine::Vec3(0, -forceAddOnNotOnGround, 0));
    // A stalled engine drives nothing.
    if (rpm < 20 && startTorque == 0) [[unlikely]] {
        wheelImpulse = 0;
        differentialSpeed = 0;
    }
    clutchSpeed = differentialSpeed * ratio;
    // Fuel.
    UpdateFuel();
    // Torque.
    torque = CalcEngineTorque(powerMultiplier, rpm) * (throttle + startThrottle) * (fuel ? 1.f : 0.f);
    frictionTorque = CalcEngineFrictionTorque(powerMultiplier, rpm);
    netTorque = rpm < 20 ? 0.f : torque - frictionTorque;
    startTorque = 0;
    startThrottle = 0;
    if (rpm < minRPM && minRPM > 0) startThrottle = 1.f - rpm / minRPM;
    // Starter: bursts of about 0.1 s every 0.3 s while held below idle.
    if (startEngine && rpm < minRPM && now > nextStartImpulse) [[unlikely]] {
        if (duration == 0) duration = now + 0.1f;
        if (now > duration) nextStartImpulse = now + 0.2f;
        startThrottle = 1;
        startTorque = fuel ? idleNetTorque : 0.f;
    } else {
        duration = 0;
    }
    // The engine's own torque impulse of this step.
    netTorqueImpulse = (netTorque + startTorque) * dt;
    // Engine speed limits.
    const float maxW = maxRPM * RPM2angularVelo;
    bool heldAtIdle = false;
    if (engineAngularVelo >= maxW) [[unlikely]] {
        if (revLimiterTime == 0 && revLimiter) engineAngularVelo = maxW;
        else revLimiterTriggered = true;
    } else if (engineAngularVelo <= minRPM * RPM2angularVelo && !canStall) {
        engineAngularVelo = minRPM * RPM2angularVelo;
        heldAtIdle = true;
    } else if (engineAngularVelo < 0) {
        engineAngularVelo = 0;
    }
    // An engine held at idle reads its idle speed exactly: the round trip through
    // rad/s reads a hair above it, and the automatic clutch, which opens at or
    // below that speed, would then stay closed while the held engine pulls the car
    // against its brakes.
    rpm = heldAtIdle ? minRPM : engineAngularVelo * angularVelo2RPM;
    if (std::isnan(rpm)) [[unlikely]] {
        // A broken engine speed would stay broken: it restarts from the reading.
        rpm = 700;
        engineAngularVelo = rpm * RPM2angularVelo;
    }
    if (rpm > 8040) [[unlikely]] rpm = 8040;
    // Clutch coupling: while driving the clutch couples engine and wheels.
    if (ratio != 0 && ClutchPosition() != 0) [[likely]] {
        clutchDragImpulse = clutch->GetDragImpulse(engineAngularVelo, clutchSpeed, Ie, Id + rotationalInertia, ratio,
                                                   wheelImpulse, netTorqueImpulse);
    } else {
        differentialSpeed = meanWheelSpeed;
        clutchDragImpulse = 0;
        if (autoClutch) SetClutch(0);
        if (body) {
            const float reaction = std::min(std::fabs(netTorque), 2000.f) * (netTorque >= 0 ? 1.f : -1.f);
            body->AddRelativeTorque(-engineOrientation * reaction);
        }
    }
    // Integration.
    if (Id + rotationalInertia > 0)
        differentialSpeed += (wheelImpulse + clutchDragImpulse * ratio) / (Id + rotationalInertia);
    if (Ie > 0) engineAngularVelo += (netTorqueImpulse - clutchDragImpulse) / Ie;
    if (std::isnan(differentialSpeed)) [[unlikely]] differentialSpeed = 0;
    // Differential.
    Differential(meanWheelSpeed);
    // Rev limiter.
    if (!revLimiter) {
        revLimiterTriggered = false;
        revLimiterReleased = false;
    } else {
        revLimiterReleased = false;
        if (revLimiterTriggered) {
            timer += dt;
            if (timer >= revLimiterTime) {
                timer = 0;
                revLimiterTriggered = false;
                revLimiterReleased = true;
            }
        }
    }
}
