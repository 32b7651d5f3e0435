#pragma once
// Press, release, click and drag events of a screen area (its widget) for game
// code: `lastDrag()` is the last drag's movement in UI units.
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Interactive.h"

namespace ui {

class EventTrigger : public Interactive {
public:
    EventList onPress;
    EventList onRelease;
    EventList onClick;
    EventList onDrag;

    void Fields(engine::FieldVisitor& f) override;
    bool isPressed() const { return pressed_; }
    engine::Vec2 lastDrag() const { return lastDrag_; }

    void OnPress(bool down, const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnClick(const PointerEvent& e) override { onClick.Fire(); }

private:
    bool pressed_ = false;
    engine::Vec2 lastDrag_{0, 0};
};

} // namespace ui
