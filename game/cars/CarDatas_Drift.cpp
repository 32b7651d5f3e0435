// The drift set-up of the player's car: rear drive, very short shifts, extra front
// sideways grip, more power and a larger steering lock, with the drift aid; and the
// car's own values back when it ends.
#include "game/cars/CarDatas.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/DriftHelper.h"
#include "game/driving/Drivetrain.h"

namespace {

constexpr float kDriftShiftTime = 0.02f;   // s
constexpr float kDriftFrontGrip = 2.f;
constexpr float kDriftSteeringLock = 45.f;  // degrees

} // namespace

void CarDatas::SetDriftMode(bool set) {
    auto* axles = GetComponent<Axles>();
    Drivetrain* d = drivetrain.get();
    if (set && !isPlayerCar()) {
        driftModeOn = set;
        return;
    }
    if (set) {
        if (!GetComponent<DriftHelper>()) gameObject().AddComponent<DriftHelper>();
        // A second switch-on keeps the values saved by the first.
        if (!driftModeOn) {
            if (d) lastShiftTime = d->shiftTime;
            if (axles) {
                lastSteeringAngle = axles->frontAxle.maxSteeringAngle;
                lastFrontSidewaysGrip_ = axles->frontAxle.sidewaysGripFactor;
            }
        }
        driftModeOn = true;
        if (d) {
            d->shiftTime = kDriftShiftTime;
            d->transmission = Drivetrain::Transmissions::RWD;
            d->SetTransmission(Drivetrain::Transmissions::RWD);
            d->powerMultiplier = d->maxPower > 500 ? 1.5f : 2.f;
        }
        if (axles) {
            axles->frontAxle.sidewaysGripFactor = kDriftFrontGrip;
            if (axles->frontAxle.maxSteeringAngle < kDriftSteeringLock) axles->frontAxle.maxSteeringAngle = kDriftSteeringLock;
        }
        if (auto* dynamics = GetComponent<CarDynamics>()) dynamics->SetWheelsParams();
        return;
    }
    // Off: the drift aid stays and idles while drift mode is off in the settings.
    const bool wasOn = driftModeOn;
    driftModeOn = false;
    if (d) {
        if (lastShiftTime != 0) d->shiftTime = lastShiftTime;
        d->powerMultiplier = d->addMultiplier + 1;
    }
    if (axles) {
        if (lastSteeringAngle != 0) axles->frontAxle.maxSteeringAngle = lastSteeringAngle;
        // The car's own front grip comes back (a fixed 1 would lose a tuned or stock
        // grip); a car that was not drifting keeps the grip it has.
        if (wasOn && lastFrontSidewaysGrip_ > 0) axles->frontAxle.sidewaysGripFactor = lastFrontSidewaysGrip_;
    }
}
