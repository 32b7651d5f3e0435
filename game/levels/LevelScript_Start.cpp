// Starting a level: the beginning of play, the car made ready at its start pose,
// the corner cubes placed around it.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/CarCamerasController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/LevelScript.h"
#include "game/levels/LoadControl.h"
#include "game/world/LevelSceneControl.h"
#include "game/levels/SceneLookup.h"

using engine::Prefs;

// StartLevel2 has to run first because it picks the player's car and sets its pose and gear; the
// race setup and the cargo then build on that. With HasLoad at 0 the cargo carriers are hidden,
// otherwise the cargo is placed.
void LevelScript::StartLevel() {
    StartLevel2();
    if (RacingLevel) racingLevelSet();
    if (auto* loads = V::loadControl.get()) {
        if (HasLoad == 0) loads->DisableLoad();
        else PlaceCargo(false);
    }
}

// Resets shared state and puts the car at its start, both for a first start and for a restart. The
// order matters: the level car is restored before anything asks for PlayerCar(), SetCarForLevel
// runs before the camera is chosen from the gear, and the driver is put outside only after the
// steps that need the car.
void LevelScript::StartLevel2() {
    const int id = CurrentId();
    auto* root = V::menuLelveParent.get();
    // A new attempt: whatever ended the last one is forgotten, and its pending fail goes.
    attemptEnded = false;
    CancelInvoke("CheckAgainState");
    if (V::loadControl) V::loadControl->CancelInvoke("onLevelFail");
    CancelInvoke("StartChangingPos");
    HideArrow();
    // Back into the level's car (getting in and out is the on-foot character's; a
    // player who left the car is put back by making the level car the player's car).
    if (V::OutOfCar || (V::car && V::car == V::RacingCarLevel)) {
        if (RacingLevel) V::isPassenger = false;
        V::car = V::FirstCarLevel;
        V::OutOfCar = false;
    }

    // The camera button is hidden on levels 35, 49, 50 and 51 and shown on the others.
    if (CamChangeButton) CamChangeButton->SetActive(!(id == 35 || id == 49 || id == 50 || id == 51));
    SetActiveFalseEachMenu(1);
    EnableSceneAndParking();
    V::camFollowCar = true;
    V::MoveByTouch = V::isIntoBuilding = false;
    if (carCameras) carCameras->FollowPosRot = false;
    V::updated_to_reverse = V::loadColidedInvoked = false;
    V::lastDropedLoad = nullptr;
    if (IsFollowLevel()) {
        if (root && root->LabelTop) root->LabelTop->SetText("Follow RED car for 120s");
        if (root && root->RewardVideoButton) root->RewardVideoButton->SetActive(false);
    } else if (root && root->LabelTop && messages) {
        // Entry 5 is used here and entry 6 further down, so a messages list that is set needs at
        // least seven entries.
        root->LabelTop->SetText((*messages)[5]);
    }
    V::LevelStarted = true;
    SetCarForLevel();
    // Views 3 and 4 do not survive into a new attempt. If the last start was in reverse and chose
    // view 3, it falls back to 1 here, and the check below picks 3 again only if this start is in
    // reverse too.
    if (V::CurrentCamIndex == 3 || V::CurrentCamIndex == 4) V::CurrentCamIndex = 1;
    // A car that starts in reverse looks out of the front view.
    if (auto* car = PlayerCar())
        if (auto* drivetrain = car->GetComponent<Drivetrain>(); drivetrain && drivetrain->gear == drivetrain->firstReverse)
            V::CurrentCamIndex = 3;
    if (carCamerasController) {
        if (auto* car = PlayerCar()) carCamerasController->SetCamera(V::CurrentCamIndex, &car->transform(), true);
    }
    if (V::CurrentCamIndex == 5) V::CamStaticMode = true;
    if (root && root->LabelTop) root->LabelTop->gameObject().SetActive(true);
    if (root && root->LabelTop && root->LabelTop->transform().parent())
        root->LabelTop->transform().parent()->gameObject().SetActive(true);
    if (root && root->LabelMiddle && root->LabelMiddle->transform().parent())
        root->LabelMiddle->transform().parent()->gameObject().SetActive(false);
    // TimeLeft is refilled before the ticker starts, as the first tick has no delay. Without the
    // cancel, a restart would leave two repeating timers, running UpdateLeftTime 20 times a second
    // instead of 10.
    TimeLeft = levelTime;
    CancelInvoke("UpdateLeftTime");
    InvokeRepeating("UpdateLeftTime", 0.f, 0.1f, [this] { UpdateLeftTime(); });
    // The flag works once: the message is shown on the next start and then the flag is cleared.
    // Without messages it stays set.
    if (V::isRestriced && messages) {
        ShowMessage((*messages)[6], true);
        V::isRestriced = false;
    }
    // Steering, pedal and starter inputs are zeroed so that a control held at the end of the last
    // attempt does not act on the new one.
    V::FLeft = V::FRight = V::RLeft = V::RRight = false;
    V::isCarDamaged = V::updated_to_reverse = false;
    V::LeftRightInput = 0;
    V::throttleInput = V::brakeInput = V::handbrakeInput = V::ClutchInput = 0;
    V::StarterInput = false;
    if (V::Trailer) {
        setTrailer();
        // Detached after setTrailer, so the trailer no longer moves with a parent's transform.
        V::Trailer->transform().SetParent(nullptr);
    }
    // Level 89 keeps its tow load attached here, because LoadTowLoad deals with it near the end.
    if (towLoad && id != 89) towLoad->transform().SetParent(nullptr);
    // Level 88 asks for a damaged engine (the player's own car answers by keeping its
    // engine whole).
    if (id == 88)
        if (auto* car = PlayerCar())
            if (auto* datas = car->GetComponent<CarDatas>()) datas->DamageCar(true);
    if (IsFollowLevel()) StartFollowing();
    else if (root && root->DistanceLabel && root->DistanceLabel->transform().parent())
        root->DistanceLabel->transform().parent()->gameObject().SetActive(false);
    if (auto* car = PlayerCar())
        if (auto* dynamics = car->GetComponent<CarDynamics>()) dynamics->SetController("mobile");
    UnCleanScreen();
    if (auto* car = PlayerCar()) SetParkingTriggerPos(*car);
    if (auto* car = PlayerCar())
        if (auto* drivetrain = car->GetComponent<Drivetrain>()) drivetrain->autoClutch = true;
    // A missing preference reads as 0, so the steering window opens one second after the start
    // until a nonzero value is stored.
    if (Prefs::GetInt("ShowDefaultSteering", 0) == 0)
        Invoke("OpenDefaultStreeringWindow", 1.f, [this] { OpenDefaultStreeringWindow(); });
    // The driver stands beside the car; the person camera takes the start angles.
    if (DriverOutSideBegin) {
        // Clearing V::car waits until here because the steps above still set up the car the driver
        // will walk to. Only the yaw of driverStartRot is used, which keeps the person upright.
        V::OutOfCar = true;
        V::car = nullptr;
        if (V::driverPerson) {
            V::driverPerson->transform().SetPosition(driverStartPos);
            V::driverPerson->transform().SetEulerAngles({0, driverStartRot.y, 0});
        }
        Resume();
    }
    HideReverseSing();
    if (id == 56) {
        ShowMessage("Sit into a car", true);
        // Without a oneLevelScript, entry 0 is used. The size test comes before the indexing:
        // index 2 needs at least three entries.
        if (levelDatas.size() > size_t(oneLevelScript ? oneLevelScript->IndexInScene : 0)) {
            auto& list = levelDatas[size_t(oneLevelScript ? oneLevelScript->IndexInScene : 0)].ObjectsForEnable;
            if (list.size() > 1 && list[1]) list[1]->SetActive(true);
            else engine::Log::Error("LevelScript: level 56 has no second object to switch on");
        }
    }
    if (id == 89) LoadTowLoad();
    if (root && root->ActionButton) root->ActionButton->SetActive(false);
    // A gearbox mode chosen on foot reaches the car now that the player sits in it.
    if (pendingShiftMode >= 0 && V::car && !V::OutOfCar)
        if (auto* drivetrain = V::car->GetComponent<Drivetrain>()) {
            ApplyManualShiftingMode(*drivetrain, pendingShiftMode);
            pendingShiftMode = -1;
        }
}

// Sets the selector, frees or freezes the body, stops it, moves it to the start pose and then
// tunes the gearbox. Without a player car nothing happens.
void LevelScript::SetCarForLevel() {
    auto* car = PlayerCar();
    if (!car) return;
    // The gear selector: D when the level says P, else the level's position.
    auto* mobile = car->GetComponent<MobileCarController>();
    const bool atPark = mobile && mobile->SelectorState == QuickCarSettings::P;
    // StartGear 1 also becomes D; for example, StartGear 2 passes through unchanged unless the
    // controller's selector stands at P.
    const int selector = atPark || StartGear == 1 ? int(QuickCarSettings::D) : StartGear;
    if (auto* quick = V::quickCarSettings.get()) {
        quick->SetGearSelf(selector);
    } else if (auto* drivetrain = car->GetComponent<Drivetrain>()) {
        // Without the quick-settings panel the gearbox takes the start position itself.
        drivetrain->automatic = true;
        // Selector 2 gives the first reverse gear, 3 gives neutral, and other values give the
        // first forward gear.
        drivetrain->gear = selector == 2 ? drivetrain->firstReverse : selector == 3 ? drivetrain->neutral : drivetrain->first;
        if (mobile) mobile->SelectorState = selector;
    }
    auto* body = car->GetComponent<engine::Rigidbody>();
    if (StopCarCompletly) {
        if (body)
            body->SetConstraints(engine::RigidbodyConstraints::FreezePositionX |
                                 engine::RigidbodyConstraints::FreezePositionZ);
        Invoke("NoConstraints", 1.f, [this] { NoConstraints(); });
    } else if (body) {
        body->SetConstraints(engine::RigidbodyConstraints::None);
    }
    if (body) {
        // Stopped before toInitialPos, so that leftover speed does not push the car off its start
        // pose.
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    toInitialPos();
    if (auto* drivetrain = car->GetComponent<Drivetrain>()) {
        // A ratio below 10 at index 2 is replaced by 4, so 3.2 becomes 4 while 12 stays. The size
        // test protects short lists.
        if (drivetrain->gearRatios.size() > 2 && drivetrain->gearRatios[2] < 10) drivetrain->gearRatios[2] = 4;
        // The multiplier is current over original power: 300 against 200 gives 1.5. The test
        // avoids a division by zero.
        if (drivetrain->originalMaxPower > 0) drivetrain->externalMultiplier = drivetrain->maxPower / drivetrain->originalMaxPower;
        // The front view of a car in reverse is chosen with the start camera.
    }
    if (V::Trailer)
        if (auto* trailerBody = V::Trailer->GetComponent<engine::Rigidbody>())
            trailerBody->SetConstraints(engine::RigidbodyConstraints::None);
}

// Looks the body up when the timer fires, so a car that has gone by then is simply skipped.
void LevelScript::NoConstraints() {
    if (auto* body = CarBody()) body->SetConstraints(engine::RigidbodyConstraints::None);
}

// Puts the four cubes at the corners of the car's box collider, which fits them to the size of the
// current car. FR is required because its height is used for all four; the other three are
// optional.
void LevelScript::SetParkingTriggerPos(engine::SceneObject& car) {
    if (DoNotChangeCubes || !FR) return;
    auto* datas = car.GetComponent<CarDatas>();
    auto* box = datas && datas->collider ? dynamic_cast<engine::BoxCollider*>(datas->collider.get()) : nullptr;
    if (!box) return;
    const engine::Vec3 half = box->size() * 0.5f * box->transform().lossyScale();
    // The shorter half extent goes to x and the longer to z, whichever way the box is modelled. A
    // scaled box of 1.8 by 4.4 gives e1 = 0.9 and e2 = 2.2, so FR lands at x -0.9, z -2.2. The
    // absolute values cover a negative scale.
    const float e1 = std::min(std::abs(half.x), std::abs(half.z));
    const float e2 = std::max(std::abs(half.x), std::abs(half.z));
    const float y = FR->localPosition().y;
    FR->SetLocalPosition({-e1, y, -e2});
    if (FL) FL->SetLocalPosition({e1, y, -e2});
    if (RR) RR->SetLocalPosition({-e1, y, e2});
    if (RL) RL->SetLocalPosition({e1, y, e2});
}

// Mode 2 shows the parking building alone, mode 1 the other buildings alone. Mode 0 turns the
// other buildings on and leaves the parking building as it was. ParkingBuilding1 is used only when
// ParkingBuilding is not set.
void LevelScript::EnableSceneAndParking() {
    auto* building = ParkingBuilding ? ParkingBuilding.get() : ParkingBuilding1.get();
    if (building && OtherSceneBuildings) {
        if (ShowPartsWhenStartPressed == 2) {
            building->SetActive(true);
            OtherSceneBuildings->SetActive(false);
        } else if (ShowPartsWhenStartPressed == 1) {
            building->SetActive(false);
            OtherSceneBuildings->SetActive(true);
        }
    }
    if (ShowPartsWhenStartPressed == 0 && OtherSceneBuildings) OtherSceneBuildings->SetActive(true);
    // Comes last so that the parking lights follow the building's final state, including one that
    // mode 0 left untouched.
    if (building && V::levelSceneControl) V::levelSceneControl->SetLightsParking(building->activeSelf());
}
