// What every car prepares when its object is created, before it is assembled.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/cars/AllCarData.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"

namespace {

// Creates an empty object as a child of `parent` (in its scene) at a local position.
engine::SceneObject* MakeChild(engine::Transform& parent, const std::string& name, const engine::Vec3& localPosition) {
    // The object is made in the parent's scene and then parented; the local position comes last
    // because it is measured from the new parent.
    engine::SceneObject* o = engine::Engine::Current().CreateObject(name, parent.gameObject().scene());
    o->transform().SetParent(&parent, false);
    o->transform().SetLocalPosition(localPosition);
    return o;
}

} // namespace

// Only tests the number and leaves CarId as it is. Awake calls this first, so a refused car gets
// no parts built on it.
bool CarDatas::CheckCarNumber() {
    int number = CarId;
    const std::string& name = gameObject().name();
    // Online cars other than traffic carry their number in the object name, where a negative
    // result means none was found. In every other case CarId itself is tested.
    if (V::isMultiFree && !isTraffiCar) {
        number = CarNumberFromName(name);
        if (number < 0) {
            engine::Log::Error("CarDatas: the online car \"", name,
                               "\" carries no car number in its name; the car is left unprepared");
            return false;
        }
    }
    if (!AllCarData::HasRow(number)) {
        engine::Log::Error("CarDatas: car number ", number, " of \"", name,
                           "\" is not in the car catalogue; the car is left unprepared");
        return false;
    }
    return true;
}

// prepared_ turns true only on the last step, so a car that fails the number check stays marked as
// unprepared.
void CarDatas::Awake() {
    prepared_ = false;
    if (!CheckCarNumber()) return;

    MainModelPosition.x = 0;
    // One empty slot per allowed sticker. A negative limit is raised to 0 first, as the cast to
    // size_t would turn it into a huge count.
    AllDecals.assign(size_t(std::max(V::MaxAllowedStickers, 0)), Obj{});
    TakeCarComponents();
    CreateFirstMat();
    if (isTruck) MakeOwnTruckWheelMat();
    if (!isTraffiCar) {
        checkChilds();
        CreateFuelTank();
    }
    LinkTouchController();
    // The name's number needs no second test, since CheckCarNumber already found it non-negative
    // and in the catalogue. The steps above this line still work with the CarId the object came
    // with.
    if (V::isMultiFree && !isTraffiCar) CarId = CarNumberFromName(gameObject().name());
    if (isTowTruck()) SetLoadCarLocalTarget(MakeChild(transform(), "local target for load", {0, 0, 0})->transform());
    if (V::isMultiFree && !isTraffiCar) {
        collider = FindMainCollider();
        MarkMainCollider();
    }
    // The registry reference is only tested, so its handle is enough.
    if (V::mapControl.rawHandle() && V::mapControl.rawHandle()->object) CreateMapIcon();
    if (V::isFreeDriveMode) DestroyHitchJoint();
    prepared_ = true;
}

// Sorts the direct children by exact name. Exhausts fill four slots in child order: with two of
// them, slots 0 and 1 are set and 2 and 3 stay empty, while a fifth is ignored.
void CarDatas::checkChilds() {
    exhausts.assign(4, {});
    size_t nextExhaust = 0;
    bool fuelSlotFound = false;
    const std::vector<engine::Transform*> children = transform().children();
    for (engine::Transform* child : children) {
        engine::SceneObject& o = child->gameObject();
        const std::string& n = o.name();
        if (n == "rCam" || n == "lCam" || n == "mCam") {
            (n == "rCam" ? rCam : n == "lCam" ? lCam : mCam) = &o;
            AddMirrorRenderer(o);
            if (auto* cam = o.GetComponent<engine::Camera>()) cam->cullingMask = kMirrorCullingMask;
        } else if (n == "fuel slot") {
            FuelSlotPosition = child;
            fuelSlotFound = true;
        } else if (n == "exhaust" && nextExhaust < exhausts.size()) {
            exhausts[nextExhaust++] = child;
        }
        // A car being spawned is not V.car yet: every new car starts with its mirrors off.
        if (!isPlayerCar()) DisableMirrors();
    }
    // FuelSlotPosition is set by the end either way: to the last child with that name, or to a new
    // one at the default place.
    if (!fuelSlotFound) FuelSlotPosition = &MakeChild(transform(), "fuel slot", kDefaultFuelSlotPosition)->transform();
}

// A live tank is kept, so calling this again does not add a second one.
void CarDatas::CreateFuelTank() {
    if (Alive(fuelTank)) return;
    AttachFuelTank(*MakeChild(transform(), "Fuel Tank", {0, 0, 0}));
}
