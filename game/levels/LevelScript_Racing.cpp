// Racing levels (a drag race against an AI rival) and the follow-the-car level.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/NumberFormat.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/LightController.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/LevelScript.h"
#include "game/levels/MouseCarController.h"
#include "game/levels/SceneLookup.h"
#include "game/levels/TargetControll.h"
#include "game/world/TrafficCarControl.h"
#include "game/world/TreeControll.h"

using engine::Log;

namespace {

// How long the cars may take to roll to their start lines before the race is called off.
constexpr float kStartLineWatchdog = 60.f;

// Clears linear and angular velocity so that a car moved to a new pose does not carry its old
// motion there. A null car or one without a Rigidbody is skipped.
void Still(engine::SceneObject* car) {
    if (!car) return;
    if (auto* body = car->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
}

} // namespace

// Sets up what a race needs before an attempt begins: the rival is loaded along path 1, while the
// player's CarDatas gets path 0. Placing the rival at the start and arming the watchdog is left to
// racingLevelSet, which StartLevel runs on each start.
void LevelScript::PrepareRace() {
    V::CurrentEnvironment = 0;
    // A named empty vector, so that rivalPath has something to refer to for the whole function
    // when there is no targetControll.
    const std::vector<engine::Vec3> none;
    const auto& rivalPath = targetControll ? targetControll->Path(1) : none;
    PlayerDatas::LoadRacingCarLevel(racingCarId, racingCarInitialPos, rivalPath, 110);
    if (auto* car = PlayerCar()) {
        if (auto* datas = car->GetComponent<CarDatas>()) {
            datas->StartUpdateCurrentRow();
            if (targetControll) datas->RacingTargets = targetControll->Path(0);
        }
    }
    if (V::RacingCarLevel) V::RacingCarLevel->transform().SetEulerAngles(racingCarInitialRot);
    V::RacingGameMode = true;
    RewardByTime = false;
    CancelInvoke("StartChangingPos");
    if (V::trafficCarControl) V::trafficCarControl->DestroyAllTrafficCar();
}

// Runs after StartLevel2 in StartLevel, so the gear, selector and message set here override the
// general start. It moves only the rival; the player's car already got its pose from
// SetCarForLevel.
void LevelScript::racingLevelSet() {
    auto* car = PlayerCar();
    // Either car may be missing, so each pointer is tested before its gearbox is touched.
    for (auto* o : {car, V::RacingCarLevel.get()})
        if (o)
            if (auto* drivetrain = o->GetComponent<Drivetrain>()) drivetrain->gear = 2;
    if (car)
        if (auto* datas = car->GetComponent<CarDatas>()) {
            if (targetControll) datas->RacingTargets = targetControll->Path(0);
            datas->current_tar_index = 85;
        }
    V::RacingGameMode = true;
    // The player's touch controller rolls the car to the line itself.
    if (auto* mobile = car ? car->GetComponent<MobileCarController>() : nullptr) {
        // State 2 covers the roll to the line; OnRaceStarted moves the controller on to state 3.
        mobile->isComp = true;
        mobile->state = 2;
        mobile->ready = false;
        mobile->smoothInput = false;
    }
    if (auto* rivalCar = V::RacingCarLevel.get()) {
        if (auto* rival = rivalCar->GetComponent<MouseCarController>()) {
            rival->KeepHighRPM = false;
            rival->StopCar = false;
            // A target of 5 keeps the rival at a crawl until OnRaceStarted raises it.
            rival->TargetSpeed = 5;
        }
        Still(rivalCar);
        rivalCar->transform().SetPosition(racingCarInitialPos);
        rivalCar->transform().SetEulerAngles(racingCarInitialRot);
    }
    ShowMessage("Move Slowly to the START line", true);
    // These flags must be cleared before the watchdog is armed: it gives up once RaceStarted is
    // set, and it reports both ready flags in its log line.
    V::RaceStarted = V::car2Finished = V::isReadyMultRaceCar2 = V::isReadyCar1 = false;
    if (auto* tree = V::treeControll.get()) tree->ResetLights();
    CancelInvoke("RaceStartWatchdog");
    // The cancel above matters on a restart: a timer armed 50 s earlier would call off the new
    // attempt after 10 s instead of 60.
    Invoke("RaceStartWatchdog", kStartLineWatchdog, [this] { RaceStartWatchdog(); });
    // The selector goes to D.
    if (auto* quick = V::quickCarSettings.get()) quick->SetGearSelf(QuickCarSettings::D);
    else if (car)
        if (auto* drivetrain = car->GetComponent<Drivetrain>()) drivetrain->automatic = true;
    if (V::RacingCarLevel)
        if (auto* lights = V::RacingCarLevel->GetComponent<LightController>()) lights->EmergencyLightsOn();
}

// Ends an attempt that is stuck before the start. It does nothing outside a racing level, once the
// race is under way, or when the attempt has already ended, so a late timer cannot open a second
// fail menu.
void LevelScript::RaceStartWatchdog() {
    if (!RacingLevel || V::RaceStarted || attemptEnded) return;
    Log::Error("LevelScript: racing level ", CurrentId(), ": the cars did not reach their start lines (player ",
               V::isReadyCar1 ? "ready" : "not ready", ", rival ", V::isReadyMultRaceCar2 ? "ready" : "not ready", ")");
    V::failString = "The race could not start!";
    OpenFailMenu();
}

// Hands both cars over from the slow roll to the race. The watchdog is cancelled first, and
// RaceStarted is set last, when both cars have their race settings.
void LevelScript::OnRaceStarted() {
    CancelInvoke("RaceStartWatchdog");
    ShowMessage("Go!", true);
    if (auto* car = PlayerCar()) {
        // Lifts any freeze still on the body, such as the X and Z freeze from SetCarForLevel,
        // which would hold the car at the line.
        if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetConstraints(engine::RigidbodyConstraints::None);
        if (auto* mobile = car->GetComponent<MobileCarController>()) {
            mobile->state = 3;
            mobile->ready = false;
        }
    }
    if (V::RacingCarLevel) {
        if (auto* rival = V::RacingCarLevel->GetComponent<MouseCarController>()) {
            // Replaces the crawl target of 5 with a figure so high that it serves as no limit.
            rival->TargetSpeed = 100000;
            rival->StopCar = false;
            rival->KeepHighRPM = false;
        }
        if (auto* drivetrain = V::RacingCarLevel->GetComponent<Drivetrain>()) drivetrain->automatic = true;
    }
    V::RaceStarted = true;
}

// Called by StartLevel2 on a follow level. The distance panel is shown even when there is no red
// car; the rest needs V::CarToFollow, which PrepareFollowCar asks the traffic controller to
// create.
void LevelScript::StartFollowing() {
    auto* root = V::menuLelveParent.get();
    if (root && root->DistanceLabel && root->DistanceLabel->transform().parent())
        root->DistanceLabel->transform().parent()->gameObject().SetActive(true);
    RewardByTime = false;
    if (!V::CarToFollow) return;
    auto& red = *V::CarToFollow;
    red.transform().SetPosition(V::CarToFollowPos);
    red.transform().SetEulerAngles({0, 180, 0});
    Still(&red);
    if (auto* driver = red.GetComponent<MouseCarController>()) {
        driver->StopCar = false;
        if (targetControll) driver->targets = targetControll->Path(0);
        // The index belongs to the path assigned just above, so each attempt begins from the same
        // entry of path 0.
        driver->current_tar_index = 4;
        driver->CurrentWay = 0;
    }
}

// An existing red car is kept, so a repeated call does not ask for another.
void LevelScript::PrepareFollowCar() {
    // The red car the player follows is the scene's level traffic (made again after a
    // restart in place, which destroys it).
    if (V::CarToFollow) return;
    if (V::trafficCarControl) V::trafficCarControl->CreatTrafficCarsForNotParking();
    else engine::Log::Error("LevelScript: the follow level has no traffic controller for its red car");
}
