/*
 * Routes each trigger a car enters or leaves to the game system that handles it, chosen by the
 * trigger object's name or, for some, its tag. Entry splits on whether this is the player's car:
 * the player's path covers parking corners, the world edge and then free-drive or level triggers,
 * while other cars have a short path of their own, and in free-drive mode a shared step follows
 * for both. Exit handlers reverse several entry effects, such as lights, hidden markers and the
 * lift hold. State is shared through the globals in V, from which Update copies the corner flags
 * into this component.
 */
#include "game/driving/CarTriggers.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCamerasController.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/QuickCarSettings.h"
#include "game/driving/Wheel.h"
#include "game/levels/LevelScript.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"
#include "game/world/TargetSet.h"
#include "game/world/ProfitControl.h"
#include "game/world/FuelPlace.h"
#include "game/world/RewardBySpeed.h"
#include "game/world/TollTriger.h"
#include "game/world/ShakeFinishGate.h"
#include "game/world/superMarketBuilding.h"
#include "game/online/MultiDragRacingControll.h"
#include "game/online/MultiPlayerPosControl.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/Drivetrain.h"

ENGINE_REGISTER_COMPONENT(CarTriggers);

namespace {

// Returns the address of the global itself, so entering and leaving share one table of corner
// names. Null means the name is no corner.
bool* CornerFlag(const std::string& name) {
    if (name == "FLeft") return &V::FLeft;
    if (name == "FRight") return &V::FRight;
    if (name == "RLeft") return &V::RLeft;
    if (name == "RRight") return &V::RRight;
    return nullptr;
}

void SetAllCorners(bool on) { V::FLeft = V::FRight = V::RLeft = V::RRight = on; }

// Only the drawing is switched; the object stays active, so its collider can still report the exit
// that shows it again.
void ShowRenderer(engine::SceneObject& o, bool on) {
    if (auto* r = o.GetComponent<engine::Renderer>()) r->SetEnabled(on);
}

} // namespace

void CarTriggers::Fields(engine::FieldVisitor& f) {
    f("levelScript", levelScript);
    f("FLeft", FLeft);
    f("FRight", FRight);
    f("RLeft", RLeft);
    f("RRight", RRight);
    f("collidedObjectIndex", collidedObjectIndex);
    f("DamageCount", DamageCount);
    f("carDatas", carDatas);
}

void CarTriggers::Start() {
    carDatas = GetComponent<CarDatas>();
    // The network component of an online car is taken here once online play exists.
}

// V holds the real corner flags and these fields only mirror them, so a value written to a field
// is lost at the next Update.
void CarTriggers::Update() {
    FLeft = V::FLeft;
    FRight = V::FRight;
    RLeft = V::RLeft;
    RRight = V::RRight;
}

void CarTriggers::NotBuiltYet(const std::string& operation) const {
    engine::Log::Debug("CarTriggers: ", operation, " is not built yet");
}

// Compares object identity, and is false while V::car is empty.
bool CarTriggers::IsPlayersCar() const { return V::car.get() == &gameObject(); }

// False when no level is current, so the corner rules apply then too.
bool CarTriggers::OnFollowLevel() { return V::CurrentLevel && V::CurrentLevel->id == V::NotParkingSceneID; }

// Tests the loaded scene. V::isFreeDriveMode and the main controller's isFreeDrive are separate
// flags that other handlers here test, so one cannot simply stand in for another.
bool CarTriggers::InFreeDriveScene() {
    return engine::Engine::Current().scenes().activeScene().buildIndex() == V::FreeDriveIndex;
}

// ---- Entering a trigger.

void CarTriggers::OnTriggerEnter(engine::Collider& other) {
    engine::SceneObject& trigger = other.gameObject();
    if (IsPlayersCar()) EnterByPlayer(other);
    else EnterByOtherCar(trigger);
    // Runs after the split above and for either kind of car, so one trigger can be handled twice
    // for the player: once by the player's path and once here.
    if (V::isFreeDriveMode) EnterByAnyCarInFreeDrive(trigger);
}

void CarTriggers::EnterByPlayer(engine::Collider& other) {
    engine::SceneObject& trigger = other.gameObject();
    if (!OnFollowLevel()) EnterCorners(trigger);
    // Not exclusive: a trigger with this tag still goes on to the scene branch below, where its
    // name is looked up.
    if (trigger.tag() == "restrict") EnterWorldEdge(other);
    if (InFreeDriveScene()) {
        EnterFreeDrive(other);
        PlayerDatas::TriggerCheckName(trigger.name());
    } else {
        EnterLevelScene(trigger);
    }
}

void CarTriggers::EnterCorners(engine::SceneObject& trigger) {
    const std::string& name = trigger.name();
    // Cleared on each call and set again only for a corner, so afterwards it tells whether the
    // trigger just entered was one.
    V::EnteredParkingCube = false;
    if (bool* corner = CornerFlag(name)) {
        trigger.SetLayer(kReachedCornerLayer);
        *corner = true;
        V::EnteredParkingCube = true;
        V::isShowNewMessage = true;
        return;
    }
    if (name == "LevelDone" && V::LevelStarted) {
        // All four flags are set first; the check below takes them back on the one level that also
        // judges how the car stands.
        SetAllCorners(true);
        if (V::CurrentLevel && V::CurrentLevel->id == kLevelWithPitchCheck) {
            bool wheelDown = false;
            if (auto* axles = GetComponent<Axles>())
                for (auto& w : axles->allWheels) wheelDown |= w && w->onGroundDown;
            // The pitch as a signed angle: a car tilted slightly nose down reads
            // 359 degrees from the engine, which is a pitch of -1, not 359.
            const float pitch = engine::mathf::DeltaAngle(0.f, transform().eulerAngles().x);
            // An engine angle of 352 reads as -8 and passes, while 345 reads as -15 and clears the
            // flags. One wheel with onGroundDown is enough to clear them as well.
            if (wheelDown || std::fabs(pitch) > 10.f) SetAllCorners(false);
        }
    } else if (name == "action") {
        if (levelScript) levelScript->OnActionEntered();
    } else if (name == "supermarket") {
        if (auto* shop = trigger.GetComponentInParent<superMarketBuilding>()) shop->EnableLights(true);
    }
    V::isShowNewMessage = true;
}

void CarTriggers::EnterWorldEdge(engine::Collider& other) {
    // Outside free drive the edge sets the flag and calls StartLevel; the distance test and the
    // move to the road below are for free drive only.
    if (!InFreeDriveScene()) {
        V::isRestriced = true;
        if (levelScript) levelScript->StartLevel();
        return;
    }
    const engine::Vec3 here = transform().position();
    // Measures from the car's origin to the nearest point of the edge's collider. An entry
    // reported from farther away than kWorldEdgeReach is dropped, so the car is not moved for it.
    if (glm::length(other.ClosestPoint(here) - here) > kWorldEdgeReach) {
        engine::Log::Info("bug, will return");
        return;
    }
    if (V::freeDriveControl) V::freeDriveControl->ToRoad();
    if (V::mainController) V::mainController->SetMessage("This World ends here...", 5);
}

void CarTriggers::EnterLevelScene(engine::SceneObject& trigger) {
    const std::string& name = trigger.name();
    if (name == "hasFixedCam") {
        if (!levelScript) return;
        // The flag is set even when the camera stays as it is; the switch below also needs
        // ChangeCamToFixed and a started level. Camera 6 is the index that ExitByPlayer tests
        // before switching back.
        levelScript->HasFixedCam = true;
        if (levelScript->ChangeCamToFixed && V::LevelStarted && levelScript->carCamerasController)
            levelScript->carCamerasController->SetCamera(6, &transform(), true);
    } else if (name == "show other" || name == "hide other") {
        if (levelScript && levelScript->OtherSceneBuildings) levelScript->OtherSceneBuildings->SetActive(name == "show other");
    }
}

// Tries the fixed names first, then the world parts, then the economy triggers. The first match
// ends the search, so a name added to an earlier group hides the same name in a later one.
void CarTriggers::EnterFreeDrive(engine::Collider& other) {
    engine::SceneObject& trigger = other.gameObject();
    const std::string& name = trigger.name();
    if (name == "Repair") {
        // A passenger gets no repair, but the marker is hidden all the same until the car leaves
        // it.
        if (!V::isPassenger && V::quickCarSettings) V::quickCarSettings->RepairCar();
        ShowRenderer(trigger, false);
        return;
    }
    if (name == "outIsland") {
        V::nearIsland = false;
        return;
    }
    if (name == "OnStraightRoad") {
        V::OnStraightRoad = true;
        return;
    }
    if (name == "OnTowCar") {
        EnterTowTruck(trigger);
        return;
    }
    if (name == "OutOfRacePlace") {
        // Leaving the race area once an online race is under way costs the stake.
        if (V::RaceStarted && V::multiDragRacingControll) V::multiDragRacingControll->ExitRace();
        return;
    }
    // Both helpers return true once they have claimed the trigger, so only names that neither
    // claims reach the log line below.
    if (EnterWorldPartTrigger(trigger)) return;
    if (EnterEconomyTrigger(trigger)) return;
    NotBuiltYet("the free-drive trigger \"" + name + "\" (tag \"" + trigger.tag() + "\")");
}

// The world's part, atmosphere and lane triggers.
bool CarTriggers::EnterWorldPartTrigger(engine::SceneObject& trigger) {
    const std::string& name = trigger.name();
    SceneControl* sc = V::sceneControl.get();
    // Only iOS devices low on memory load the parts these names start at once.
    const bool lowMemoryNow = V::iOSPlayer && V::LowRAM;
    // The two tags are tested before any name and claim the trigger even when nothing can be done
    // with it.
    if (trigger.tag() == "SceneSettings") {
        if (sc) sc->onSceneSettingEnter(name);
        return true;
    }
    if (trigger.tag() == "TargetIndex") {
        // While KeepRow is set the lane trigger is claimed but ignored, including its speed limit.
        if (!V::KeepRow) EnterLaneIndex(trigger);
        return true;
    }
    // Without a scene control the part names stay unclaimed, and the economy step gets to look at
    // them.
    if (!sc) return false;
    // Only the desert, mountain, first road and race track take the low-memory flag; the other
    // loads are passed false.
    if (name == "LoadDesert") sc->LoadDesert(lowMemoryNow);
    else if (name == "LoadMountain") sc->LoadMountain(lowMemoryNow);
    else if (name == "LoadRoad1") sc->LoadRoad1(lowMemoryNow);
    else if (name == "race track") sc->LoadRaceTrack(lowMemoryNow);
    else if (name == "LoadMainCity") sc->LoadMainCity(false);
    else if (name == "LoadIsland") sc->LoadIsland(false);
    else if (name == "LoadRoad2") sc->LoadRoad2(false);
    else if (name == "LoadStraightRoad") sc->LoadStraightRoad(false);
    else if (name == "ParkingB") sc->LoadParkingBuilding(false);
    else if (name == "citymiddle") sc->OnMiddleCity();
    else if (name == "road1middle") sc->OnMiddleRoad1();
    else if (name == "dessertmiddle") sc->OnMiddleDesert();
    else if (name == "mointainmiddle") sc->OnMiddleMountain();
    else if (name == "road2middle") sc->OnMiddleRoad2();
    else if (name == "middleStraightRoad") sc->OnMiddleStraightRoad();
    else if (name == "RacingTrackmiddle") sc->OnMiddleRacing();
    else if (name == "onParking") {
        // ExitByPlayer reverses both steps for the same name, showing the city parts and setting
        // the city's settings again.
        sc->ShowHideCityParts(false);
        sc->SetScenePart(&sc->parkingSceneSettings);
    } else return false;
    return true;
}

void CarTriggers::EnterLaneIndex(engine::SceneObject& trigger) {
    auto* set = trigger.GetComponent<TargetSet>();
    auto* cd = GetComponent<CarDatas>();
    if (!set) return;
    if (cd && !V::RacingGameMode) {
        FreeDriveControl* fdc = V::freeDriveControl.get();
        // Zero means that the trigger sets no index for this road. A nonzero index goes to the
        // free-drive control, the car and V together, so the three agree.
        if (set->targetIndexToSetMountain != 0) {
            if (fdc) fdc->current_tar_indexMountain = set->targetIndexToSetMountain;
            cd->current_tar_indexMountain = set->targetIndexToSetMountain;
            V::CurrentIndexArrayPositionCar = set->targetIndexToSetMountain;
        }
        // Tested second, so when a trigger carries both indices the main road's is the one left in
        // V::CurrentIndexArrayPositionCar.
        if (set->targetIndexToSetMainRoad != 0) {
            if (fdc) fdc->current_tar_index = set->targetIndexToSetMainRoad;
            cd->current_tar_index = set->targetIndexToSetMainRoad;
            V::CurrentIndexArrayPositionCar = set->targetIndexToSetMainRoad;
        }
    }
    // The drivetrain is reached through CarDatas, so a car without that component is not slowed.
    // The speed limit itself applies in racing mode too, unlike the indices above.
    auto* dt = cd && cd->drivetrain ? cd->drivetrain.get() : nullptr;
    auto* rb = GetComponent<engine::Rigidbody>();
    // A setSpeed of zero means no limit.
    if (set->setSpeed != 0 && dt && rb && set->setSpeed < dt->velo) {
        // Down to the stretch's limit (m/s), keeping the direction of travel.
        const engine::Vec3 v = rb->velocity();
        const float len = glm::length(v);
        // The body's speed is tested again because velo is a separate reading: scaling a slower
        // body would speed it up, and a body at rest would divide by zero. With a limit of 10 and
        // a speed of 25, the velocity is multiplied by 0.4.
        if (len > set->setSpeed) rb->SetVelocity(v * (set->setSpeed / len));
        if (V::mainController) V::mainController->SetMessage("Car slowed down!", 2);
    }
}

void CarTriggers::EnterByOtherCar(engine::SceneObject& trigger) {
    const std::string& name = trigger.name();
    if (name == "Repair") ShowRenderer(trigger, false);
    else if (name == "Fuel" && InFreeDriveScene()) {
        // The last argument is true for another car and false on the player's path in
        // EnterEconomyTrigger.
        if (auto* pump = trigger.GetComponent<FuelPlace>()) pump->OnFuelEnter(gameObject(), true);
    } else if (name == "action1") {
        HoldOnLift(true);
    }
}

void CarTriggers::EnterByAnyCarInFreeDrive(engine::SceneObject& trigger) {
    const std::string& name = trigger.name();
    if (name == "Tall") {
        if (auto* gate = trigger.GetComponent<TollTriger>()) gate->Open(gameObject());
        // The gate opens for whichever car arrives, but only the player's own car pays, and not
        // while the player is a passenger.
        if (IsPlayersCar() && !V::isPassenger) {
            if (V::mainController) V::mainController->SetMessage("-" + std::to_string(kTollPrice), 1);
            PlayerDatas::UpdateMoney(-float(kTollPrice));
        }
    } else if (name == "ShakeFinishGate") {
        // The gate component sits on the parent of the trigger object, so a trigger without a
        // parent is ignored.
        engine::Transform* banner = trigger.transform().parent();
        auto* gate = banner ? banner->gameObject().GetComponent<ShakeFinishGate>() : nullptr;
        if (!gate) return;
        auto* online = GetComponent<MultiPlayerPosControl>();
        auto* rb = GetComponent<engine::Rigidbody>();
        // An online car reports the velocity held by its network component; other cars use their
        // body's speed, or 0 without a body.
        gate->SetHighSpeed(online && online->isOnlineCar ? online->velocity : rb ? glm::length(rb->velocity()) : 0.f);
    }
}

// ---- Leaving a trigger.

void CarTriggers::OnTriggerExit(engine::Collider& other) {
    engine::SceneObject& trigger = other.gameObject();
    if (IsPlayersCar()) ExitByPlayer(trigger);
    else ExitByOtherCar(trigger);
}

void CarTriggers::ExitByOtherCar(engine::SceneObject& trigger) {
    const std::string& name = trigger.name();
    if (name == "Repair") ShowRenderer(trigger, true);
    else if (name == "Fuel" && InFreeDriveScene()) {
        if (auto* pump = trigger.GetComponent<FuelPlace>()) pump->OnFuelExitMultplayerCar();
    } else if (name == "action1") {
        HoldOnLift(false);
    }
}

// Another player's car on a lift rides it kinematically, as the lift carries it.
void CarTriggers::HoldOnLift(bool hold) {
    // The network component and the body get the same value, so entering the lift holds both and
    // leaving releases both.
    if (auto* online = GetComponent<MultiPlayerPosControl>()) online->KeepKinimatic = hold;
    if (auto* rb = GetComponent<engine::Rigidbody>()) rb->SetKinematic(hold);
}

void CarTriggers::ExitByPlayer(engine::SceneObject& trigger) {
    const std::string& name = trigger.name();
    if (!OnFollowLevel()) {
        if (bool* corner = CornerFlag(name)) *corner = false;
        else if (name == "action" && levelScript) levelScript->OnActionExit();
        // Set before the name tests because NewPos takes it back; moving it below them would undo
        // that.
        V::isShowNewMessage = true;
        if (name == "NewPos") {
            if (levelScript) {
                levelScript->HasFixedCam = true;
                // Leaving this trigger overwrites the level script's initial position and rotation
                // with fixed values.
                levelScript->carInitialPos = {623.64f, 89.97f, 1086.37f};
                levelScript->carInitRot = {3, -96, 0};
            }
            V::isShowNewMessage = false;
        } else if (name == "hasFixedCam") {
            if (levelScript) levelScript->HasFixedCam = false;
            // Only a player still on camera 6 is switched; one who has chosen another view keeps
            // it.
            if (V::CurrentCamIndex == 6) {
                if (levelScript && levelScript->carCamerasController)
                    levelScript->carCamerasController->SetCamera(1, &transform(), true);
                V::CurrentCamIndex = 2;
            }
        } else if (name == "supermarket") {
            if (auto* shop = trigger.GetComponentInParent<superMarketBuilding>()) shop->EnableLights(false);
        }
    }
    // A separate test, not an alternative to the block above: both can run for one exit, and this
    // one relies on the main controller's flag rather than on the scene.
    if (V::mainController && V::mainController->isFreeDrive) {
        if (name == "Repair") ShowRenderer(trigger, true);
        else if (name == "inTunnel" && V::freeDriveControl) V::freeDriveControl->inTunnel();
        else if (name == "outTunnel" && V::freeDriveControl) V::freeDriveControl->outTunnel();
        else if (name == "onParking" && V::sceneControl) {
            V::sceneControl->ShowHideCityParts(true);
            V::sceneControl->SetScenePart(&V::sceneControl->cityScenePartSettings);
        } else if (name == "BuyHome") {
            if (V::freeDriveControl) V::freeDriveControl->HideActionButton();
        } else if (name == "Fuel") {
            if (auto* pump = trigger.GetComponent<FuelPlace>(); pump && InFreeDriveScene()) pump->OnFuelExit();
        } else if (name == "action1") {
            if (V::freeDriveControl) V::freeDriveControl->HideActionButton();
        } else if (name == "CarSell") {
            NotBuiltYet("leaving the free-drive trigger \"" + name + "\"");
        }
    }
}

// The home's and the businesses' purchase triggers and the businesses' collect points.
bool CarTriggers::EnterEconomyTrigger(engine::SceneObject& trigger) {
    const std::string& name = trigger.name();
    FreeDriveControl* fdc = V::freeDriveControl.get();
    if (name == "BuyHome") {
        if (fdc) fdc->ShowActionButton(FreeDriveControl::kBuyHome, "Buy Home!\n$" + std::to_string(V::homePrice));
        return true;
    }
    const std::string buy = "BuyFastFoodBuilding";
    // Matches the prefix plus exactly one more character, whose digit picks the business:
    // BuyFastFoodBuilding3 asks for the code of 3.
    if (name.size() == buy.size() + 1 && name.compare(0, buy.size(), buy) == 0) {
        const int code = FreeDriveControl::BusinessCode(name.back() - '0');
        if (fdc && code >= 0)
            fdc->ShowActionButton(code, "Buy&Get Profit!\n$" + std::to_string(int(V::FastFoodBuildingPrice)));
        // A negative code means no such business, and the trigger is left unclaimed for the log.
        return code >= 0;
    }
    if (trigger.tag() == "speedCheck") {
        auto* cd = GetComponent<CarDatas>();
        auto* sign = trigger.GetComponent<RewardBySpeed>();
        // The drivetrain's speed is in m/s and the sign is given km/h: 20 becomes 72.
        if (sign && cd && cd->drivetrain) sign->CheckSpeed(cd->drivetrain->velo * 3.6f);
        return true;
    }
    if (name == "Fuel") {
        if (auto* pump = trigger.GetComponent<FuelPlace>()) pump->OnFuelEnter(gameObject(), false);
        return true;
    }
    if (name == "action1") {
        if (fdc) fdc->ShowActionButton(FreeDriveControl::kLift, "");
        return true;
    }
    if (name == "ColProfit") {
        if (ProfitControl* business = ProfitControl::Of(trigger)) business->OnMoneyCollect();
        return true;
    }
    return false;
}
