/*
 * Controls a level scene from set-up to the first menu and answers the camera, action and cargo
 * calls afterwards. Awake publishes the controller in V, and Start runs SetUpLevel, which loads
 * the record of the current level, lets ApplyLevelRules override parts of it by level id, and then
 * has PrepareCar bring in the car and its extras. That order matters, because each step reads
 * values written by the one before. The car, trailer, current level and camera index are shared
 * through V. A free-drive scene leaves set-up before any car is prepared here.
 */
#include "game/levels/LevelScript.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/CarCamerasController.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarController.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/CarTriggers.h"
#include "game/driving/MobileCarController.h"
#include "game/levels/LoadControl.h"
#include "game/levels/SceneLookup.h"
#include "game/levels/TargetControll.h"
#include "game/world/LevelSceneControl.h"
#include "game/world/SceneControl.h"

// Registers before the scene controller applies the scene's quality level.
ENGINE_REGISTER_COMPONENT_ORDER(LevelScript, -50);

using engine::Log;
using engine::Prefs;

void LevelScript::Fields(engine::FieldVisitor& f) {
    f("levelDatas", levelDatas);
    f("ParkingTriggersParent", ParkingTriggersParent);
    f("FL", FL);
    f("FR", FR);
    f("RL", RL);
    f("RR", RR);
    f("Arrow", Arrow);
    f("CamChangeButton", CamChangeButton);
    f("ParkHere3DText", ParkHere3DText);
    f("ParkingBuilding1", ParkingBuilding1);
    f("ParkingBuilding2", ParkingBuilding2);
    f("Entrance1", Entrance1);
    f("Entrance2", Entrance2);
    f("OtherSceneBuildings", OtherSceneBuildings);
    f("ParkingLights", ParkingLights);
    f("wheel", wheel);
    f("DoNotChangeCubes", DoNotChangeCubes);
    f("localTrailerPos", localTrailerPos);
    f("IndexToLoad", IndexToLoad);
    f("SceneForLoad", SceneForLoad);
    f("levelID", levelID);
    f("towLoad", towLoad);
    f("carCamerasController", carCamerasController);
    f("HasFixedCam", HasFixedCam);
    f("WithTrailer", WithTrailer);
    f("localTrailerPos2", localTrailerPos2);
    f("RacingLevel", RacingLevel);
    f("IntitialCamIndex", IntitialCamIndex);
    f("carId", carId);
    f("levelTime", levelTime);
    f("TimeLeft", TimeLeft);
    f("RewardMoney", RewardMoney);
    f("RewardByTime", RewardByTime);
    f("HasLoad", HasLoad);
    f("racingCarId", racingCarId);
    f("FixedCamPos", FixedCamPos);
    f("cameraDatas", cameraDatas);
}

// Registration at creation, so that the quality level and the car set-up of this
// scene find the controller; the set-up itself runs once every creation handler of
// the scene has run (the scene controller has loaded the level list by then).
void LevelScript::Awake() { V::levelScript = this; }

void LevelScript::Start() {
    // SetUpLevel raises this flag itself, so a set-up that has already run is not repeated.
    if (!setUpDone_) SetUpLevel();
}

bool LevelScript::IsFollowLevel() const { return V::CurrentLevel && V::CurrentLevel->id == V::NotParkingSceneID; }

// With no current level the id is -1, which matches none of the level rules in this code.
int LevelScript::CurrentId() const { return V::CurrentLevel ? V::CurrentLevel->id : -1; }

engine::SceneObject* LevelScript::PlayerCar() const {
    // Falls back to the first car of the level when V::car is empty; the result is null when both
    // are.
    if (V::car) return V::car.get();
    return V::FirstCarLevel.get();
}

engine::Rigidbody* LevelScript::CarBody() const {
    auto* car = PlayerCar();
    return car ? car->GetComponent<engine::Rigidbody>() : nullptr;
}

void LevelScript::SetUpLevel() {
    setUpDone_ = true;
    auto& scenes = engine::Engine::Current().scenes();
    const bool freeDriveScene = scenes.activeSceneBuildIndex() == V::FreeDriveIndex;
    // The record overwrites IntitialCamIndex, so the scene's own value is saved once beforehand.
    // Saving it again on a later set-up would take the previous level's choice for the default.
    if (!defaultCamSet) {
        IntitialCamIndexDefault = IntitialCamIndex;
        defaultCamSet = true;
    }
    if (!levelDatas.empty()) {
        if (!freeDriveScene) {
            // Puts the objects of every record into the opposite of the state that record asks
            // for, so nothing from another level stays switched. An object that only record 2
            // enables is therefore off while record 0 is played. This has to come before the
            // chosen record is loaded.
            for (auto& record : levelDatas) {
                LevelDatas::EnableDisableObjects(true, record.ObjectsForDisable);
                LevelDatas::EnableDisableObjects(false, record.ObjectsForEnable);
            }
            // When no level was chosen beforehand, an entry is made from this component's own
            // stored numbers, so the scene can run on its own.
            if (!V::CurrentLevel) {
                auto entry = std::make_shared<OneLevelScript>();
                entry->IndexInScene = IndexToLoad;
                entry->SceneForLoad = SceneForLoad;
                entry->id = levelID;
                V::CurrentLevel = entry;
            }
            oneLevelScript = V::CurrentLevel;
            // The entry's id picks the special rules, while IndexInScene picks the record; the two
            // numbers need not match.
            const int index = V::CurrentLevel->IndexInScene;
            if (index < 0 || index >= int(levelDatas.size())) {
                // A level entry that points past this scene's records: the scene's
                // first level is played instead of reading outside the list.
                Log::Error("LevelScript: level ", V::CurrentLevel->id, " asks for record ", index, " but the scene holds ",
                           levelDatas.size(), "; playing record 0");
                levelDatas[0].LoadLevelDataForLevel(*this);
            } else {
                levelDatas[size_t(index)].LoadLevelDataForLevel(*this);
            }
            // Uses the position and rotation that the record has just written into this
            // controller.
            if (ParkingTriggersParent) {
                ParkingTriggersParent->SetPosition(parkingTriggerParentPos);
                ParkingTriggersParent->SetEulerAngles(parkingTriggerParentRot);
            }
        }
        if (EnableOtherSceneStart && OtherSceneBuildings) OtherSceneBuildings->SetActive(true);
        if (EnabelParkingSenceStart && ParkingBuilding) {
            ParkingBuilding->SetActive(true);
            // The parking light mode of the world part follows the building (its lighting joins with the atmosphere).
            if (auto* lsc = GetComponent<LevelSceneControl>()) V::levelSceneControl = lsc;
        }
        // Read after the building may have been switched on above, so the lights match its final
        // state.
        if (V::levelSceneControl && ParkingBuilding) V::levelSceneControl->SetLightsParking(ParkingBuilding->activeSelf());
        const int id = CurrentId();
        // These two levels replace the angle from their record; ApplyLevelRules sets the same
        // values again.
        if (id == 23) RelativeTrailerANgle = 82.11111f;
        if (id == 24) RelativeTrailerANgle = 262;
        if (V::Birds && ParkingTriggersParent)
            V::Birds->transform().SetPosition(ParkingTriggersParent->position() + engine::Vec3(0, 5, 0));
    }
    // Must follow the loading of the record: it reads carId and messages from it and overrides
    // some of its values.
    ApplyLevelRules();
    carCameras = GetComponent<CarCameras>();
    carCamerasController = GetComponent<CarCamerasController>();
    if (auto* mc = GetComponent<MainController>()) {
        mainController = mc;
        V::mainController = mc;
    }
    V::levelScript = this;
    // Adds the component by name only when this object lacks it and the registry knows it, so
    // neither a duplicate nor an unknown name is asked for.
    if (!levels::ComponentByName(gameObject(), "AssetLoader") && engine::ComponentRegistry::Instance().Find("AssetLoader"))
        gameObject().AddComponentByName("AssetLoader");
    if (auto* targets = levels::FindInScene<TargetControll>()) targetControll = targets;
    if (mainController) mainController->LoadParkingLevelsMenu();
    V::LevelStarted = false;
    if (!freeDriveScene) V::isMultiFree = false;
    // A scene without level records has no level to prepare either.
    if (freeDriveScene) return;
    if (levelDatas.empty()) {
        Log::Error("LevelScript: the level scene holds no level records; no car is prepared");
        return;
    }
    PrepareCar();
    // The car's engine values are worked out again once its assembly has settled.
    if (auto* mc = mainController.get()) mc->Invoke("calc", 2.f, [mc] { mc->calc(); });
    auto* car = PlayerCar();
    // LoadTrailer takes precedence; WithTrailer is looked at only when no trailer is to be loaded.
    if (car && LoadTrailer) {
        loadTrailer(*car);
    } else if (car && !WithTrailer) {
        if (auto* joint = car->GetComponent<engine::Joint>()) {
            // A level without a trailer removes the car's joint and stops the car now, then once
            // more half a second later.
            engine::Destroy(joint);
            if (auto* body = car->GetComponent<engine::Rigidbody>()) {
                body->SetVelocity({0, 0, 0});
                body->SetAngularVelocity({0, 0, 0});
            }
            Invoke("setVelocityAfter", 0.5f, [this] { setVelocityAfter(); });
        }
    }
    if (carCamerasController && car) carCamerasController->SetCamera(1, &car->transform(), true);
    OpenFirstMenu();
    // ChangeCam counts on from here: with a start index of 3, the next change selects camera 4.
    V::CurrentCamIndex = IntitialCamIndex;
    V::camFollowCar = false;
    V::MoveByTouch = false;
    if (carCameras) carCameras->FollowPosRot = false;
}

// Sets the defaults first and then the exceptions by level id, so nothing set by an earlier
// level's rules carries over in these fields.
void LevelScript::ApplyLevelRules() {
    RewardByTime = true;
    V::RacingGameMode = false;
    // Works as the trailer's offset from the car; loadTrailer replaces it with a measured one when
    // the stored offset is zero.
    localTrailerPos2 = localTrailerPos;
    // Zero means no cargo. Other values count from 1, and PlaceCargo subtracts 1 to get the index
    // of the load.
    HasLoad = 0;
    if (!levelDatas.empty()) RacingLevel = false;
    if (messages && messages->size() < 7) messages->resize(7);
    // Chosen from the record's carId, before the racing levels below put another car in its place.
    if (messages) (*messages)[6] = PlayerDatas::SetRestrictMessage(carId);
    if (!V::CurrentLevel) return;
    const int id = V::CurrentLevel->id;
    auto desert = [this] {
        // Prefers the scene control on this object over the one already in V; the helper below
        // uses only the one in V.
        if (auto* lsc = GetComponent<LevelSceneControl>()) V::levelSceneControl = lsc;
        if (V::levelSceneControl) V::levelSceneControl->LoadDesert();
    };
    auto world = [](void (LevelSceneControl::*load)()) {
        if (V::levelSceneControl) (V::levelSceneControl.get()->*load)();
    };
    switch (id) {
    case 23: RelativeTrailerANgle = 82.11111f; break;
    case 24: RelativeTrailerANgle = 262; break;
    case 52: HasLoad = 2; break;
    case 54: HasLoad = 1; break;
    case 55:
        RewardMoney = 3000, RewardByTime = false;
        desert();
        break;
    case 56:
        RewardMoney = 1500, RewardByTime = false, HasLoad = 0;
        desert();
        break;
    case 57: case 58: case 59: case 60: {
        static const int cars[] = {39, 11, 14, 44};
        static const int rewards[] = {2000, 2500, 3500, 4500};
        RacingLevel = true;
        // Levels 57 to 60 map to entries 0 to 3, so level 59 gets rival car 14 and a reward of
        // 3500. A new racing id needs an entry in both tables as well as a case label.
        racingCarId = cars[id - 57];
        RewardMoney = rewards[id - 57];
        RewardByTime = false;
        // The player races in the last used car, or in V::firstFreeCar when none is saved, instead
        // of the car named by the record.
        carId = Prefs::GetInt("LastCarId", V::firstFreeCar);
        desert();
        break;
    }
    case 82: break;
    case 87: case 88:
        HasLoad = 0;
        desert();
        break;
    default: break;
    }
    if (id >= 65 && id <= 75) {
        // The world manager of the scene takes over; night for 65..68, day for 69..75.
        V::isNight = id <= 68;
        if (auto* sc = levels::FindInScene<SceneControl>()) {
            V::sceneControl = sc;
            sc->MakeDayScene11(!V::isNight);
        }
        if (messages) (*messages)[6] = "You can do it!";
    }
    // These id ranges are tested apart from the switch, so an id could get rules from both places;
    // a new rule should be checked against each.
    if (id >= 76 && id <= 81) {
        world(&LevelSceneControl::LoadMainCity);
        if (id == 79) HasLoad = 1;
        if (id == 80 || id == 81) HasLoad = 2;
    }
    if (id == 83 || id == 84 || id == 89) {
        world(&LevelSceneControl::LoadMountain);
        if (id == 84) HasLoad = 2;
    }
    if (id == 85 || id == 86) {
        world(&LevelSceneControl::LoadRoad2);
        if (id == 86) HasLoad = 2;
    }
}

void LevelScript::PrepareCar() {
    // A car that already exists is kept. FirstCarLevel is recorded only for a car spawned here,
    // and PlayerCar relies on it when V::car is empty.
    if (!V::car) {
        PlayerDatas::LoadCarFromResource(carId, carInitialPos);
        V::FirstCarLevel = V::car;
    }
    auto* car = PlayerCar();
    if (!car) {
        Log::Error("LevelScript: car ", carId, " could not be spawned for level ", CurrentId());
        return;
    }
    car->transform().SetEulerAngles(carInitRot);
    // Follow levels and free drive place the car at its start once. Other levels without a race
    // alternate it between start and target, and racing levels skip both.
    if (IsFollowLevel() || (mainController && mainController->isFreeDrive)) {
        toInitialPos();
    } else if (!RacingLevel) {
        // The first switch comes after one second and goes to the target, unless isInTargetPos is
        // already set; the next one returns to the start, and so on each second.
        InvokeRepeating("StartChangingPos", 1.f, 1.f, [this] { StartChangingPos(); });
        // Runs well before the first position switch, so the cargo is already in place when the
        // car begins to move between the two spots.
        if (HasLoad != 0) Invoke("SetLoadKinimatic", 0.1f, [this] { SetLoadKinimatic(); });
    }
    if (auto* dynamics = car->GetComponent<CarDynamics>()) {
        for (auto* controller : car->GetComponents<CarController>()) {
            controller->smoothInput = true;
            controller->throttleReleaseTime = controller->brakesTime = controller->steerTime = 0;
            // Follow levels use a third of the usual throttle time, 0.5 against 1.5.
            controller->throttleTime = IsFollowLevel() ? 0.5f : 1.5f;
        }
        (void)dynamics;
    }
    if (auto* drivetrain = car->GetComponent<Drivetrain>()) {
        drivetrain->maxTorqueRPM = 1000;
        drivetrain->canStall = false;
        drivetrain->autoClutch = true;
    }
    V::OutOfCar = false;
    // Holds the car in the horizontal plane but leaves y free, so it can still settle onto the
    // ground.
    if (auto* body = car->GetComponent<engine::Rigidbody>())
        body->SetConstraints(engine::RigidbodyConstraints::FreezePositionX | engine::RigidbodyConstraints::FreezePositionZ);
    // The downloadable interior is requested by the interior-download component when the scene has one.
    SetCarTextures();
    // Reuses the component of a car that has one, so a kept car does not collect a second, and
    // points it at this controller.
    auto* triggers = car->GetComponent<CarTriggers>();
    if (!triggers) triggers = car->AddComponent<CarTriggers>();
    triggers->levelScript = this;
    PlayerDatas::CreateSkid(*car);
    if (const int id = CurrentId(); id == 73 || id == 74 || id == 75) {
        if (auto* axles = car->GetComponent<Axles>()) {
            // Gives both axles a travel of 0.3 on these three levels; SetWheelsParams is called
            // after the change, not before it.
            axles->frontAxle.suspensionTravel = axles->rearAxle.suspensionTravel = 0.3f;
            if (auto* dynamics = car->GetComponent<CarDynamics>()) dynamics->SetWheelsParams();
        }
    }
    if (RacingLevel) PrepareRace();
    if (IsFollowLevel()) PrepareFollowCar();
    if (CurrentId() == 89) LoadTowLoad();
}

void LevelScript::loadTrailer(engine::SceneObject& car) {
    const int id = CurrentId();
    // Starts the trailer 2 units behind the car along its forward axis, and 1.2 lower for car 55.
    engine::Vec3 pos = car.transform().position() - car.transform().forward() * 2.f;
    if (carId == 55) pos.y -= 1.2f;
    // The levels with variant 1 are the same three for which PlaceCargo puts a second load on the
    // trailer, so the two conditions should change together.
    const int variant = (id == 81 || id == 84 || id == 86) ? 1 : 0;
    auto* trailer = PlayerDatas::loadTrailerFromResource(pos, car.transform().eulerAngles(), variant);
    if (!trailer) return;
    V::Trailer = trailer;
    // Remembered apart from V::Trailer so that setTrailer can restore it if the shared reference
    // has changed.
    spawnedTrailer_ = trailer;
    trailer->transform().SetParent(&car.transform());
    // The trailer is a child of the car just long enough to read its offset in the car's axes. A
    // stored offset other than zero is kept instead.
    if (localTrailerPos == engine::Vec3(0, 0, 0)) localTrailerPos2 = trailer->transform().localPosition();
    trailer->transform().SetParent(nullptr);
    // The joint links the two bodies once the trailer is no longer a child of the car.
    if (auto* joint = car.GetComponent<engine::Joint>()) joint->SetConnectedBody(trailer->GetComponent<engine::Rigidbody>());
}

void LevelScript::StartChangingPos() {
    // Relies on isInTargetPos, which toInitialPos and toTargetPos update only after they have
    // really moved a car.
    if (isInTargetPos) toInitialPos();
    else toTargetPos();
}

void LevelScript::setTrailer() {
    if (LoadTrailer && spawnedTrailer_ && V::Trailer != spawnedTrailer_) V::Trailer = spawnedTrailer_;
    auto* car = PlayerCar();
    if (!V::Trailer || !car) return;
    auto& t = V::Trailer->transform();
    // Makes the trailer a child of the car again, so the move that toInitialPos or toTargetPos
    // makes next carries it along.
    t.SetParent(&car->transform());
    t.SetLocalPosition(localTrailerPos2);
    t.SetLocalEulerAngles({0, 0, 0});
    if (auto* body = V::Trailer->GetComponent<engine::Rigidbody>()) {
        // Clears the speed left from before the jump, so the trailer does not carry on with its
        // old motion.
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
}

void LevelScript::toInitialPos() {
    setTrailer();
    auto* car = PlayerCar();
    if (!car) return;
    car->transform().SetPosition(carInitialPos);
    car->transform().SetEulerAngles(carInitRot);
    isInTargetPos = false;
}

void LevelScript::toTargetPos() {
    setTrailer();
    auto* car = PlayerCar();
    if (!car) return;
    car->transform().SetPosition(carTargetPos);
    car->transform().SetEulerAngles(carTargetRot);
    isInTargetPos = true;
}

void LevelScript::setVelocityAfter() {
    // Stops both the car and the trailer; either may be null, as on a level without a trailer.
    for (auto* obj : {PlayerCar(), V::Trailer.get()})
        if (obj)
            if (auto* body = obj->GetComponent<engine::Rigidbody>()) {
                body->SetVelocity({0, 0, 0});
                body->SetAngularVelocity({0, 0, 0});
            }
}

void LevelScript::SetLoadKinimatic() { PlaceCargo(true); }

void LevelScript::PlaceCargo(bool held) {
    auto* loads = V::loadControl.get();
    if (!loads) return;
    // This path needs no car, so cargo is switched off even when none could be spawned.
    if (HasLoad == 0) {
        loads->DisableLoad();
        return;
    }
    auto* car = PlayerCar();
    if (!car) return;
    // HasLoad 2 puts load 1 on the car. On levels 81, 84 and 86 the trailer, if present, also gets
    // load 2, so the load list must reach one entry further there.
    loads->ResetPostion(HasLoad - 1, &car->transform(), held);
    const int id = CurrentId();
    if ((id == 81 || id == 84 || id == 86) && V::Trailer) loads->ResetPostion(HasLoad, &V::Trailer->transform(), held);
}

void LevelScript::OpenFirstMenu() {
    V::isEnabledJoy = true;
    V::LevelStarted = false;
    SetActiveFalseEachMenu(0);
    CleanScreen();
    // Returns game time to normal speed in case it was changed before this menu opened.
    engine::Time::SetTimeScale(1);
    if (messages && oneLevelScript) {
        (*messages)[5] = oneLevelScript->Title;
        if (auto* root = V::menuLelveParent.get(); root && root->TitleLabel) root->TitleLabel->SetText(oneLevelScript->Title);
    }
    HideReverseSing();
    // A position of exactly zero counts as not set: the camera then keeps its pose and its field
    // of view, even if the record gives a value for the latter.
    if (initialCamPos != engine::Vec3(0, 0, 0)) {
        transform().SetPosition(initialCamPos);
        transform().SetEulerAngles(initialCamRot);
        if (fieldOfView != 0)
            if (auto* cam = GetComponent<engine::Camera>()) cam->fieldOfView = fieldOfView;
    }
}

void LevelScript::SetCarTextures() {
    auto* car = PlayerCar();
    // An empty wheel name leaves the touch controller's own picture in place.
    if (!car || wheel.empty()) return;
    // The steering-wheel picture is a field of the player's touch controller when it has one.
    if (auto* mobile = car->GetComponent<MobileCarController>()) mobile->steeringWheelTexture = wheel;
}

void LevelScript::ChangeCam() {
    V::CurrentCamIndex += 1;
    // Cycles through 0 to 5, with 6 added on levels that have a fixed camera: after 5 comes 6
    // there and 0 elsewhere.
    if (V::CurrentCamIndex >= (HasFixedCam ? 7 : 6)) V::CurrentCamIndex = 0;
    if (!carCamerasController) return;
    // On foot the camera is set around the driver instead of the car; a missing object is passed
    // on as null.
    const auto& around = V::OutOfCar ? V::driverPerson : V::car;
    carCamerasController->SetCamera(V::CurrentCamIndex, around ? &around->transform() : nullptr, true);
}

void LevelScript::OnActionEntered() {
    // Level 64 is the only one that uses the action button, so its three handlers ignore the call
    // everywhere else.
    if (CurrentId() != 64) return;
    if (auto* root = V::menuLelveParent.get(); root && root->ActionButton) root->ActionButton->SetActive(true);
}

void LevelScript::OnActionExit() {
    if (CurrentId() != 64) return;
    if (auto* root = V::menuLelveParent.get(); root && root->ActionButton) root->ActionButton->SetActive(false);
}

void LevelScript::OnActionButtonPressed() {
    if (CurrentId() != 64) return;
    // The car lift of the level reverses its direction (the lift is the world's).
    Log::Debug("LevelScript: car lift asked to reverse");
}

void LevelScript::OnApplicationQuit() {
    // The quit event is sent only from a level scene and needs the main controller found during
    // set-up.
    if (V::isLevelScene && mainController) mainController->SendEventLevelCurrentQuitLevel();
}

void LevelScript::LoadTowLoad() {
    auto* car = PlayerCar();
    // Checked before the load is shown, so it stays in its stored state when there is no car to
    // carry it.
    if (!towLoad || !car) return;
    towLoad->SetActive(true);
    auto* datas = car->GetComponent<CarDatas>();
    if (datas && datas->isTowTruck()) {
        // On the tow truck's platform, held by the truck's joint: a body the joint
        // moves, so no longer kinematic.
        if (auto* body = towLoad->GetComponent<engine::Rigidbody>()) body->SetKinematic(false);
        PlayerDatas::TowCar(*car, *towLoad);
        return;
    }
    // Another car has no platform: the load rides on its roof, held still and parented to it.
    towLoad->transform().SetParent(&car->transform());
    // Measured in the car's own axes: 1.4 up and 1.5 back from its origin, with no turn of its
    // own.
    towLoad->transform().SetLocalPosition({0, 1.4f, -1.5f});
    towLoad->transform().SetLocalEulerAngles({0, 0, 0});
    // A body left to the physics would drift from its parent; a kinematic one follows the car's
    // transform.
    if (auto* body = towLoad->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
}
