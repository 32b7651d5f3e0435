/*
 * Turns touches into camera movement in two stages. TouchInput converts a one-finger drag into
 * V::JoyStickX and V::JoyStickY, or hands two fingers to Pinch, which changes the field of view.
 * ApplyLook then adds the look value to whichever camera is active, on each frame while the finger
 * stays down. Update clears the value when no finger is left, which stops the movement. Start must
 * run first, since it finds the cameras and scales the speeds to the screen width.
 */
#include "game/core/JoyStickControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UISystem.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/CarCamerasController.h"
#include "game/core/InsideCamMove.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/person/DriverController.h"
#include "game/world/FreeDriveControl.h"

ENGINE_REGISTER_COMPONENT(JoyStickControl);

namespace {
// The free middle band of the screen where a drag looks around, in percent of its width.
constexpr float kBandFrom = 30, kBandTo = 73;
// Both edges are excluded: on a screen 2000 pixels wide the band lies between 600 and 1460.
bool InBand(float percent) { return percent > kBandFrom && percent < kBandTo; }

// Touches come in pixels of the device's screen.
float ScreenW() { return float(std::max(1, engine::Engine::Current().device().screenWidth)); }
float ScreenH() { return float(std::max(1, engine::Engine::Current().device().screenHeight)); }

// A HUD control is being touched: its joystick is held, or a finger began on it.
bool Held(const engine::Ref<engine::SceneObject>& obj) {
    if (!obj) return false;
    // When the object holds a joystick, its own touch state decides and the general press test is
    // not used.
    if (auto* stick = obj->GetComponentInChildren<ui::Joystick>()) return stick->touched();
    const auto* ui = ui::UISystem::Find();
    return ui && ui->IsPressed(*obj);
}
} // namespace

void JoyStickControl::Fields(engine::FieldVisitor& f) {
    f("fieldOfView", fieldOfView);
    f("FieldScrollBar", FieldScrollBar);
    f("JoiTranInitial", JoiTranInitial);
    f("cc", cc);
    f("cam", cam);
    f("perspectiveZoomSpeed", perspectiveZoomSpeed);
    f("speedMove", speedMove);
    f("carCamerasController", carCamerasController);
}

void JoyStickControl::Start() {
    if (JoiTranInitial) joyPos = JoiTranInitial->position();
    if (fieldOfView) fieldOfView->SetActive(false);
    // The camera is settled first because the two camera components below are looked up on it.
    if (!cam) cam = engine::Camera::main();
    if (cam && !cc) cc = cam->GetComponent<CarCameras>();
    if (cam && !carCamerasController) carCamerasController = cam->GetComponent<CarCamerasController>();
    if (V::car)
        if (auto* datas = V::car->GetComponent<CarDatas>()) isTruck = datas->isTruck;
    const float width = V::ScreenWidth > 0 ? V::ScreenWidth : ScreenW();
    // Wider screens report more pixels for the same gesture, so the speeds shrink with width: at
    // 3000 the zoom speed is halved and speedMove is 1.67. The zoom speed is scaled in place, so
    // running this twice would scale it twice.
    perspectiveZoomSpeed = perspectiveZoomSpeed * 1500 / width;
    speedMove = 5000 / width;
    // Inverse of onFieldOfViewChanged: a field of view of 65 puts the slider at 0.5, and 0.5 gives
    // 65 again.
    if (FieldScrollBar && cam) FieldScrollBar->Set((cam->fieldOfView - 30) / 70, false);
}

void JoyStickControl::onFieldOfViewChanged() {
    if (FieldScrollBar) SetFieldOfView(FieldScrollBar->value() * 70 + 30);
}

// The free-drive far-view camera gets the same angle, so the two pictures keep matching.
void JoyStickControl::SetFieldOfView(float fov) {
    if (cam) cam->fieldOfView = fov;
    if (V::freeDriveControl && V::freeDriveControl->secondFarViewCam) V::freeDriveControl->secondFarViewCam->fieldOfView = fov;
}

void JoyStickControl::Update() {
    if (!V::car || !V::isEnabledJoy || engine::Time::timeScale() <= 0) return;
    if (engine::Input::touchCount() > 0) {
        TouchInput();
    } else {
        V::JoyStickX = V::JoyStickY = 0;
        V::beganTouching = false;
        isZooming = false;
    }
    // Look movement waits while InsideCamMove's stick is in use, so one gesture does not move and
    // turn the view together.
    if (!V::MovingInsideCamPos) ApplyLook();
}

// Three or more fingers change nothing here: the look value keeps what it had.
void JoyStickControl::TouchInput() {
    const int n = engine::Input::touchCount();
    if (n == 2) {
        Pinch();
        return;
    }
    if (n != 1) return;
    const engine::Touch t = engine::Input::GetTouch(0);
    if (t.phase == engine::TouchPhase::Began) {
        firstpoint = t.position;
        V::wPercent = t.position.x / ScreenW() * 100;
        V::hPercent = t.position.y / ScreenH() * 100;
        // The drag continues from the current look value instead of jumping back to zero.
        xAngTemp = V::JoyStickX;
        yAngTemp = V::JoyStickY;
        isZooming = false;
        const auto* ui = ui::UISystem::Find();
        // The press must land on the HUD background itself, so a finger that starts on a button
        // inside the band does not begin a look.
        if (InBand(V::wPercent) && ui && V::menuLelveParent && ui->IsPressed(V::menuLelveParent->gameObject()))
            V::beganTouching = true;
    } else if (t.phase == engine::TouchPhase::Moved && V::beganTouching) {
        // The value is twice the share of the screen crossed since the drag began: 200 pixels on a
        // width of 2000 give 0.2. The vertical part has the opposite sign.
        V::JoyStickX = xAngTemp + (t.position.x - firstpoint.x) / ScreenW() * 2;
        V::JoyStickY = yAngTemp - (t.position.y - firstpoint.y) / ScreenH() * 2;
    }
}

void JoyStickControl::Pinch() {
    const engine::Touch t0 = engine::Input::GetTouch(0), t1 = engine::Input::GetTouch(1);
    const bool inBand = InBand(t0.position.x / ScreenW() * 100) && InBand(t1.position.x / ScreenW() * 100);
    // Both fingers must be in the band to begin a pinch, but once begun it continues outside it.
    if (!inBand && !isZooming) return;
    isZooming = true;
    // Subtracting each finger's last movement gives the previous distance. With a zoom speed of
    // 0.1, fingers spreading from 300 to 320 pixels change the field of view from 60 to 58.
    const float before = glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
    const float now = glm::length(t0.position - t1.position);
    if (cam) SetFieldOfView(engine::mathf::Clamp(cam->fieldOfView + (before - now) * perspectiveZoomSpeed, 15.f, 80.f));
    // Ends the drag, so the finger left after a pinch cannot continue from an outdated starting
    // point; a new touch is needed.
    V::beganTouching = false;
}

void JoyStickControl::ApplyLook() {
    if (V::JoyStickX == 0 && V::JoyStickY == 0) return;
    if (!cc) return;
    auto* hud = V::menuLelveParent.get();
    // A finger on one of these sticks already controls the camera, so its movement must not count
    // as a look as well.
    const bool seatSticks =
        hud && (Held(hud->fixedCamJoystick) || Held(hud->driverCamJoystick) || Held(hud->driverCamJoystickUpDown));
    if (cc->driverView) {
        if (seatSticks) return;
        auto* driver = V::car->GetComponent<DriverController>();
        engine::SceneObject* eye =
            !driver ? nullptr : V::isPassenger ? driver->camDriverViewPassenger.get() : driver->camDriverView.get();
        if (!eye) return;
        // The angles grow a little on each frame: a look value of 0.2 turns the head by 0.8
        // degrees per call.
        engine::Vec3 e = eye->transform().localEulerAngles();
        e.x += V::JoyStickY * 4;
        e.y += V::JoyStickX * 4;
        eye->transform().SetLocalEulerAngles(e);
        return;
    }
    if (seatSticks || (hud && Held(hud->allDirectionJoystick))) return;
    // Free chase camera: with a look value of 0.2 and speedMove 2, one call changes the height by
    // 0.056 and the yaw by 1.6.
    if (!V::FixedCameraAndLookAt) {
        cc->height += V::JoyStickY * 0.14f * speedMove;
        cc->pitchAngle = cc->pitchAngleOffset - cc->height;
        cc->yawAngle += V::JoyStickX * 4 * speedMove;
        cc->height = engine::mathf::Clamp(cc->height, 0.f, 30.f);
        return;
    }
    if (!V::CamStaticMode || !cam) return;  // the level camera stays where the level put it
    engine::Transform& t = cam->transform();
    // With the focus toggle on, the drag moves the camera, under the same limits and wall check as
    // InsideCamMove; with it off, the camera stays in place and turns.
    if (hud && hud->focusToCar && hud->focusToCar->value()) {
        engine::Vec3 p = t.localPosition() - t.right() * (V::JoyStickX * 2) + engine::Vec3(0, V::JoyStickY * 2, 0);
        p = InsideCamMove::ClampNearCar(p, V::car->transform().position());
        if (carCamerasController) p = carCamerasController->MakeRaycast(p.x, p.y, p.z);
        t.SetLocalPosition(p);
    } else {
        engine::Vec3 e = t.localEulerAngles();
        e.x += V::JoyStickY * 4;
        e.y += V::JoyStickX * 4;
        t.SetLocalEulerAngles(e);
    }
}

UI_REGISTER_METHOD(JoyStickControl, onFieldOfViewChanged);
