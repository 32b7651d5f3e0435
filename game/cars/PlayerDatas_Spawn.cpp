// Spawning the player's car in its fixed order of assembly, creating trailers, and
// preparing the parked cars of level scenes.
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/ColorHsv.h"
#include "engine/math/Random.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/CarResources.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarDynamics.h"
#include "game/levels/LevelScript.h"
#include "game/online/OnlineCarSpawn.h"

namespace {

constexpr int kMainMenuScene = 1;
constexpr int kRandomRimLast = 62;
constexpr const char* kParkedCarDriver = "MouseCarController";

// Creation: over the network in online free drive, else from the resource.
engine::SceneObject* CreateCar(const std::string& path, const engine::Vec3& pos) {
    const engine::Quat noRotation{1, 0, 0, 0};
    if (!V::isMultiFree) {
        engine::SceneObject* templ = engine::Engine::Current().resources().Load(path);
        return templ ? engine::Instantiate(*templ, pos, noRotation) : nullptr;
    }
    OnlineCarSpawn& online = OnlineCarSpawn::Current();
    auto data = online.SpawnData(V::carId);
    online.SetLocalPlayerName(V::PlayerName);
    engine::SceneObject* car = online.Instantiate(path, pos, noRotation, 0, std::move(data));
    if (!car) return nullptr;
    online.SetOwnerNickName(*car, V::PlayerName);
    OnlineCarSpawn::RegisterPlayerCar(*car);
    OnlineCarSpawn::SetAllWheelOwn(*car, true);
    return car;
}

// The rim of the car: the stored one; for a car with none stored yet, the model's
// stock rim or else a random one, which is then stored.
int ChooseRim(int carId, const CarDatas& carDatas) {
    int rim = CarPrefs::GetInt(CarPrefs::wheelToSet, carId, 0);
    if (rim != 0) return rim;
    rim = carDatas.stockRimID;
    if (rim == 0) {
        const int random = engine::Engine::Current().random().Range(0, kRandomRimLast);
        rim = CarPrefs::GetInt(CarPrefs::wheelToSet, carId, random);
    }
    CarPrefs::SetInt(CarPrefs::wheelToSet, carId, rim);
    return rim;
}

// The trailer hitch: unbreakable where the car may pull a trailer; removed in the
// main menu and in free drive, with the car put back at rest at `pos`.
void SetUpHitch(engine::SceneObject& car, const engine::Vec3& pos) {
    auto* joint = car.GetComponent<engine::CharacterJoint>();
    if (!joint) return;
    const bool mainMenu = engine::Engine::Current().scenes().activeSceneBuildIndex() == kMainMenuScene;
    if (!mainMenu && !V::isFreeDriveMode) {
        joint->SetBreakForce(std::numeric_limits<float>::infinity());
        joint->SetBreakTorque(std::numeric_limits<float>::infinity());
        return;
    }
    engine::Destroy(joint);
    if (auto* body = car.GetComponent<engine::Rigidbody>()) {
        body->ResetCenterOfMass();
        body->ResetInertiaTensor();
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    car.transform().SetPosition(pos);
}

engine::Color RandomColor() {
    engine::Random& random = engine::Engine::Current().random();
    const float h = random.Value(), s = random.Value(), v = random.Value();
    return engine::HSVToRGB(h, s, v);
}

} // namespace

void PlayerDatas::LoadCarFromResource(int i, const engine::Vec3& pos) {
    CarResources::Ensure();
    const std::string path = "car" + std::to_string(i);
    // A number without a car model spawns nothing and leaves the player's car as it was.
    if (!engine::Engine::Current().resources().Exists(path)) {
        engine::Log::Error("PlayerDatas: there is no car resource \"", path, "\"; no car is spawned");
        return;
    }
    // The car's per-car component prepares itself inside the creation.
    const int previousCarId = V::carId;
    V::carId = i;
    engine::SceneObject* car = CreateCar(path, pos);
    auto* carDatas = car ? car->GetComponent<CarDatas>() : nullptr;
    if (!carDatas) {
        engine::Log::Error("PlayerDatas: the car resource \"", path, "\" did not make a car with its per-car component",
                           "; no car is spawned");
        if (car) engine::Destroy(car);
        V::carId = previousCarId;
        return;
    }
    V::car = car;
    // Every part of the car switched on.
    for (const auto& component : car->components())
        if (auto* behaviour = dynamic_cast<engine::Behaviour*>(component.get())) behaviour->SetEnabled(true);
    // The car last used, and whether it is the big truck.
    V::lastUsedCar = V::car;
    V::truckCar = i == V::TruckId;
    // The catalogue's figures, with the stored tuning.
    SetCarProperties(*car, V::carId, false);
    // The rim to fit.
    V::wheelToSet = ChooseRim(i, *carDatas);
    V::downloadInteriorJustPressed = false;
    // The big truck keeps its model's wheels.
    if (V::carId != V::TruckId) SetWheel(*car, V::wheelToSet);
    // The stored car settings.
    LoadCarSettings(*car);
    // The trailer hitch where the scene has a trailer.
    SetUpHitch(*car, pos);
    // The body model and interior, at once.
    carDatas->LoadBodyFromResource(true, true);
}

engine::SceneObject* PlayerDatas::loadTrailerFromResource(const engine::Vec3& pos, const engine::Vec3& euler,
                                                          int IndexTrailer) {
    CarResources::Ensure();
    const std::string path = "Trailer" + std::to_string(IndexTrailer);
    engine::SceneObject* templ = engine::Engine::Current().resources().Load(path);
    if (!templ) {
        engine::Log::Error("PlayerDatas: there is no trailer \"", path, "\"");
        return nullptr;
    }
    return engine::Instantiate(*templ, pos, engine::QuatFromEuler(euler));
}

void PlayerDatas::SetUnUsedCar(engine::SceneObject& car) {
    auto* carDatas = car.GetComponent<CarDatas>();
    if (!carDatas) return;
    // The follow-the-car level and racing levels keep their cars as they are.
    if (V::levelScript) {
        const bool followLevel = V::CurrentLevel && V::CurrentLevel->id == V::NotParkingSceneID;
        if (followLevel || V::levelScript->RacingLevel) return;
    }
    // Catalogue figures and a random rim.
    SetCarProperties(car, carDatas->CarId, false);
    const int rim = engine::Engine::Current().random().Range(0, kRandomRimLast);
    carDatas->ShowLowInterior();
    SetWheel(car, rim);
    // An AI driver behind the car's external controller.
    if (engine::ComponentRegistry::Instance().Find(kParkedCarDriver)) car.AddComponentByName(kParkedCarDriver);
    else engine::Log::Debug("PlayerDatas: ", kParkedCarDriver, " of \"", car.name(), "\" is not built yet");
    if (auto* dynamics = car.GetComponent<CarDynamics>()) dynamics->SetController("external");
    // A random paint and rim colour.
    if (carDatas->CarMat) carDatas->CarMat->SetColor(RandomColor());
    if (carDatas->WheelMat) carDatas->WheelMat->SetColor(RandomColor());
    // Parked cars use no fuel.
    if (auto& handle = carDatas->fuelTank.rawHandle(); handle && handle->object)
        if (auto* tank = dynamic_cast<engine::Component*>(handle->object)) tank->SetEnabled(false);
}
