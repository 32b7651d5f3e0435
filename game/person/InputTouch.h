#pragma once
// The two on-screen sticks of the walking person: copies their deflections into
// V's stick values while the player is on foot (the right stick with a small dead
// zone). Registered as V.inputTouch; off, with both sticks hidden, until the
// player first gets out of a car.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace ui {
class Joystick;
}

class InputTouch : public engine::Behaviour {
public:
    static constexpr float kRightDeadZone = 0.05f;

    engine::Ref<engine::SceneObject> leftJoy, rightJoy;
    engine::Ref<ui::Joystick> leftJoy2, rightJoy2;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Update() override;
    // Shows or hides both stick objects.
    void ShowSticks(bool show);
};
