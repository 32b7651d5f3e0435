/*
 * Feeds the stick values in V that the walking code reads, once per frame and only on foot; in a
 * car the values are left as they are.
 */
#include "game/person/InputTouch.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Joystick.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(InputTouch);

void InputTouch::Fields(engine::FieldVisitor& f) {
    f("leftJoy", leftJoy);
    f("rightJoy", rightJoy);
    f("leftJoy2", leftJoy2);
    f("rightJoy2", rightJoy2);
}

void InputTouch::Awake() {
    // Registered before it is switched off, so other code can find it in V and enable it.
    V::inputTouch = this;
    SetEnabled(false);
    ShowSticks(false);
}

void InputTouch::ShowSticks(bool show) {
    if (leftJoy) leftJoy->SetActive(show);
    if (rightJoy) rightJoy->SetActive(show);
}

void InputTouch::Update() {
    if (!V::OutOfCar) return;
    if (leftJoy2) {
        const engine::Vec2 d = leftJoy2->parameterDelta();
        V::leftJoyInputX = d.x;
        V::leftJoyInputY = d.y;
    }
    if (rightJoy2) {
        const engine::Vec2 d = rightJoy2->parameterDelta();
        // Works per axis without rescaling: (0.03, 0.5) becomes (0, 0.5), and 0.06 passes
        // unchanged.
        auto dead = [](float v) { return std::fabs(v) < kRightDeadZone ? 0.f : v; };
        V::rightJoyInputX = dead(d.x);
        V::rightJoyInputY = dead(d.y);
    }
}
