/*
 * Runs the player's view and walking input in physics steps. FixedUpdate turns the drag into yaw
 * and pitch, derives the look and run vectors from them, writes both to NewMoveController's Input
 * and then moves the camera. RaycastCheck must come before CameraPosRot, since it sets the
 * distance used there: CameraDistanceGlobal holds the preset's full distance, CameraDistance the
 * current one, shortened by obstacles.
 */
#include "game/person/NewMove.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/person/NewMoveController.h"
#include "game/person/PersonCameraControll.h"
#include "game/person/TouchField.h"

ENGINE_REGISTER_COMPONENT(NewMove);

void NewMove::Fields(engine::FieldVisitor& f) {
    f("RotationSpeed", RotationSpeed);
    f("CamRotLerpSpeed", CamRotLerpSpeed);
    f("CameraDistance", CameraDistance);
}

// The index is not checked here: Start validates the stored one and ChangeCameraPosition wraps its
// own. With unusable lists the pivot and distance stay, but the limits are still set.
void NewMove::ApplyPreset(int index) {
    if (playerController && playerController->PresetsValid()) {
        CameraPivot = playerController->CameraPositionArray[size_t(index)];
        CameraDistance = float(playerController->CameraDistanceArray[size_t(index)]);
        CameraDistanceGlobal = CameraDistance;
    }
    const bool high = index == 3;
    // Positive pitch looks down and lifts the camera. Preset 3 allows -30 to 60 degrees, and its
    // speed of 1000 makes the camera reach its place in one step instead of easing.
    angleMax = high ? 60.f : 45.f;
    angleMaxUp = high ? -30.f : -10.f;
    CamPosLerpSpeed = high ? 1000.f : 7.f;
    // A pitch of 60 from preset 3 is brought back to 45 when another preset takes over.
    InputRotationY = std::clamp(InputRotationY, angleMaxUp, angleMax);
}

void NewMove::Start() {
    CameraDistanceGlobal = CameraDistance;
    playerController = GetComponent<NewMoveController>();
    if (V::driverPerson.get() != &gameObject()) {
        SetEnabled(false);
        return;
    }
    int i = engine::Prefs::GetInt("lastPersonCamIndex", 0);
    if (!playerController || !playerController->PresetsValid()) {
        engine::Log::Warning("person camera presets of \"", gameObject().name(), "\" are not usable; preset 0");
        i = 0;
    } else if (i < 0 || i >= int(playerController->CameraPositionArray.size())) {
        engine::Log::Warning("stored person camera preset ", i, " is outside the presets; preset 0");
        i = 0;
    }
    ApplyPreset(i);
    // Kept in step so that ChangeCameraPosition goes on from the restored preset.
    if (playerController) playerController->CurrentCameraPosition = i;
    if (V::touchField) V::touchField->UseFixedUpdate = true;
}

void NewMove::FixedUpdate() {
    if (!V::OutOfCar || V::driverPerson.get() != &gameObject() || !V::mainController) return;
    const float dt = engine::Time::fixedDeltaTime();
    // Done once, on the first step on foot: the orbit camera sits on the same main camera object
    // and would compete for its position.
    if (!PlayerOutOfCar) {
        PlayerOutOfCar = true;
        if (auto* pcc = V::mainController->GetComponent<PersonCameraControll>()) pcc->SetEnabled(false);
    }
    if (V::touchField) touchDist = V::touchField->TouchDist;
    // A drag of 20 at speed 10 and 0.02 s turns 4 degrees. fmod keeps the yaw from growing without
    // bound and losing precision.
    InputRotationX = std::fmod(InputRotationX + touchDist.x * RotationSpeed * dt, 360.f);
    InputRotationY = std::clamp(InputRotationY - touchDist.y * RotationSpeed * dt, angleMaxUp, angleMax);
    const engine::Vec3 forward = engine::AngleAxis(InputRotationX, engine::vec::Up) * engine::vec::Forward;
    const engine::Vec3 right = engine::AngleAxis(InputRotationX + 90.f, engine::vec::Up) * engine::vec::Forward;
    // Keys and stick add up, so the sum can be longer than 1; NewMoveController clamps it.
    const engine::Vec3 move = forward * (engine::Input::GetAxisRaw("Vertical") + V::leftJoyInputY) +
                              right * (engine::Input::GetAxisRaw("Horizontal") + V::leftJoyInputX);
    LookDirection = glm::normalize(engine::AngleAxis(InputRotationY, right) * forward);
    if (playerController) {
        auto& in = playerController->Input;
        in.RunX = move.x;
        in.RunZ = move.z;
        // Pitch shortens this horizontal part (to half at 60 degrees) but leaves its direction,
        // which is what sets the heading.
        in.LookX = LookDirection.x;
        in.LookZ = LookDirection.z;
    }
    // Turned by yaw alone, so a sideways pivot such as 0.6 stays on the view's right at any
    // heading and does not tilt with the pitch.
    CharacterPivot = engine::AngleAxis(InputRotationX, engine::vec::Up) * CameraPivot;
    RaycastCheck();
    CameraPosRot(dt);
}

void NewMove::RaycastCheck() {
    if (CameraDistanceGlobal == 0 || !V::mainController) return;
    const engine::Vec3 me = transform().position();
    const engine::Vec3 toCamera = V::mainController->transform().position() - me;
    engine::RaycastHit hit;
    // Casts over the full preset distance, not the shortened one, so an obstacle is still found
    // once the camera has been pulled in front of it. A hit on the ignored layer changes nothing,
    // not even an earlier shortening.
    if (engine::Physics::Raycast(me + engine::Vec3(0, 2, 0), toCamera, hit, CameraDistanceGlobal)) {
        if (hit.gameObject() && hit.gameObject()->layer() != kIgnoredLayer) {
            RaycastHitted = true;
            // An obstacle nearer than 0.4 m puts the camera on the person, never behind it.
            CameraDistance = std::max(0.f, hit.distance - 0.4f);
        }
    } else if (RaycastHitted) {
        // The full distance returns on the first cast that hits nothing.
        RaycastHitted = false;
        CameraDistance = CameraDistanceGlobal;
    }
}

void NewMove::CameraPosRot(float dt) {
    auto& cam = V::mainController->transform();
    const engine::Vec3 wanted = transform().position() + CharacterPivot - LookDirection * CameraDistance;
    // At speed 7 and 0.02 s the camera covers 14% of the gap per step; the cap at 1 prevents
    // overshooting on long steps.
    cam.SetPosition(glm::mix(cam.position(), wanted, std::min(1.f, dt * CamPosLerpSpeed)));
    cam.SetRotation(glm::slerp(cam.rotation(), engine::LookRotation(LookDirection, engine::vec::Up),
                               std::min(1.f, dt * CamRotLerpSpeed)));
}
