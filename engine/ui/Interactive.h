#pragma once
// The base of components that act on touches (buttons, toggles, sliders, the
// joystick...). A touch lands on the topmost visible widget whose object carries
// an interactive component that accepts touches (or that blocks touches); every
// interactive component of that object then gets the touch's press, drags and
// release, and a click when the finger lifts over the same object.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace ui {

struct PointerEvent {
    int fingerId = 0;
    engine::Vec2 position{0, 0};  // screen pixels, bottom-left origin
    engine::Vec2 delta{0, 0};     // movement since the last event, screen pixels
};

class Interactive : public engine::Behaviour {
public:
    // Whether this component makes its widget a touch target now.
    virtual bool acceptsTouches() const { return true; }
    virtual void OnPress(bool pressed, const PointerEvent& e) {}
    virtual void OnDrag(const PointerEvent& e) {}
    virtual void OnClick(const PointerEvent& e) {}
};

} // namespace ui
