// Storing the car-settings values of the live car in the keys the car assembly
// reads back when it next builds the car.
#include "engine/prefs/Prefs.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/SetCar.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"

// Writes nothing unless the car has both a drivetrain and axles, so a car without one of them does
// not get a half-stored set.
void SetCar::SaveCarValues() {
    engine::SceneObject* car = V::car.get();
    auto* d = car ? car->GetComponent<Drivetrain>() : nullptr;
    auto* axles = car ? car->GetComponent<Axles>() : nullptr;
    if (!d || !axles) return;
    const int c = V::carId;
    using engine::Prefs;
    // Stores one value under the family's key for the current car; c is captured so that all the
    // keys name the same car.
    auto put = [c](const char* family, float v) { Prefs::SetFloat(CarPrefs::Key(family, c), v); };
    // A gearbox with fewer entries stores only those it has.
    for (int i = 0; i < CarPrefs::kGearCount && i < int(d->gearRatios.size()); ++i)
        Prefs::SetFloat(CarPrefs::GearRatioKey(i, c), d->gearRatios[size_t(i)]);
    const Axle& front = axles->frontAxle;
    const Axle& rear = axles->rearAxle;
    put(CarPrefs::finalRatio, d->finalDriveRatio);
    put(CarPrefs::FsuspensionTravel, front.suspensionTravel);
    put(CarPrefs::RsuspensionTravel, rear.suspensionTravel);
    put(CarPrefs::FsuspensionRate, front.suspensionRate);
    put(CarPrefs::RsuspensionRate, rear.suspensionRate);
    put(CarPrefs::Fcamber, front.camber);
    put(CarPrefs::Rcamber, rear.camber);
    put(CarPrefs::maxPower, d->maxPower);
    put(CarPrefs::maxTorque, d->maxTorque);
    put(CarPrefs::maxPowerRpm, d->maxPowerRPM);
    put(CarPrefs::maxTorqueRPM, d->maxTorqueRPM);
    put(CarPrefs::FforwardGripFactor, front.forwardGripFactor);
    // The rear axle's grip is stored under GforwardGripFactor, the partner of FforwardGripFactor.
    put(CarPrefs::GforwardGripFactor, rear.forwardGripFactor);
    // The brake value is taken from the rear axle alone.
    put(CarPrefs::brake, rear.brakeFrictionTorque);
    // The right wheel's offset stands for its whole axle. Without that wheel the stored offset is
    // left alone.
    if (Wheel* w = front.rightWheel.get()) put(CarPrefs::FOffset, w->offsetWheel);
    if (Wheel* w = rear.rightWheel.get()) put(CarPrefs::ROffset, w->offsetWheel);
    // Steering is read from the front axle; no rear value is stored.
    put(CarPrefs::MaxSteeringAngle, front.maxSteeringAngle);
}
