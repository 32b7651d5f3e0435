#include "game/person/TouchField.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(TouchField);

void TouchField::Awake() { V::touchField = this; }

// The field covers the screen: in a car it must not take the touches that the map
// and the touch look need, so it only listens on foot (getting out switches it on).
void TouchField::Start() { SetEnabled(V::OutOfCar); }

void TouchField::Update() {
    if (!UseFixedUpdate) DoUpdate();
}

void TouchField::FixedUpdate() {
    if (UseFixedUpdate) DoUpdate();
}

void TouchField::OnPointerDown(int pointerId, const engine::Vec2& screenPosition) {
    Pressed = true;
    PointerId = pointerId;
    PointerOld = screenPosition;
}

void TouchField::OnPress(bool pressed, const ui::PointerEvent& e) {
    if (pressed) OnPointerDown(e.fingerId, e.position);
    else OnPointerUp();
}

void TouchField::OnPointerUp() { Pressed = false; }

void TouchField::DoUpdate() {
    if (!Pressed) {
        TouchDist = {0, 0};
        return;
    }
    // The touch is found by its finger id: ids are not positions in the touch list,
    // which shifts as other fingers go down and up. No such touch: the mouse.
    engine::Vec2 now = engine::Input::mousePosition();
    for (const auto& t : engine::Input::touches())
        if (t.fingerId == PointerId) {
            now = t.position;
            break;
        }
    TouchDist = now - PointerOld;
    PointerOld = now;
}
