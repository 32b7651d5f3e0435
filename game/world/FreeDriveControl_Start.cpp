// The start of free drive: the first world part, the player's car on a spawn point
// of the chosen environment, the wait for the part, the start at the home and the
// hand-over to driving.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/CarTriggers.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/LevelScript.h"
#include "game/person/CarOutInControl.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"

// Gives the index on the main-loop lane that stands for the environment's start: 845 for the city,
// 343 for the first road, 118 for the desert and 1087 for all others, the mountain and the race
// track among them. PrepareCar stores it as the car's road index and falls back on that lane point
// when the scene has no spawn points.
int FreeDriveControl::SpawnStartIndex(int environment) {
    switch (environment) {
    case kMainCity: return 860 - 15;
    case kRoad1: return 358 - 15;
    case kDesert: return 133 - 15;
    default: return 1102 - 15;
    }
}

void FreeDriveControl::LoadCurrentEnvironment() {
    // Starts as true, meaning nothing to wait for. The city and mountain cases lower it, and
    // CheckSceneLoad then waits until it is true again; the other environments pass that wait at
    // once.
    V::FirstMainSceneLoaded = true;
    SceneControl* sc = V::sceneControl.get();
    if (!sc) {
        engine::Log::Error("free drive has no world manager; no world part loads");
        return;
    }
    switch (V::CurrentEnvironment) {
    case kMainCity:
        // Starting at home on a device with little memory loads no city here. The flag stays true,
        // so CheckSceneLoad goes straight on to setToHome, which loads the island.
        if (V::startInHome && V::LowRAM) break;
        // Lowered before the load call, so a load that finishes at once cannot have its result
        // overwritten.
        V::FirstMainSceneLoaded = false;
        sc->LoadMainCity(false);
        break;
    case kRoad1: sc->LoadRoad1(true); break;
    case kDesert: sc->LoadDesert(true); break;
    case kMountain:
        V::FirstMainSceneLoaded = false;
        sc->LoadMountain(false);
        break;
    case kRaceTrack: sc->LoadRaceTrack(true); break;
    default: engine::Log::Error("no world environment ", V::CurrentEnvironment); break;
    }
}

namespace {

const std::vector<engine::Ref<engine::Transform>>* SpawnPoints(const SceneControl& sc, int environment) {
    switch (environment) {
    case FreeDriveControl::kMainCity: return &sc.spawnPointsCity;
    case FreeDriveControl::kRoad1: return &sc.spawnPointsHighway;
    case FreeDriveControl::kDesert: return &sc.spawnPointsDesert;
    case FreeDriveControl::kMountain: return &sc.spawnPointsMountain;
    case FreeDriveControl::kRaceTrack: return &sc.spawnPointsRacing;
    default: return nullptr;
    }
}

} // namespace

// Builds the player's car in a fixed order: choose a place, make the car, tune the engine, attach
// its helpers, then set controller and camera. In the multiplayer free ride no spawn point is
// drawn, the position stays at the origin, and the stored road index and first car are left alone.
void FreeDriveControl::PrepareCar(int spawnEnvironment) {
    engine::Log::Info("prepare car spawn environment ", spawnEnvironment);
    int number = engine::Prefs::GetInt("LastCarId", V::firstFreeCar);
    engine::Vec3 position{0, 0, 0};
    const engine::Transform* spawn = nullptr;
    if (!V::isMultiFree) {
        // A point is drawn among those the scene really has; a missing array leaves
        // the car at the environment's start point on the main loop.
        std::vector<const engine::Transform*> present;
        if (V::sceneControl)
            if (auto* points = SpawnPoints(*V::sceneControl, spawnEnvironment))
                for (auto& p : *points)
                    if (p) present.push_back(p.get());
        V::CurrentIndexArrayPositionCar = SpawnStartIndex(spawnEnvironment);
        if (!present.empty()) {
            // Both bounds of the integer range can be drawn, hence size - 1. Empty references were
            // left out above, so the chosen point exists.
            const int k = engine::Engine::Current().random().Range(0, int(present.size()) - 1);
            spawn = present[size_t(k)];
            // One unit above the point, so the car drops onto its wheels instead of starting
            // inside the ground.
            position = spawn->position() + engine::Vec3(0, 1, 0);
        } else {
            engine::Log::Error("free drive: environment ", spawnEnvironment, " has no spawn points");
            bool warned = false;
            if (const auto* lane = PlayerDatas::LaneRow(3, warned);
                lane && V::CurrentIndexArrayPositionCar < int(lane->size()))
                position = (*lane)[size_t(V::CurrentIndexArrayPositionCar)] + engine::Vec3(0, 1, 0);
        }
    }
    PlayerDatas::LoadCarFromResource(number, position);
    // When the stored car already is the first free one, a second try would only repeat the failed
    // load, so the code goes on to the error below. Otherwise number changes too, because the
    // interior setting further down is looked up by it.
    if (!V::car && number != V::firstFreeCar) {
        engine::Log::Error("free drive: car ", number, " could not be made; the first free car takes its place");
        number = V::firstFreeCar;
        PlayerDatas::LoadCarFromResource(number, position);
    }
    if (!V::car) {
        engine::Log::Error("free drive: no car could be made");
        StartRoutine(ReturnToMainMenu("[ff0000]The car could not be loaded.[-]"));
        return;
    }
    engine::SceneObject& car = *V::car;
    auto* cd = car.GetComponent<CarDatas>();
    if (cd) cd->current_tar_index = V::CurrentIndexArrayPositionCar;
    if (!V::isMultiFree) {
        V::FirstCarMultiPlayer = V::car;
        if (spawn) car.transform().SetRotation(spawn->rotation());
    }
    // The drivetrain named by the car's data goes first; the component on the car's root object is
    // the fallback. calc makes the same choice, so both tune the same one.
    Drivetrain* dt = cd && cd->drivetrain ? cd->drivetrain.get() : car.GetComponent<Drivetrain>();
    if (V::quickCarSettings) {
        V::quickCarSettings->PreSetValues();
        if (V::quickCarSettings->CurrentValue != 1) V::quickCarSettings->SetGearSelf(1);
    }
    if (dt) {
        dt->CalcIdleThrottle();
        dt->CalcClutchTorque();
    }
    if (levelScript) levelScript->SetCarTextures();
    // A car that already carries its triggers keeps them; a second component would handle each
    // contact twice.
    if (!car.GetComponent<CarTriggers>()) car.AddComponent<CarTriggers>()->levelScript = levelScript;
    PlayerDatas::CreateSkid(car);
    if (carCameras) carCameras->NewCarEntered(car);
    if (engine::Prefs::GetInt("CarInterierShow" + std::to_string(number), 0) == 1 && cd && !cd->HasBuiltInInterior)
        LoadInterier2(&car, 0);
    if (dt) {
        dt->SetTransmission(dt->transmission);
        dt->engineInertia = 0.25f;
        // Shows how far the engine is tuned above stock: 300 over an original 200 gives 1.5. The
        // throttle and clutch values are worked out again after it, and the traction threshold
        // below depends on it as well.
        dt->externalMultiplier = dt->maxPower / dt->originalMaxPower;
        dt->CalcIdleThrottle();
        dt->CalcClutchTorque();
        dt->minRPM = cd && cd->isTruck ? 500.f : 700.f;
    }
    if (auto* dyn = car.GetComponent<CarDynamics>()) {
        // The controller has to be chosen before carController is read in the next step.
        dyn->SetController("mobile");
        if (dyn->carController && dt)
            dyn->carController->externalTCSThreshold =
                -engine::mathf::Clamp01((dt->powerMultiplier * dt->externalMultiplier - 1) / 3);
    }
    if (dt) dt->automatic = false;
    V::CurrentCamIndex = 1;
    if (levelScript) levelScript->ChangeCam();
    calc();
    // The wheel and engine values are set now and once more 2 s later, so anything that changed
    // them during the start is overwritten.
    Invoke("calc", 2.f, [this] { calc(); });
    // While kinematic, the body ignores gravity and forces. ResetRigidBody hands it back to
    // physics a moment later, once this setup has finished.
    if (auto* rb = car.GetComponent<engine::Rigidbody>()) rb->SetKinematic(true);
    Invoke("ResetRigidBody", 0.01f, [this] { ResetRigidBody(); });
}

void FreeDriveControl::calc() {
    // The car may have gone by the time the delayed call arrives, so it is looked up afresh here;
    // ResetRigidBody does the same.
    if (!V::car) return;
    if (auto* dyn = V::car->GetComponent<CarDynamics>()) dyn->SetWheelsParams();
    auto* cd = V::car->GetComponent<CarDatas>();
    Drivetrain* dt = cd && cd->drivetrain ? cd->drivetrain.get() : V::car->GetComponent<Drivetrain>();
    if (!dt) return;
    dt->externalMultiplier = dt->maxPower / dt->originalMaxPower;
    dt->CalcIdleThrottle();
    dt->CalcClutchTorque();
}

void FreeDriveControl::ResetRigidBody() {
    if (!V::car) return;
    if (auto* rb = V::car->GetComponent<engine::Rigidbody>()) rb->SetKinematic(false);
}

void FreeDriveControl::LoadInterier2(engine::SceneObject* car, int version) {
    // The downloadable interior comes through the bundle loader of the services.
    engine::Log::Info("interior of car ", V::carId, " version ", version, " asked for");
}

// Makes the same test as PrepareCar, but with V::carId as the key. The setting defaults to 0, so
// an interior is requested only after a 1 was stored, and not for a car that has one built in.
void FreeDriveControl::ShowInteriorIfLoaded(int version) {
    if (!V::car) return;
    auto* cd = V::car->GetComponent<CarDatas>();
    if (engine::Prefs::GetInt("CarInterierShow" + std::to_string(V::carId), 0) == 1 && cd && !cd->HasBuiltInInterior)
        LoadInterier2(V::car.get(), version);
}

// Polls twice a second for the first world part. Real time is used for both the waits and the
// limit, so they keep running while game time is held.
engine::Routine FreeDriveControl::CheckSceneLoad() {
    const double started = engine::Time::realtimeSinceStartup();
    while (!V::FirstMainSceneLoaded) {
        engine::Log::Info("waiting");
        if (engine::Time::realtimeSinceStartup() - started > kFirstPartWaitLimit) {
            // The city and the mountain are the parts LoadCurrentEnvironment waits for, so the one
            // that failed follows from the environment. Leaving here skips the camera and time
            // scale steps; ReturnToMainMenu restores the time scale itself.
            OnPartNeverLoaded(V::CurrentEnvironment == kMountain ? SceneControl::kMountain : SceneControl::kMainCity);
            co_return;
        }
        co_await engine::RealSeconds(0.5f);
    }
    co_await engine::RealSeconds(0.1f);
    if (V::startInHome && V::homeOpen) Invoke("setToHome", 0.15f, [this] { setToHome(); });
    Invoke("EnableCam", 1.f, [this] { EnableCam(); });
    // Game time runs again only after the part is there, so the car does not fall before there is
    // ground below it.
    engine::Time::SetTimeScale(1);
}

void FreeDriveControl::setToHome() {
    SceneControl* sc = V::sceneControl.get();
    if (!sc) return;
    sc->LoadIsland(true);
    // The person gets out; the car is parked at the home and the person stands by the door.
    if (V::carOutInControl && V::driverPerson && V::car) V::carOutInControl->OutCar(V::driverPerson.get(), V::car.get());
    // Looked up after the person has got out, and the last used car is preferred to the current
    // one, so the car just left is the one that gets parked.
    engine::SceneObject* car = V::lastUsedCar ? V::lastUsedCar.get() : V::car.get();
    if (car && sc->carInHomePos) {
        car->transform().SetPosition(sc->carInHomePos->position());
        car->transform().SetEulerAngles({0, 0, 0});
        if (auto* rb = car->GetComponent<engine::Rigidbody>()) {
            // Setting a position does not stop a body, so its speed is cleared or the parked car
            // would roll away.
            rb->SetVelocity({0, 0, 0});
            rb->SetAngularVelocity({0, 0, 0});
        }
    }
    // Comes after OutCar, so the home position replaces wherever getting out left the person.
    if (V::driverPerson && sc->personInHomePos) V::driverPerson->transform().SetPosition(sc->personInHomePos->position());
    if (car) transform().LookAt(car->transform());
}

void FreeDriveControl::OnPartNeverLoaded(int buildIndex) {
    // ReturnToMainMenu raises this flag, so once leaving has begun a further report starts no
    // second message or scene change.
    if (givingUp_) return;
    engine::Log::Error("free drive: world part ", buildIndex, " never loaded; back to the main menu");
    StartRoutine(ReturnToMainMenu("[ff0000]The world could not be loaded.[-]"));
}

// Leaves free drive for the main menu, showing why for 3 s first (real time: the
// loading menu holds game time).
engine::Routine FreeDriveControl::ReturnToMainMenu(std::string message) {
    // The message is taken by value because the routine outlives the call that started it; a
    // reference to the caller's temporary text would be gone after the first wait.
    givingUp_ = true;
    if (!message.empty() && mainController) mainController->SetMessage(message, 3);
    if (!message.empty()) co_await engine::RealSeconds(3.f);
    if (V::sceneControl) V::sceneControl->UnloadAll();
    // The time scale is global and would carry over into the menu, so a held game has to be
    // released before the scene changes.
    engine::Time::SetTimeScale(1);
    engine::Engine::Current().scenes().LoadScene(1);
}
