#pragma once
// A progress bar the player drags: a press sets the value at the finger, and the
// value follows the finger while it moves. Press and release handlers let game
// code tell a held slider from a free one.
#include "engine/ui/ProgressBar.h"

namespace ui {

class Slider : public ProgressBar {
public:
    EventList onPress;
    EventList onRelease;

    void Fields(engine::FieldVisitor& f) override;
    bool acceptsTouches() const override { return true; }
    void OnPress(bool down, const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    bool isHeld() const { return held_; }

private:
    bool held_ = false;
};

} // namespace ui
