/*
 * Turns presses on the driving HUD into the pedal values kept in V. The throttle passes through
 * the slider: the press and release handlers set isThrottlePresed and the slider, and Update
 * copies the result into V::throttleInput each frame. The brake and handbrake handlers write their
 * values directly. A throttle press also checks the engine speed of the current car and may show a
 * hint.
 */
#include "game/driving/ThrottleSliderControll.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Slider.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"
#include "game/levels/LevelScript.h"

ENGINE_REGISTER_COMPONENT(ThrottleSliderControll);
UI_REGISTER_METHOD(ThrottleSliderControll, onThrottlePressed);
UI_REGISTER_METHOD(ThrottleSliderControll, onThrottleReleased);
UI_REGISTER_METHOD(ThrottleSliderControll, OnBrakePressed);
UI_REGISTER_METHOD(ThrottleSliderControll, OnBrakeReleased);
UI_REGISTER_METHOD(ThrottleSliderControll, OnHandBrakePressed);
UI_REGISTER_METHOD(ThrottleSliderControll, OnHandBrakeReleased);

namespace {

constexpr float kEngineOffRpm = 100;
constexpr float kSnapToZero = 0.2f;
constexpr float kEaseTime = 0.1f;

void SetSlider(ui::Slider* slider, float v) {
    if (slider) slider->Set(v, false);
}

} // namespace

void ThrottleSliderControll::Fields(engine::FieldVisitor& f) {
    f("isThrottlePresed", isThrottlePresed);
    f("slider", slider);
    f("BrakeBackGround", BrakeBackGround);
}

// The latest instance to wake takes this place, and onThrottleReleased resets the slider found
// through it.
void ThrottleSliderControll::Awake() { V::throttleSliderControll = this; }

void ThrottleSliderControll::Start() {
    if (!V::car) return;
    mb = V::car->GetComponent<MobileCarController>();
    dr = V::car->GetComponent<Drivetrain>();
    if (BrakeBackGround) BrakeBackGround->SetActive(false);
}

void ThrottleSliderControll::Update() {
    if (!slider) return;
    // A held slider with the analogue throttle on falls through to the last line, so its dragged
    // position becomes the input.
    if (isThrottlePresed && !V::AnalogAccelerator) {
        V::throttleInput = 1;
        SetSlider(slider.get(), 1);
        return;
    }
    if (!isThrottlePresed) {
        const float v = slider->value();
        // SmoothDamp only approaches its target, so the last stretch is cut: a value of 0.5 eases
        // down over several frames, and one of 0.2 or less becomes 0 at once.
        if (v > kSnapToZero)
            SetSlider(slider.get(), engine::mathf::SmoothDamp(v, 0.f, easeVelocity_, kEaseTime, engine::Time::deltaTime()));
        else
            SetSlider(slider.get(), 0);
    }
    V::throttleInput = slider->value();
}

void ThrottleSliderControll::onThrottlePressed() {
    isThrottlePresed = true;
    SetSlider(slider.get(), 1);
    if (!V::car) return;
    // The very first press takes the car and goes on to the engine check; a press that finds a
    // different car stops after taking its parts.
    if (!car) {
        car = V::car;
        dr = V::car->GetComponent<Drivetrain>();
        carDatas = V::car->GetComponent<CarDatas>();
    } else if (car.get() != V::car.get()) {
        // The first press after a change of cars only looks at the new car.
        car = V::car;
        dr = V::car->GetComponent<Drivetrain>();
        carDatas = V::car->GetComponent<CarDatas>();
        return;
    }
    if (!dr) return;
    dr->engaging = false;
    // At 100 rpm or more the engine counts as running and no hint is needed.
    if (dr->rpm >= kEngineOffRpm) return;
    const std::string hint = "Turn on Engine!";
    // Free drive shows the hint through the main controller; otherwise the level script shows it,
    // if there is one.
    if (V::isFreeDriveMode) {
        if (V::mainController) V::mainController->SetMessage(hint, 3);
    } else if (V::levelScript) {
        V::levelScript->ShowMessage(hint, true);
    }
}

void ThrottleSliderControll::onThrottleReleased() {
    isThrottlePresed = false;
    // The slider drops straight to 0 here, without waiting for the easing in Update.
    if (V::throttleSliderControll) SetSlider(V::throttleSliderControll->slider.get(), 0);
}

void ThrottleSliderControll::OnBrakePressed() {
    V::brakeInput = 1;
    if (BrakeBackGround) BrakeBackGround->SetActive(true);
}

void ThrottleSliderControll::OnBrakeReleased() {
    V::brakeInput = 0;
    if (BrakeBackGround) BrakeBackGround->SetActive(false);
}

void ThrottleSliderControll::OnHandBrakePressed() { V::handbrakeInput = 1; }
void ThrottleSliderControll::OnHandBrakeReleased() { V::handbrakeInput = 0; }
