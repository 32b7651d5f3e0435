#pragma once
// Spawning the game's own car content the way the game does (LoadCarFromResource
// on the generated resources), a flat ground to drive on, and a scripted driver
// whose pedals a test sets.
#include <cmath>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarResources.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "tests/game/cars/CarFixture.h"

// A driver whose pedals a test sets (registered as "TestDriver").
class TestDriver : public CarController {
public:
    float throttlePedal = 0, brakePedal = 0, handbrakePedal = 0, steer = 0;
    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, int& targetGear) override {
        throttleInput = throttlePedal;
        brakeInput = brakePedal;
        steerInput = steer;
        handbrakeInput = handbrakePedal;
        clutchInput = 0;
        startEngineInput = false;
    }
};

namespace assembly {

// The car resource of `carId` as the content makes it, with the scripted driver
// among its components beside the car's own touch controller, so that a test can
// take the wheel with pedals it sets.
inline void WithDriver(int carId) {
    auto& content = CarResources::Ensure();
    const std::string path = "car" + std::to_string(carId);
    nlohmann::json doc = content.CarDocument(path);
    doc["components"].push_back({{"type", "TestDriver"}});
    engine::Engine::Current().resources().RegisterDocument(path, doc);
}

// A flat square static ground at y = 0 (4 km across unless told): a triangle mesh,
// whose ray hits are exact at any size (ray hits on a large box drift by centimetres).
inline engine::SceneObject* MakeGround(float halfSize = 2000) {
    engine::SceneObject* ground = engine::CreateObject("Ground");
    auto* mesh = ground->AddComponent<engine::MeshCollider>();
    const float h = halfSize;
    mesh->SetMesh(std::vector<engine::Vec3>{{-h, 0, -h}, {h, 0, -h}, {h, 0, h}, {-h, 0, h}},
                  std::vector<int>{0, 2, 1, 0, 3, 2});
    mesh->SetMaterial("track");
    return ground;
}

// Makes the car's scripted driver the active controller.
inline TestDriver* TakeWheel(engine::SceneObject& car) {
    auto* driver = car.GetComponent<TestDriver>();
    auto* dynamics = car.GetComponent<CarDynamics>();
    if (!driver || !dynamics) return nullptr;
    dynamics->SetController("external");
    driver->SetEnabled(true);
    dynamics->carController = driver;
    if (auto* d = car.GetComponent<Drivetrain>()) d->carController = driver;
    return driver;
}

// A scene for a spawn (see carfixture::EnterScene) with the device and the
// process-wide car state of V back at their defaults.
inline void EnterScene(const carfixture::SceneSpec& s) {
    carfixture::EnterScene(s);
    V::iOSPlayer = false;
    V::LowRAM = false;
    V::WillUnloadAsset = false;
    V::showCarMirror = false;
    V::carsOnlineNow.clear();
    V::carsOnlineNowMPPCs.clear();
    V::PlayerName.clear();
    V::CurrentLevel = nullptr;
}

// A plain driving scene: not the main menu, no level, no free drive.
inline carfixture::SceneSpec PlainScene() { return {.buildIndex = 5}; }

inline CarDatas& Datas(engine::SceneObject& car) { return *car.GetComponent<CarDatas>(); }

// The objects of the active scene (all depths) whose name is `name`.
inline int CountObjectsNamed(const std::string& name) {
    int n = 0;
    engine::Scene* scene = &engine::Engine::Current().scenes().activeScene();
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
        if (t.gameObject().name() == name && !t.gameObject().isDestroying()) ++n;
        for (auto* c : t.children()) walk(*c);
    };
    for (auto* root : scene->GetRootGameObjects()) walk(root->transform());
    return n;
}

inline bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace assembly
