// The stored settings of the player's current car applied at every spawn: chassis,
// brakes, wheel offsets, steering lock, sound options, drive layout, odometer,
// gear ratios, centre of gravity, assists and the arcade aid; then the override
// of two level scenes.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/GearRatios.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Arcader.h"
#include "game/driving/Axles.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/SoundController.h"
#include "game/driving/Wheel.h"

namespace {

constexpr float kDefaultSteeringLock = 33;
constexpr float kTruckTopRatio = 2;
constexpr float kMileageLow = 3.5f, kMileageHigh = 10.5f;

// The arcade aid's strengths for the player's car.
constexpr float kGripHelperStrength = 2;
constexpr float kOverallStrength = 1;
constexpr float kCOGHelperStrength = 0.2f;
constexpr float kTorqueHelperStrength = 0;

// The level scenes whose handling is set by the level itself.
constexpr int kLevelSceneSoft = 6;
constexpr int kLevelSceneHard = 7;

// The car's touch controller, whose assists the player sets; a car without one
// has its assists on the controller it carries.
CarController* TouchController(engine::SceneObject& car) {
    if (auto* dynamics = car.GetComponent<CarDynamics>())
        if (CarController* c = dynamics->mobileCarController.get()) return c;
    return car.GetComponent<CarController>();
}

void SetWheelOffset(Wheel* wheel, float offset) {
    if (wheel) wheel->offsetWheel = offset;
}

// The car sound's exhaust options and horn.
void ApplySoundOptions(engine::SceneObject& car, bool burble, bool turboShot, int horn) {
    auto* sound = car.GetComponent<SoundController>();
    if (!sound) return;
    sound->hasBurble = burble;
    sound->hasTurboShot = turboShot;
    sound->currentHorn = horn;
}

} // namespace

void PlayerDatas::LoadCarSettings(engine::SceneObject& car) {
    auto* axles = car.GetComponent<Axles>();
    auto* drivetrain = car.GetComponent<Drivetrain>();
    auto* dynamics = car.GetComponent<CarDynamics>();
    auto* carDatas = car.GetComponent<CarDatas>();
    engine::Transform* cog = car.transform().Find("COG");
    if (!axles || !drivetrain || !dynamics || !carDatas || !cog) {
        engine::Log::Error("PlayerDatas: LoadCarSettings: \"", car.name(),
                           "\" lacks its axles, drivetrain, body dynamics, per-car component or \"COG\"; "
                           "no stored settings applied");
        return;
    }
    const int id = V::carId;
    Axle& front = axles->frontAxle;
    Axle& rear = axles->rearAxle;
    Drivetrain& d = *drivetrain;

    // Suspension.
    front.suspensionTravel = CarPrefs::GetFloat(CarPrefs::FsuspensionTravel, id, front.suspensionTravel);
    rear.suspensionTravel = CarPrefs::GetFloat(CarPrefs::RsuspensionTravel, id, rear.suspensionTravel);
    front.suspensionRate = CarPrefs::GetFloat(CarPrefs::FsuspensionRate, id, front.suspensionRate);
    rear.suspensionRate = CarPrefs::GetFloat(CarPrefs::RsuspensionRate, id, rear.suspensionRate);
    front.camber = CarPrefs::GetFloat(CarPrefs::Fcamber, id, front.camber);
    rear.camber = CarPrefs::GetFloat(CarPrefs::Rcamber, id, rear.camber);

    // Brakes.
    front.brakeFrictionTorque = CarPrefs::GetFloat(CarPrefs::brake, id, front.brakeFrictionTorque);
    rear.brakeFrictionTorque = CarPrefs::GetFloat(CarPrefs::brake, id, rear.brakeFrictionTorque);

    // Wheel offsets: the left wheels take the negative.
    const float frontOffset = CarPrefs::GetFloat(CarPrefs::FOffset, id, 0);
    const float rearOffset = CarPrefs::GetFloat(CarPrefs::ROffset, id, 0);
    SetWheelOffset(front.leftWheel.get(), -frontOffset);
    SetWheelOffset(front.rightWheel.get(), frontOffset);
    SetWheelOffset(rear.leftWheel.get(), -rearOffset);
    SetWheelOffset(rear.rightWheel.get(), rearOffset);

    // Steering lock.
    front.maxSteeringAngle = CarPrefs::GetFloat(CarPrefs::MaxSteeringAngle, id, kDefaultSteeringLock);

    // Sound options; a level scene always has the exhaust effects.
    bool burble = CarPrefs::GetInt(CarPrefs::burble, id, 0) == 1;
    bool turboShot = CarPrefs::GetInt(CarPrefs::turboShot, id, 0) == 1;
    if (V::isLevelScene) burble = turboShot = true;
    ApplySoundOptions(car, burble, turboShot, CarPrefs::GetInt(CarPrefs::hornID, id, 0));

    // Drive layout; any other text keeps the model's.
    const std::string layout = engine::Prefs::GetString(CarPrefs::DW, "RWD");
    if (layout == "RWD") d.transmission = Drivetrain::Transmissions::RWD;
    else if (layout == "AWD") d.transmission = Drivetrain::Transmissions::AWD;
    else if (layout == "FWD") d.transmission = Drivetrain::Transmissions::FWD;

    // Rev limiter and odometer (a first spawn starts with a few kilometres).
    d.revLimiter = true;
    const std::string mileageKey = CarPrefs::Key(CarPrefs::mileage, id);
    d.distanceTravelled = engine::Prefs::HasKey(mileageKey)
                              ? engine::Prefs::GetFloat(mileageKey)
                              : engine::Engine::Current().random().Range(kMileageLow, kMileageHigh);

    // Gear ratios, the reverse included; the big truck outside level scenes
    // has a top ratio of its own.
    std::vector<float> copy = GearRatios::NineFromModel(d.gearRatios);
    if (!V::isLevelScene && carDatas->isTruck) copy[8] = CarPrefs::GearRatio(8, id, kTruckTopRatio);
    std::vector<float> ratios = GearRatios::Stored(copy, id);
    GearRatios::KeepOneNeutral(ratios, copy[0], car.name());
    d.gearRatios = std::move(ratios);
    d.finalDriveRatio = CarPrefs::GetFloat(CarPrefs::finalRatio, id, d.finalDriveRatio);

    // Centre of gravity: "COGx" is the lengthwise (z) position, "COGy" the height.
    V::Cog = cog->localPosition();
    dynamics->SetCenterOfMass({V::Cog.x, CarPrefs::GetFloat(CarPrefs::COGy, id, V::Cog.y),
                               CarPrefs::GetFloat(CarPrefs::COGx, id, V::Cog.z)});

    // Assists.
    if (CarController* c = TouchController(car)) {
        c->ABS = engine::Prefs::GetInt(CarPrefs::ABS, c->ABS ? 1 : 0) == 1;
        c->ESP = engine::Prefs::GetInt(CarPrefs::ESP, c->ESP ? 1 : 0) == 1;
        c->TCS = engine::Prefs::GetInt(CarPrefs::TCS, c->TCS ? 1 : 0) == 1;
        c->smoothInput = false;
    } else {
        engine::Log::Debug("PlayerDatas: assists of \"", car.name(), "\" (no input controller) is not built yet");
    }

    // Arcade aid.
    if (auto* arcader = car.GetComponent<Arcader>()) {
        arcader->gripHelperStrength = kGripHelperStrength;
        arcader->overallStrength = kOverallStrength;
        arcader->COGHelperStrength = kCOGHelperStrength;
        arcader->torqueHelperStrength = kTorqueHelperStrength;
        arcader->SetEnabled(engine::Prefs::GetInt(CarPrefs::Arcader, 1) == 1);
    }

    // Levels that set their own handling come last.
    LevelCarSettings(car);
}

void PlayerDatas::LevelCarSettings(engine::SceneObject& car) {
    const int scene = engine::Engine::Current().scenes().activeSceneBuildIndex();
    if (scene != kLevelSceneSoft && scene != kLevelSceneHard) return;
    if (CarController* c = TouchController(car)) {
        c->TCS = false;
        c->ESP = false;
        c->steerAssistance = false;
    }
    if (auto* arcader = car.GetComponent<Arcader>()) arcader->SetEnabled(false);
    if (auto* d = car.GetComponent<Drivetrain>()) d->engineInertia = scene == kLevelSceneSoft ? 0.5f : 0.2f;
}
