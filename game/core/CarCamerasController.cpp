/*
 * Turns a preset index into settings on the CarCameras component and into shared V flags.
 * SetCamera works in a fixed order: it resets flags, switches panels, applies the preset table,
 * then lays the car's or the level's entry over the result, so later steps win. Preset 0 is
 * finished 0.1 s later by a delayed call. Preset 5 picks a random spot near the car, and Update
 * glides the camera there and picks another when the car gets too far away. While the player is on
 * foot, presets are bypassed and the person's camera is advanced instead.
 */
#include "game/core/CarCamerasController.h"

#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Toggle.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/SoundController.h"
#include "game/person/NewMoveController.h"
#include "game/levels/LevelScript.h"
#include "game/world/FreeDriveControl.h"

ENGINE_REGISTER_COMPONENT(CarCamerasController);

namespace {
using engine::Vec3;

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
void ShowAll(const std::vector<engine::Ref<engine::SceneObject>>& list, bool on) {
    for (const auto& o : list) Show(o, on);
}

// The seated eye point of the car: the passenger's while riding as one.
engine::Transform* EyePoint(engine::SceneObject& car) {
    const char* name = V::isPassenger ? "camDriverViewPassenger" : "camDriverView";
    // Depth-first search with an explicit stack that begins at the car's own transform. The first
    // object with the wanted name wins, and of several siblings the last one is searched first.
    std::vector<engine::Transform*> open{&car.transform()};
    while (!open.empty()) {
        engine::Transform* t = open.back();
        open.pop_back();
        if (t->gameObject().name() == name) return t;
        for (engine::Transform* c : t->children()) open.push_back(c);
    }
    return nullptr;
}
} // namespace

void CarCamerasController::Fields(engine::FieldVisitor& f) {
    f("carCameras", carCameras);
    f("i", i);
    f("fixedCamModePosition", fixedCamModePosition);
    f("movingToLerpPos", movingToLerpPos);
    f("DoNotUpdatePersonCam", DoNotUpdatePersonCam);
    f("insideCamMoveFixedCam", insideCamMoveFixedCam);
    f("insideCamMoveDriverView", insideCamMoveDriverView);
}

void CarCamerasController::Awake() {
    // Keeps a reference that is already set and looks on this object only when it is empty.
    if (!carCameras) carCameras = GetComponent<CarCameras>();
}

void CarCamerasController::Start() {
    if (V::menuLelveParent) mainUIPannel = V::menuLelveParent->gameObject().GetComponent<ui::Panel>();
}

void CarCamerasController::SetCamera(int index, engine::Transform* target, bool newTarget) {
    auto* camera = GetComponent<engine::Camera>();
    // On foot the index is the person camera's running count, not a preset: the person's
    // own camera takes over whatever it is.
    if (V::OutOfCar) {
        if (camera) camera->nearClipPlane = 0.2f;
        HandOverToPerson();
        return;
    }
    // Must come before SwitchPanels and the table lookup in ApplyPreset, which use the index
    // unchecked.
    if (index < 0 || index >= kPresetCount) {
        engine::Log::Warning("camera: no preset ", index, "; preset ", i, " stays");
        return;
    }
    CarDatas* datas = V::car ? V::car->GetComponent<CarDatas>() : nullptr;
    // At the lowest quality only the driver's seat shows the detailed interior.
    if (datas) {
        if (V::quality != 0 || index == 0)
            datas->ShowHighInterior();
        else
            datas->ShowLowInterior();
    }
    // Cleared before SwitchPanels and ApplyPreset because these set the flags again: entering
    // preset 5 raises both, preset 6 raises FixedCameraAndLookAt. Clearing them afterwards would
    // undo that.
    V::CamStaticMode = false;
    V::FixedCameraAndLookAt = false;
    // Needs the old preset in `i`, so it runs before the assignment below. At the first call `i`
    // is -1, which counts as leaving neither preset 0 nor 5.
    SwitchPanels(i, index);
    i = index;
    CarCameras* cc = carCameras.get();
    // ApplyPreset and ApplyOverrides dereference carCameras without a check and rely on this one.
    if (!cc) return;
    if (newTarget) cc->mtarget = target;
    cc->dampFixedCamera = cc->mouseOrbitFixedCamera = cc->driverView = false;
    V::smoothFollow = false;
    V::ChangeCamAuto = false;
    cc->pitchAngleOffset = 0;
    cc->SmoothFollowAdd = 4.8f;
    // The general near plane; ApplyPreset then lowers it to 0.1 for the cabin view of preset 0.
    if (camera) camera->nearClipPlane = 0.25f;
    // The chase presets look at the car's origin: a tall collider lowers the camera.
    float c = 0;
    // Half the collider's height is measured against 0.9. A half-height of 0.7 gives +0.2 and
    // raises the camera, 1.5 gives -0.6 and lowers it.
    if (datas && datas->collider) c = 0.9f - datas->collider->bounds().extents.y;
    ApplyPreset(index, target, datas && datas->isTruck);
    if (cc->height != 0) cc->height += c;
    // The pitch follows the corrected height: preset 2 for a non-truck with c = 0.2 gets height 3
    // and pitch -3. It is set before the overrides, so a height from a CameraDatas entry does not
    // change the pitch.
    cc->pitchAngle = -cc->height;
    ApplyOverrides(index);
    // Runs after the overrides, so outside level scenes a truck gets 9.5 whatever its entry says.
    if (!V::isLevelScene && datas && datas->isTruck) cc->SmoothFollowAdd = 9.5f;
    if (camera) camera->fieldOfView = 60;
    // Free drive's far-view camera draws the sky behind this one at the same field of view.
    if (V::freeDriveControl && V::freeDriveControl->secondFarViewCam) V::freeDriveControl->secondFarViewCam->fieldOfView = 60;
}

void CarCamerasController::ApplyPreset(int index, engine::Transform* target, bool truck) {
    CarCameras& cc = *carCameras;
    auto* camera = GetComponent<engine::Camera>();
    if (index == 0) {
        V::updated_to_reverse = false;
        // Inside the cabin the car's own sounds are muffled.
        if (auto* sound = V::car ? V::car->GetComponent<SoundController>() : nullptr) sound->engineSoundKoff = 0.1f;
        if (camera) camera->nearClipPlane = 0.1f;
        // The rest of the driver's-seat setup, including the switch to FixedTo, waits for this
        // call.
        Invoke("setAfterSoundKoff", 0.1f, [this] { setAfterSoundKoff(); });
        return;
    }
    if (index == 6) {
        V::FixedCameraAndLookAt = true;
        // The camera is placed and aimed once, when the preset is chosen; Update here does not
        // move it for preset 6.
        if (V::levelScript) transform().SetPosition(V::levelScript->FixedCamPos);
        if (V::car) transform().LookAt(V::car->transform());
        return;
    }
    if (!target) return;
    struct Preset {
        bool setsTarget;
        float rotationDamping, distance, height, yaw, truckDistance, truckHeight;
    };
    // Indexed directly by preset. Row 0 is only a filler, since presets 0 and 6 have returned by
    // now. Row 5 leaves the target alone because CamStaticMode has already chosen it according to
    // the focus toggle.
    static constexpr Preset kPresets[6] = {
        {},
        {true, 3, 5, 1.5f, 0, 7, 5.5f},
        {true, 1, 7, 2.8f, 0, 12, 7.5f},
        {true, 2, 4.5f, 2.4f, 180, 4.5f, 2.4f},
        {true, 2, 4, 3, 90, 4, 3},
        {false, 1, 0.1f, 6.5f, 180, 0, 17.5f},
    };
    const Preset& p = kPresets[index];
    cc.mycamera = CarCameras::Cameras::SmoothLookAt;
    cc.heightDamping = 200;
    if (p.setsTarget) cc.target = target;
    cc.rotationDamping = p.rotationDamping;
    cc.distance = truck ? p.truckDistance : p.distance;
    cc.height = truck ? p.truckHeight : p.height;
    cc.yawAngle = p.yaw;
    if (index == 1) V::smoothFollow = true;
    if (index == 4) V::updated_to_reverse = false;
}

void CarCamerasController::ApplyOverrides(int index) {
    if (!V::levelScript) return;
    CarCameras& cc = *carCameras;
    hasCd = false;
    bool fromLevel = false;
    CarDatas* datas = V::car ? V::car->GetComponent<CarDatas>() : nullptr;
    if (datas && !datas->cameraDatas.empty()) {
        // Applies as soon as the car has any entries, even if the list is too short to be used
        // below.
        cc.pitchAngleOffset = 0.5f;
        // A car's list counts only with at least six entries; otherwise the level's list is tried.
        // The car's entry therefore wins over the level's, and preset 6 takes neither.
        if (index != 6 && datas->cameraDatas.size() > 5 && size_t(index) < datas->cameraDatas.size()) {
            cd = datas->cameraDatas[size_t(index)];
            hasCd = true;
        }
    }
    const auto& level = V::levelScript->cameraDatas;
    if (!hasCd && level.size() >= 6 && index != 6 && size_t(index) < level.size()) {
        cd = level[size_t(index)];
        hasCd = fromLevel = true;
        engine::Log::Debug("set for cam level");
    }
    if (!hasCd) return;
    engine::Log::Debug("set for cam");
    // Zero means "keep the preset's value", so an entry cannot ask for zero. With distance 6 and
    // height 0 on preset 1, the distance becomes 6 and the height stays as computed.
    if (cd.distance != 0) cc.distance = cd.distance;
    if (cd.height != 0) cc.height = cd.height;
    if (cd.YawAngle != 0) cc.yawAngle = cd.YawAngle;
    if (cd.SmoothFollowAdd != 0) cc.SmoothFollowAdd = cd.SmoothFollowAdd;
    if (cd.pitchAngleOffset != 0) {
        if (index == 0) {
            cc.pitchAngle = cd.pitchAngleOffset;
            cc.distance = cc.height = 0;
        } else {
            // A level's pitch counts double, a car's counts once: -2 becomes -4 from the level and
            // stays -2 from the car.
            cc.pitchAngle = fromLevel ? cd.pitchAngleOffset * 2 : cd.pitchAngleOffset;
        }
    }
}

void CarCamerasController::setAfterSoundKoff() {
    // Drops other pending calls of this name, so choosing preset 0 twice within 0.1 s does not run
    // this step again.
    CancelInvoke("setAfterSoundKoff");
    CarCameras* cc = carCameras.get();
    if (!cc) return;
    cc->mycamera = CarCameras::Cameras::FixedTo;
    // Clears what the previous preset left behind so the view sits on the eye point. This also
    // wipes what ApplyOverrides wrote, which is why the entry is applied again below.
    cc->distance = cc->height = cc->pitchAngle = cc->yawAngle = cc->x = cc->y = 0;
    if (hasCd) {
        if (cd.distance != 0) cc->distance = cd.distance;
        if (cd.height != 0) cc->height = cd.height;
        if (cd.YawAngle != 0) cc->yawAngle = cd.YawAngle;
        if (cd.SmoothFollowAdd != 0) cc->SmoothFollowAdd = cd.SmoothFollowAdd;
        if (cd.pitchAngleOffset != 0) cc->pitchAngle = cd.pitchAngleOffset;
    }
    // A car without the named eye point leaves the target as it was.
    if (V::car)
        if (engine::Transform* eye = EyePoint(*V::car)) cc->target = eye;
    cc->driverView = true;
}

// Each block tests both the old and the new preset, so choosing the current preset again changes
// no panel.
void CarCamerasController::SwitchPanels(int from, int to) {
    MenuLevelParent* hud = V::menuLelveParent.get();
    if (from == 5 && to != 5) {
        CamStaticMode(false);
        if (hud) Show(hud->InsideCamControllParent, false);
    }
    if (to == 5 && from != 5) {
        CamStaticMode(true);
        if (hud) Show(hud->InsideCamControllParent, true);
        ShowAll(insideCamMoveFixedCam, true);
        ShowAll(insideCamMoveDriverView, false);
    }
    if (from == 0 && to != 0 && hud && hud->InsideCamControllParent) {
        Show(hud->InsideCamControllParent, false);
        // Undoes the 0.1 that ApplyPreset sets for the cabin.
        if (auto* sound = V::car ? V::car->GetComponent<SoundController>() : nullptr) sound->engineSoundKoff = 1;
    }
    if (to == 0 && from != 0) {
        if (hud) Show(hud->InsideCamControllParent, true);
        ShowAll(insideCamMoveDriverView, true);
        ShowAll(insideCamMoveFixedCam, false);
    }
}

void CarCamerasController::CamStaticMode(bool on) {
    V::CamStaticMode = on;
    V::FixedCameraAndLookAt = on;
    if (on) SetPostionForCamStaticMode();
    if (!carCameras) return;
    MenuLevelParent* hud = V::menuLelveParent.get();
    // Without a HUD or a toggle, focus counts as on. With focus off the target is emptied, and
    // StaticCameraStep aims at the car itself while gliding.
    const bool focus = !hud || !hud->focusToCar || hud->focusToCar->value();
    carCameras->target = focus && V::car ? &V::car->transform() : nullptr;
}

void CarCamerasController::SetPostionForCamStaticMode() {
    if (!V::car) return;
    auto& random = engine::Engine::Current().random();
    const engine::Transform& car = V::car->transform();
    auto* body = V::car->GetComponent<engine::Rigidbody>();
    // The lead grows with speed so the car drives toward the camera: at 20 m/s the spot lies 26 to
    // 35 m ahead. Only a car standing still in free drive can get a spot behind it.
    const float s = body ? std::round(glm::length(body->velocity())) : 0.f;
    const float side = V::isFreeDriveMode && s == 0 ? (random.Range(0, 1) == 0 ? -1.f : 1.f) : 1.f;
    Vec3 spot = car.position() + car.forward() * random.Range(s + 6, s + 15) * side +
                car.right() * float(random.Range(-10, 9));
    // Replaces the height that the car's tilted axes gave, so a car pointing up or down a slope
    // does not push the spot into the air or the ground.
    spot.y = car.position().y + float(random.Range(3, 9));
    fixedCamModePosition = MakeRaycast(spot.x, spot.y, spot.z);
    StartLerpTime = engine::Time::time();
    movingToLerpPos = true;
}

// Casts from the car toward the wanted spot: a wall 8 m along a 12 m line puts the spot at 7 m.
// The result is also stored in fixedCamModePosition, not only returned.
Vec3 CarCamerasController::MakeRaycast(float x, float y, float z) {
    Vec3 spot{x, y, z};
    if (V::car) {
        const Vec3 from = V::car->transform().position();
        const float length = glm::distance(from, spot);
        const Vec3 dir = engine::mathf::SafeNormalize(spot - from);
        engine::RaycastHit hit;
        if (length > 0 &&
            engine::Physics::Raycast(from, dir, hit, length, engine::Physics::AllLayers, engine::QueryTriggers::Ignore) &&
            !hit.gameObject()->CompareTag("Car"))
            spot = from + dir * (hit.distance - 1);
    }
    fixedCamModePosition = spot;
    return spot;
}

void CarCamerasController::HandOverToPerson() {
    if (auto* camera = GetComponent<engine::Camera>()) camera->fieldOfView = 60;
    V::personCamIndex += 1;
    // Skips one change only: the count above has still grown, but the person's camera is not
    // advanced and the index is not saved.
    if (DoNotUpdatePersonCam) {
        DoNotUpdatePersonCam = false;
        return;
    }
    if (V::driverPerson)
        if (auto* move = V::driverPerson->GetComponent<NewMoveController>()) move->ChangeCameraPosition();
    engine::Prefs::SetInt("PersonCamIndex", V::personCamIndex);
}

void CarCamerasController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::C) && V::levelScript && carCameras &&
        carCameras->mycamera != CarCameras::Cameras::Map)
        V::levelScript->ChangeCam();
    DoubleTapStep();
    StaticCameraStep();
}

void CarCamerasController::DoubleTapStep() {
    // Listens only while the HUD is practically invisible.
    if (!mainUIPannel || mainUIPannel->alpha() >= 0.1f) return;
    const auto& touches = engine::Input::touches();
    if (justTouched) {
        timeJustTouch += engine::Time::deltaTime();
        if (timeJustTouch > 0.2f) {
            justTouched = false;
            positionTouch = {0, 0};
            // The first tap counts from the lifting of the finger, the second from its touch. A
            // new touch 0.15 s later and 30 units away shows the HUD; at 0.25 s the first tap has
            // expired.
            timeJustTouch = 0;
        } else if (touches.size() == 1 && touches[0].phase == engine::TouchPhase::Began &&
                   glm::distance(touches[0].position, positionTouch) < 50) {
            mainUIPannel->SetAlpha(1);
            justTouched = false;
            return;
        }
    }
    if (touches.size() == 1 && touches[0].phase == engine::TouchPhase::Ended && !justTouched) {
        positionTouch = touches[0].position;
        justTouched = true;
        timeJustTouch = 0;
    }
}

void CarCamerasController::StaticCameraStep() {
    if (!V::CamStaticMode || !V::car) return;
    const Vec3 carPos = V::car->transform().position();
    const float far = V::isLevelScene ? 30.f : 50.f;
    // Not checked during a glide, so a fast car cannot restart the glide before it ends.
    if (!movingToLerpPos && glm::distance(carPos, transform().position()) > far) SetPostionForCamStaticMode();
    if (!movingToLerpPos) return;
    // The blend starts from the current position, not from where the glide began, so each frame
    // covers a growing share of what is left: half of it at 1.5 s, all of it by 3 s.
    const float t = (engine::Time::time() - StartLerpTime) / 3;
    transform().SetPosition(engine::mathf::Lerp(transform().position(), fixedCamModePosition, t));
    if (glm::distance(transform().position(), fixedCamModePosition) < 0.1f) movingToLerpPos = false;
    if (carCameras && !carCameras->target) transform().LookAt(carPos);
}
