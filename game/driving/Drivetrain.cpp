// The drivetrain's set-up, its gearbox and clutch operations and its links.
#include "game/driving/Drivetrain.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarController.h"
#include "game/driving/CarStepOrder.h"
#include "game/driving/QuickCarSettings.h"
#include "game/driving/Wheel.h"

// Prepares a car's drivetrain and provides the gear, clutch and wheel operations that its physics
// step relies on. Awake finds the components and creates the clutch; Start then builds the torque
// curve, picks the driven wheels and leaves the engine turning with the clutch open. Shift only
// records a request, which the physics step carries out over later steps, and EngageClutch moves
// the clutch a little per call and ends the shift once it is closed. The gear indices,
// changingGear, poweredWheels and the clutch position are the state shared with that step.
ENGINE_REGISTER_COMPONENT_ORDER(Drivetrain, carstep::Drivetrain);

Drivetrain::Drivetrain() = default;
Drivetrain::~Drivetrain() = default;

// Lists the set-up values and the odometer reading. Running state such as engineAngularVelo and
// clutchPosition stays out because Start sets it afresh.
void Drivetrain::Fields(engine::FieldVisitor& f) {
    f("maxPower", maxPower);
    f("maxPowerRPM", maxPowerRPM);
    f("maxTorque", maxTorque);
    f("maxTorqueRPM", maxTorqueRPM);
    f("originalMaxPower", originalMaxPower);
    f("extendTorqueRpm", extendTorqueRpm);
    f("minRPM", minRPM);
    f("maxRPM", maxRPM);
    f("engineFrictionFactor", engineFrictionFactor);
    f("engineInertia", engineInertia);
    f("EngineMass", EngineMass);
    f("drivetrainInertia", drivetrainInertia);
    f("engineOrientation", engineOrientation);
    f("powerMultiplier", powerMultiplier);
    f("addMultiplier", addMultiplier);
    f("externalMultiplier", externalMultiplier);
    f("gearRatios", gearRatios);
    f("neutral", neutral);
    f("first", first);
    f("firstReverse", firstReverse);
    f("finalDriveRatio", finalDriveRatio);
    f("gear", gear);
    f("automatic", automatic);
    f("autoReverse", autoReverse);
    f("shifter", shifter);
    f("shiftDownRPM", shiftDownRPM);
    f("shiftUpRPM", shiftUpRPM);
    f("shiftTime", shiftTime);
    f("autoClutch", autoClutch);
    f("engageRPM", engageRPM);
    f("disengageRPM", disengageRPM);
    f("canStall", canStall);
    f("revLimiter", revLimiter);
    f("revLimiterTime", revLimiterTime);
    f("transmission", transmission);
    f("differentialLockCoefficient", differentialLockCoefficient);
    f("distanceTravelled", distanceTravelled);
    f("_fuelConsumptionAtCostantSpeed", _fuelConsumptionAtCostantSpeed);
    f("_fuelConsumptionSpeed", _fuelConsumptionSpeed);
    f("onLineCar", onLineCar);
    f("engineTorqueFromFile", engineTorqueFromFile);
    f("torqueRPMValues", torqueRPMValues);
    f("torqueRPMValuesLen", torqueRPMValuesLen);
}

// Start depends on the links made here: SetTransmission and the last-gear rpm both read axles. A
// non-zero addMultiplier replaces powerMultiplier, so 0.2 gives 1.2 whatever was set before.
void Drivetrain::Awake() {
    clutch.emplace();
    forceAddOnNotOnGround = 5000;
    if (addMultiplier != 0) powerMultiplier = addMultiplier + 1;
    body = GetComponent<engine::Rigidbody>();
    ownTransform_ = &transform();
    myTransform = &transform();
    axles = GetComponent<Axles>();
    carDatas = GetComponent<CarDatas>();
}

// The start routine: it runs once, at once, when the car starts.
void Drivetrain::Start() {
    // The curve.
    CalcValues(1, engineTorqueFromFile);
    // This must follow CalcValues, which can move maxPowerRPM when the torque comes from a table.
    if (shiftUpRPM == 0) shiftUpRPM = maxPowerRPM;
    // Neutral, first and first reverse from the zero entry (the last one wins).
    bool foundNeutral = false;
    // With the default ratios the zero sits at index 1, giving neutral 1, first 2 and firstReverse
    // 0. A zero at index 0 makes firstReverse -1, which Shift rejects.
    for (int i = 0; i < int(gearRatios.size()); ++i)
        if (gearRatios[i] == 0) {
            neutral = i;
            first = i + 1;
            firstReverse = i - 1;
            foundNeutral = true;
        }
    if (!foundNeutral)
        engine::Log::Error("Veltrano: Neutral gear (a gear with value 0) is missing in gearRatios array. "
                           "Neutral gear is mandatory (",
                           gameObject().name(), ")");
    // Driven wheels, clutch, shift time.
    SetTransmission(transmission);
    if (!clutch) clutch.emplace();
    if (clutch->maxTorque == 0) CalcClutchTorque();
    if (shiftTime == 0) shiftTime = 0.5f;
    // Fuel constants.
    SetFuelConsumptionAtCostantSpeed(_fuelConsumptionAtCostantSpeed);
    // The setter's floor of 1 km/h keeps the division for secondsToCover100Km finite; at 50 km/h
    // that figure is 7200 s.
    SetFuelConsumptionSpeed(_fuelConsumptionSpeed);
    lastGearRatio = (gearRatios.empty() ? 0.f : gearRatios.back()) * finalDriveRatio;
    RPMAtSpeedInLastGear = CalcRPMAtSpeedInLastGear(_fuelConsumptionSpeed);
    secondsToCover100Km = 100.f / _fuelConsumptionSpeed * 3600.f;
    // Idle, clutch open, the engine running.
    CalcIdleThrottle();
    SetClutch(0);
    // Half as fast again as idle, so the first step does not find the engine at its lower limit:
    // 1000 rpm gives about 157 rad/s. The step derives rpm from this value.
    engineAngularVelo = minRPM * RPM2angularVelo * 1.5f;
    const engine::Vec3 p = transform().position();
    // Without this the first odometer sample would measure from the world origin.
    lastPosition = {p.x, p.z};
    // Fuel use at constant speed grows with the engine's power.
    _fuelConsumptionAtCostantSpeed = maxPower / 100.f + 15.f;
}

void Drivetrain::SetFuelConsumptionAtCostantSpeed(float v) { _fuelConsumptionAtCostantSpeed = std::max(v, 0.f); }
void Drivetrain::SetFuelConsumptionSpeed(float v) { _fuelConsumptionSpeed = std::max(v, 1.f); }

// Rebuilds the driven-wheel list from scratch, so it can be called again to change the layout.
// Without axles the list stays empty and the drive share is 0.
void Drivetrain::SetTransmission(Transmissions t) {
    poweredWheels.clear();
    Axles* ax = axles.get();
    if (!ax) ax = GetComponent<Axles>();
    if (!ax) {
        drivetrainFraction = 0;
        return;
    }
    // The differential writes only to driven wheels, so a wheel that stops being driven would
    // otherwise keep its last inertia and locking impulse.
    for (auto& w : ax->allWheels)
        if (w) {
            w->isPowered = false;
            w->drivetrainInertia = 0;
            w->lockingTorqueImpulse = 0;
        }
    auto mark = [&](Axle& axle, bool on) { axle.powered = on; };
    switch (t) {
    case Transmissions::RWD:
        mark(ax->rearAxle, true);
        mark(ax->frontAxle, false);
        for (auto& a : ax->otherAxles) mark(a, false);
        break;
    case Transmissions::FWD:
        mark(ax->frontAxle, true);
        mark(ax->rearAxle, false);
        for (auto& a : ax->otherAxles) mark(a, false);
        break;
    case Transmissions::AWD:
        mark(ax->frontAxle, true);
        mark(ax->rearAxle, true);
        for (auto& a : ax->otherAxles) mark(a, true);
        break;
    // XWD keeps the powered flag already set on each axle.
    case Transmissions::XWD:
        break;
    }
    auto take = [&](Axle& axle) {
        if (!axle.powered) return;
        for (auto& w : axle.wheels)
            if (w) {
                w->isPowered = true;
                poweredWheels.push_back(w);
            }
    };
    take(ax->frontAxle);
    take(ax->rearAxle);
    for (auto& a : ax->otherAxles) take(a);
    // No driven wheel leaves nothing to share the drive among.
    drivetrainFraction = poweredWheels.empty() ? 0.f : 1.f / float(poweredWheels.size());
}

// Ignores an index out of range, a request during a shift, and, with a manual clutch, any request
// unless the clutch is fully open. Going to neutral, leaving neutral for first or first reverse,
// and an H-pattern shifter skip the timed sequence.
void Drivetrain::Shift(int m_gear) {
    if (m_gear < 0 || m_gear >= int(gearRatios.size())) return;
    if (changingGear) return;
    if (!autoClutch && ClutchPosition() != 0) return;
    changingGear = true;
    soundPlayed = false;
    nextGear = m_gear;
    shiftImmediately =
        m_gear == neutral || (gear == neutral && (m_gear == first || m_gear == firstReverse)) || shifter;
}

float Drivetrain::CalcRPMAtSpeedInLastGear(float speed) const {
    if (!(speed > 0)) return 0;
    float r = 0;
    if (Axles* ax = axles.get()) {
        if (!ax->frontAxle.wheels.empty() && ax->frontAxle.wheels[0]) r = ax->frontAxle.wheels[0]->radius;
        else if (ax->frontAxle.leftWheel) r = ax->frontAxle.leftWheel->radius;
    }
    const float last = gearRatios.empty() ? 0.f : std::fabs(gearRatios.back());
    // Without a wheel size or a last gear there is no such rpm.
    if (r <= 0 || last == 0 || finalDriveRatio == 0) return 0;
    // The factor 0.1885 turns wheel diameter and rpm into km/h (60 · π / 1000). A 0.3 m radius,
    // last gear 0.71 and final drive 6.09 at 50 km/h give about 1912 rpm.
    return speed / ((2.f * r * 0.1885f) / (last * finalDriveRatio));
}

void Drivetrain::StartEngine() { engineAngularVelo = minRPM * RPM2angularVelo * 1.5f; }

void Drivetrain::SetClutch(float position) {
    clutchPosition = position;
    if (clutch) clutch->SetClutchPosition(position);
}

void Drivetrain::DisengageClutch() { SetClutch(0); }

// clutchEngageSpeed is the time in seconds for full travel, so a smaller value closes faster. At
// 0.1 and a 0.02 s step the clutch moves 0.2 per call. Both impulses read here are left from the
// previous step, as the step calls this before it computes new ones.
void Drivetrain::EngageClutch() {
    const float dt = engine::Time::deltaTime();
    // Keeps the step calling this after rpm drops below engageRPM, and holds off automatic opening
    // and automatic shifts meanwhile.
    engaging = true;
    float direction = 1;
    if (rpm >= maxPowerRPM * 0.5f) {
        clutchEngageSpeed = 0.1f;
    } else {
        // With no engine torque at all the share of it the clutch takes is
        // undefined (0/0): engage at the slowest rate.
        const float share = netTorqueImpulse != 0 ? clutchDragImpulse / netTorqueImpulse : 1.f;
        // The lower bound of two steps limits the movement to half the travel per call.
        clutchEngageSpeed = engine::mathf::Clamp(share, 2.f * dt, 1.f);
        // When the clutch takes at least all the engine gives, it backs off instead of dragging
        // the engine down.
        if (netTorqueImpulse <= clutchDragImpulse && netTorque >= 1) direction = -1;
    }
    if (clutchEngageSpeed != 0) SetClutch(engine::mathf::Clamp01(ClutchPosition() + direction * dt / clutchEngageSpeed));
    // A timed shift with the automatic clutch ends here, not in DoGearShifting.
    if (ClutchPosition() >= 1) {
        changingGear = false;
        engaging = false;
    }
}

// One driven wheel touching is enough; with no driven wheels the answer is false and the automatic
// gearbox does not shift.
bool Drivetrain::OnGround() const {
    for (auto& w : poweredWheels)
        if (w && w->onGroundDown) return true;
    return false;
}

void Drivetrain::RefreshGearLabel() {
    // The player's car: the selector's HUD gear number follows the sequential shifts.
    if (V::quickCarSettings && V::car.get() == &gameObject()) V::quickCarSettings->UpdateMainGearText();
}
