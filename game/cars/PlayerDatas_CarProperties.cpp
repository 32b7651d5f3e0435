// A spawned car model becomes a car of a given number: the catalogue's figures
// (stock, or with the car's saved tuning) go into its engine and gearbox, axles,
// rigid body, drag and per-car component, with the engine constants every car
// shares, the stored gear ratios and final drive and the car's turbo level.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/cars/AllCarData.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/GearRatios.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/AerodynamicResistance.h"
#include "game/driving/Axles.h"
#include "game/driving/Drivetrain.h"

namespace {

// Engine constants every car shares.
constexpr float kEngineFrictionFactor = 0.4f;
constexpr float kEngineInertia = 0.25f;
constexpr float kRevLimiterTime = 0.15f;
const engine::Vec3 kEngineOrientation{0, 0, 2};
constexpr float kShiftDownRPM = 2200;
constexpr float kMaxShiftUpRPM = 7900;
constexpr float kBrakeTorque = 3000;
constexpr float kHandbrakeTorque = 3000;
constexpr float kLeastWheelScale = 0.9f;
constexpr float kReverseRatio = -5;

// The power factor of the engine curve, and the values derived from the engine.
void RefreshEngine(Drivetrain& d) {
    d.externalMultiplier = d.originalMaxPower != 0 ? d.maxPower / d.originalMaxPower : 1.f;
    d.CalcIdleThrottle();
    d.CalcClutchTorque();
}

// The installed flags of the three turbo stages, from a turbo level.
void InitTurboFlags(int level, int carId) {
    if (level < 0 || level > 3) return;
    for (int stage = 0; stage < 3; ++stage)
        engine::Prefs::SetInt(CarPrefs::PerformanceItemKey(CarPrefs::kTurboItems[stage], carId),
                              level == stage + 1 ? 1 : 0);
}

} // namespace

void PlayerDatas::SetCarProperties(engine::SceneObject& car, int carId, bool isSetToStock) {
    auto* drivetrain = car.GetComponent<Drivetrain>();
    auto* axles = car.GetComponent<Axles>();
    auto* body = car.GetComponent<engine::Rigidbody>();
    auto* drag = car.GetComponent<AerodynamicResistance>();
    auto* carDatas = car.GetComponent<CarDatas>();
    if (!drivetrain || !axles || !body || !drag || !carDatas) {
        engine::Log::Error("PlayerDatas: SetCarProperties: \"", car.name(),
                           "\" lacks its drivetrain, axles, rigid body, drag or per-car component; left as it is");
        return;
    }
    // A number without a catalogue row would write zero power into the engine:
    // the car keeps its model's figures (the query has logged it).
    if (!AllCarData::GetCarData(carId, isSetToStock) || !AllCarData::rowFound) return;

    // Engine.
    Drivetrain& d = *drivetrain;
    d.maxPower = AllCarData::hp;
    d.maxPowerRPM = AllCarData::maxPowerRpm;
    d.maxTorque = AllCarData::torque;
    d.maxTorqueRPM = AllCarData::maxTorqueRPM;
    d.maxRPM = AllCarData::maxRpm;
    d.engineFrictionFactor = kEngineFrictionFactor;
    d.shiftTime = AllCarData::shiftTime;
    d.engineInertia = kEngineInertia;
    d.revLimiterTime = kRevLimiterTime;
    d.engineOrientation = kEngineOrientation;

    // Identity and wheel size.
    carDatas->CarId = carId;
    carDatas->sizeWheelScale = std::max(AllCarData::ScaleWheelSize, kLeastWheelScale);

    // Shift points.
    d.shiftDownRPM = kShiftDownRPM;
    d.shiftUpRPM = std::min(d.maxPowerRPM, kMaxShiftUpRPM);
    if (carId == 55) d.shiftDownRPM = 1500;
    if (carId == 111) d.extendTorqueRpm = 700;
    if (carId == 114 || carId == 118) d.extendTorqueRpm = 500;

    // Grip and brakes (the rear brake and the front handbrake keep the model's).
    axles->frontAxle.forwardGripFactor = axles->frontAxle.sidewaysGripFactor = AllCarData::FG;
    axles->rearAxle.forwardGripFactor = axles->rearAxle.sidewaysGripFactor = AllCarData::RG;
    axles->frontAxle.brakeFrictionTorque = kBrakeTorque;
    axles->rearAxle.handbrakeFrictionTorque = kHandbrakeTorque;

    // Mass and drag; a car whose row gives no drag coefficient keeps its own.
    body->SetMass(AllCarData::mass);
    if (AllCarData::CdGiven) drag->Cx = AllCarData::Cd;

    // Engine values derived from the new figures.
    RefreshEngine(d);

    // Turbo level; a row without one means no turbo. The stage flags are set up
    // from the level until the trade or the cloud restore stores the car's own.
    const int catalogueTurbo = AllCarData::hasTurboGiven ? AllCarData::hasTurbo : 0;
    const bool storedTurbo = CarPrefs::Has(CarPrefs::hasTurbo, carId);
    carDatas->HasTurbo = CarPrefs::GetInt(CarPrefs::hasTurbo, carId, catalogueTurbo);
    if (!storedTurbo) InitTurboFlags(carDatas->HasTurbo, carId);

    // A stored torque of exactly 5000 on car 13 is an old tuning value that its
    // engine cannot carry: it becomes 4000, and so does the stored value.
    if (V::carId == 13 && d.maxTorque == 5000) {
        d.maxTorque = 4000;
        engine::Prefs::SetFloat(CarPrefs::Key(CarPrefs::maxTorque, 13), 4000);
    }

    // Gear ratios: the stored ones over the model's; reverse is always -5 here
    // (the player's car takes its stored reverse with its settings).
    std::vector<float> ratios = GearRatios::Stored(GearRatios::NineFromModel(d.gearRatios), carId);
    ratios[0] = kReverseRatio;
    GearRatios::KeepOneNeutral(ratios, kReverseRatio, car.name());
    d.gearRatios = std::move(ratios);
    d.finalDriveRatio = CarPrefs::GetFloat(CarPrefs::finalRatio, carId, d.finalDriveRatio);

    // Derived engine values again, with the turbo in place.
    RefreshEngine(d);
}
