#pragma once
// A bar with a value 0..1, optionally in `numberOfSteps` steps (2 or more: the
// value snaps to k / (steps - 1)). Change handlers run only when the value
// changes, whether code or a drag changed it; setting the value it already has
// runs nothing. Out-of-range values are clamped (a log line), non-finite ones
// ignored. The bar shows its value as the fill of `foreground` (a sprite or
// texture widget's object) and places `thumb` (a child object) along the bar's
// own widget.
#include "engine/core/Ref.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Interactive.h"

namespace ui {

enum class BarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class ProgressBar : public Interactive {
public:
    int numberOfSteps = 0;
    BarDirection fillDirection = BarDirection::LeftToRight;
    engine::Ref<engine::SceneObject> foreground;
    engine::Ref<engine::SceneObject> thumb;
    EventList onChange;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void Set(float v, bool notify);

    // A plain progress bar does not take touches; sliders and scroll bars do.
    bool acceptsTouches() const override { return false; }

protected:
    // The value at a screen point along the bar's widget (none without a widget).
    bool ValueAt(engine::Vec2 screen, float& out) const;
    virtual void ShowValue();

private:
    float Snapped(float v) const;
    float value_ = 0;
    bool warned_ = false;
};

} // namespace ui
