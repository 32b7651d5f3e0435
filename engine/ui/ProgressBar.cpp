/*
 * Holds a bar's value and keeps its picture in step with it. Awake and Set both pass the value
 * through the range check and then the snapping before ShowValue draws it. ValueAt goes the other
 * way, from a screen point to a value, for subclasses that take touches.
 */
#include "engine/ui/ProgressBar.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/BasicSprite.h"
#include "engine/ui/RangeCheck.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widget.h"

namespace ui {

void ProgressBar::Fields(engine::FieldVisitor& f) {
    f("value", value_);
    f("numberOfSteps", numberOfSteps);
    f("fillDirection", fillDirection);
    f("foreground", foreground);
    f("thumb", thumb);
    f("onChange", onChange.delegates);
}

// Fields exposes value_ directly, so a loaded value is checked and snapped here. A non-finite one
// becomes 0, and no change handler runs.
void ProgressBar::Awake() {
    value_ = Snapped(CheckedRange(value_, 0.f, 1.f, 0.f, "value", *this, warned_));
    ShowValue();
}

float ProgressBar::Snapped(float v) const {
    // With 5 steps n is 4, so 0.6 gives round(2.4) / 4 = 0.5. Below 2 steps nothing snaps, which
    // also keeps n from being 0.
    if (numberOfSteps < 2) return v;
    const float n = float(numberOfSteps - 1);
    return std::round(v * n) / n;
}

void ProgressBar::Set(float v, bool notify) {
    const float next = Snapped(CheckedRange(v, 0.f, 1.f, value_, "value", *this, warned_));
    // Compared after snapping, so a drag within one step neither redraws nor fires.
    if (next == value_) return;
    value_ = next;
    ShowValue();
    if (notify) onChange.Fire();
}

void ProgressBar::ShowValue() {
    if (auto* obj = foreground.get())
        if (auto* s = obj->GetComponent<BasicSprite>()) s->SetFillAmount(value_);
    auto* t = thumb.get();
    auto* bar = GetComponent<Widget>();
    if (!t || !bar) return;
    const Rect r = bar->localRect();
    engine::Vec3 p = t->transform().localPosition();
    // Reversed directions swap the ends: on a rect from -100 to 100, value 0.25 puts the thumb at
    // -50 or, right to left, at 50. The other axis is kept.
    switch (fillDirection) {
    case BarDirection::LeftToRight: p.x = engine::mathf::Lerp(r.xMin, r.xMax, value_); break;
    case BarDirection::RightToLeft: p.x = engine::mathf::Lerp(r.xMax, r.xMin, value_); break;
    case BarDirection::BottomToTop: p.y = engine::mathf::Lerp(r.yMin, r.yMax, value_); break;
    case BarDirection::TopToBottom: p.y = engine::mathf::Lerp(r.yMax, r.yMin, value_); break;
    }
    t->transform().SetLocalPosition(p);
}

bool ProgressBar::ValueAt(engine::Vec2 screen, float& out) const {
    auto* bar = GetComponent<Widget>();
    Root* root = bar ? bar->root() : nullptr;
    if (!root) return false;
    const engine::Vec3 local = transform().InverseTransformPoint(root->ScreenToWorld(screen));
    const Rect r = bar->localRect();
    switch (fillDirection) {
    case BarDirection::LeftToRight: out = engine::mathf::InverseLerp(r.xMin, r.xMax, local.x); break;
    case BarDirection::RightToLeft: out = engine::mathf::InverseLerp(r.xMax, r.xMin, local.x); break;
    case BarDirection::BottomToTop: out = engine::mathf::InverseLerp(r.yMin, r.yMax, local.y); break;
    case BarDirection::TopToBottom: out = engine::mathf::InverseLerp(r.yMax, r.yMin, local.y); break;
    }
    return std::isfinite(out);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::ProgressBar);
