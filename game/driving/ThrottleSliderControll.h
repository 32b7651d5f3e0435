#pragma once
// The driving HUD's throttle slider with its brake and handbrake buttons: they
// write the pedal inputs V::throttleInput, V::brakeInput and V::handbrakeInput
// (0..1) the player car's input controller reads each frame. Held, the slider
// gives full throttle at once (with the analogue throttle on, the position the
// player drags it to); let go, it eases back and reads 0 below 0.2. A press while
// the engine turns below 100 rpm hints "Turn on Engine!".
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Slider;
class Widget;
} // namespace ui
class Drivetrain;
class CarDatas;
class MobileCarController;

class ThrottleSliderControll : public engine::Behaviour {
public:
    bool isThrottlePresed = false;
    engine::Ref<ui::Slider> slider;
    engine::Ref<engine::SceneObject> BrakeBackGround;
    // The car the engine hint refers to, with its parts; taken again on the first
    // press after the player changed cars.
    engine::Ref<engine::SceneObject> car;
    engine::Ref<Drivetrain> dr;
    engine::Ref<CarDatas> carDatas;
    engine::Ref<MobileCarController> mb;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void onThrottlePressed();
    void onThrottleReleased();
    void OnBrakePressed();
    void OnBrakeReleased();
    void OnHandBrakePressed();
    void OnHandBrakeReleased();

private:
    float easeVelocity_ = 0;
};
