/*
 * Lists a car's fields for the engine's field visitor, tells what kind of car it is, and offers
 * small helpers for finding its main collider and saving its fuel and mileage. The kind tests
 * compare the car with the shared state in V, so their answers can change when V::car or the scene
 * flags change. The collider helpers work in two steps: FindMainCollider looks the collider up,
 * and MarkMainCollider tags whatever the collider field already holds.
 */
#include "game/cars/CarDatas.h"

#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/kits/Decal.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"

// Cars placed in a scene prepare themselves after the scene controller has set
// the scene-kind flags of V that their creation reads.
ENGINE_REGISTER_COMPONENT_ORDER(CarDatas, 10);

CarDatas::CarDatas() = default;
CarDatas::~CarDatas() = default;

// Each field is passed with its own name as a string, so renaming a member does not change the
// name the visitor sees unless the string is edited too. The pending load rr and the private
// members are not passed here.
void CarDatas::Fields(engine::FieldVisitor& f) {
    f("AllDecals", AllDecals);
    f("sizeWheelScale", sizeWheelScale);
    f("CarMat", CarMat);
    f("WindowMat", WindowMat);
    f("FirstOriginalMat", FirstOriginalMat);
    f("WheelMat", WheelMat);
    f("WheelMatLod", WheelMatLod);
    f("diodMat", diodMat);
    f("diod", diod);
    f("tachoMeterNeedleOnBoard", tachoMeterNeedleOnBoard);
    f("speedoMeterNeedleOnBoard", speedoMeterNeedleOnBoard);
    f("WheelId", WheelId);
    f("tachoDiff", tachoDiff);
    f("tachoKoff", tachoKoff);
    f("speedoDiff", speedoDiff);
    f("speedoKoff", speedoKoff);
    f("textMeshGear", textMeshGear);
    f("textMeshSpeedo", textMeshSpeedo);
    f("collider", collider);
    f("isTraffiCar", isTraffiCar);
    f("rCam", rCam);
    f("lCam", lCam);
    f("mCam", mCam);
    f("rMirror", rMirror);
    f("mMirror", mMirror);
    f("lMirror", lMirror);
    f("Light", Light);
    f("CarId", CarId);
    f("current_tar_index", current_tar_index);
    f("current_tar_indexMountain", current_tar_indexMountain);
    f("body", body);
    f("windowBody", windowBody);
    f("bodies", bodies);
    f("initialInterier", initialInterier);
    f("HasBuiltInInterior", HasBuiltInInterior);
    f("HeadLight", HeadLight);
    f("nameOfPlayer", nameOfPlayer);
    f("idForOnlineCarsArray", idForOnlineCarsArray);
    f("isTruck", isTruck);
    f("cameraDatas", cameraDatas);
    f("Interior", Interior);
    f("SteeringWheelParent", SteeringWheelParent);
    f("stockRimID", stockRimID);
    f("HasTurbo", HasTurbo);
    f("StockMaterial", StockMaterial);
    f("FrontMiddlePark", FrontMiddlePark);
    f("RearMiddlePark", RearMiddlePark);
    f("frontMiddle", frontMiddle);
    f("rearMiddle", rearMiddle);
    f("HasDriver", HasDriver);
    f("HasPassanger", HasPassanger);
    f("RightHanded", RightHanded);
    f("InteriorLoaded", InteriorLoaded);
    f("CarOwnerID", CarOwnerID);
    f("CurrentPerson", CurrentPerson);
    f("CurrentPassanger", CurrentPassanger);
    f("ParktronikParent", ParktronikParent);
    f("CarLocked", CarLocked);
    f("RowToFollow", RowToFollow);
    f("ReverseCamDisplay", ReverseCamDisplay);
    f("RacingTargets", RacingTargets);
    f("RaceToAddForFollow", RaceToAddForFollow);
    f("FuelSlotPosition", FuelSlotPosition);
    f("MapCarIcon", MapCarIcon);
    f("smallest", smallest);
    f("KeepLaneRowIndex", KeepLaneRowIndex);
    f("PoliceCar", PoliceCar);
    f("skidMark", skidMark);
    f("exhausts", exhausts);
    f("Damaged", Damaged);
    f("Towing", Towing);
    f("towCarLader", towCarLader);
    f("MainModel", MainModel);
    f("MainModelPosition", MainModelPosition);
    f("MainModelRotation", MainModelRotation);
    f("exhaust1", exhaust1);
    f("LoadCar", LoadCar);
    f("towingTruck", towingTruck);
    f("SpacerMovementSource", SpacerMovementSource);
    f("SpacerOpen", SpacerOpen);
    f("towTruckRearCollider", towTruckRearCollider);
    f("mass", mass);
    f("rigidbody", rigidbody);
    f("renderTexture", renderTexture);
    f("carBottomShadow", carBottomShadow);
    f("easyDecalBottomShadow", easyDecalBottomShadow);
    f("lastXEuler", lastXEuler);
    f("lastZEuler", lastZEuler);
    f("skipFrame", skipFrame);
    f("displayMat", displayMat);
    f("showingRearDispayCamera", showingRearDispayCamera);
    f("shadowSize", shadowSize);
    f("resetingTowTrigger", resetingTowTrigger);
    f("lastSteeringAngle", lastSteeringAngle);
    f("lastShiftTime", lastShiftTime);
    f("driftModeOn", driftModeOn);
    // Fields whose types belong to other car components are passed in a separate method, because
    // this class's header only forward-declares those types.
    FieldsOfOtherComponents(f);
}

// Identity is decided by object address, not by CarId, so two cars of the same number are told
// apart.
bool CarDatas::isPlayerCar() const { return V::car.get() == &gameObject(); }

// This depends on V::car: before the player's car is stored there, it too would answer true in
// online free drive.
bool CarDatas::isOtherPlayersCar() const { return V::isMultiFree && !isTraffiCar && !isPlayerCar(); }

// The traffic flag is not consulted, so a traffic car in a level scene also answers true.
bool CarDatas::isParkedCar() const { return V::isLevelScene && !isPlayerCar(); }

// Digits are joined across the whole name, not just the first group: "car13 (1)" gives 131. Names
// with extra digits therefore yield another car number.
int CarDatas::CarNumberFromName(const std::string& name) {
    long long number = 0;
    bool anyDigit = false;
    for (char c : name) {
        if (c < '0' || c > '9') continue;
        anyDigit = true;
        number = number * 10 + (c - '0');
        // Checking after each digit keeps number within int range before the next multiplication,
        // so the long long cannot overflow however long the name is. 2147483647 is accepted and
        // 2147483648 gives -1.
        if (number > std::numeric_limits<int>::max()) return -1;
    }
    return anyDigit ? int(number) : -1;
}

// Searches direct children only, and the first one with exactly this name wins.
engine::SceneObject* CarDatas::Child(const std::string& name) const {
    for (engine::Transform* t : transform().children())
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

// The result is null both when the child is absent and when it carries no collider, so callers
// must test it.
engine::Collider* CarDatas::FindMainCollider() const {
    auto* child = Child("Collider");
    return child ? child->GetComponent<engine::Collider>() : nullptr;
}

void CarDatas::MarkMainCollider() {
    // The collider field must be set before this call; otherwise neither tag nor layer is changed.
    if (!collider) return;
    collider->gameObject().SetTag("Car");
    collider->gameObject().SetLayer(kMainColliderLayer);
}

void CarDatas::CarSavePrefs() {
    // Only the car held in V::FirstCarMultiPlayer writes its values. Other cars return here, so
    // one with the same CarId cannot overwrite the player's keys.
    if (!V::FirstCarMultiPlayer || V::FirstCarMultiPlayer.get() != &gameObject()) return;
    const std::string n = std::to_string(CarId);
    // Fuel and mileage are saved independently, so a car lacking one component still stores the
    // other. Car 13 writes "CurrentFuel13" and "mileage13".
    if (Alive(fuelTank)) engine::Prefs::SetFloat("CurrentFuel" + n, CurrentFuel());
    if (drivetrain) engine::Prefs::SetFloat("mileage" + n, DistanceTravelled());
}

void CarDatas::NotBuiltYet(const std::string& operation) const {
    engine::Log::Debug("CarDatas: ", operation, " of car ", CarId, " is not built yet");
}
