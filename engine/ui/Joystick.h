#pragma once
// An on-screen stick over its widget. While a finger holds it, the knob follows
// the finger within `radius` UI units of the centre and `parameterDelta()` is the
// knob's offset divided by the radius (-1..1 per axis at full deflection); on
// release both return to zero. A radius of 0 uses half the widget's width.
#include "engine/core/Ref.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Interactive.h"

namespace ui {

class Joystick : public Interactive {
public:
    float radius = 0;
    engine::Ref<engine::SceneObject> knob;
    EventList onPress;
    EventList onRelease;

    void Fields(engine::FieldVisitor& f) override;
    void OnDisable() override;

    engine::Vec2 parameterDelta() const { return delta_; }
    bool touched() const { return touched_; }

    void OnPress(bool down, const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    void Follow(engine::Vec2 screen);
    void Reset();
    float Radius() const;
    engine::Vec2 delta_{0, 0};
    bool touched_ = false;
    int finger_ = -1;
};

} // namespace ui
