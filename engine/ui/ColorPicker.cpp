/*
 * Keeps a picked point, a marker and a colour in step. A touch is converted from screen to widget
 * space, then to 0..1 fractions, and ColorAt turns those into a colour; a colour given by code
 * goes the other way through PointOf. Both routes end in SetColor after the marker is placed, so
 * change handlers find all three up to date.
 */
#include "engine/ui/ColorPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/ColorHsv.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widget.h"

namespace ui {

void ColorPicker::Fields(engine::FieldVisitor& f) {
    f("value", value_);
    f("marker", marker);
    f("onChange", onChange.delegates);
}

engine::Color ColorPicker::ColorAt(engine::Vec2 p) {
    const float x = engine::mathf::Clamp01(p.x);
    const float y = engine::mathf::Clamp01(p.y);
    const float hue = std::min(x, 0.9999f);
    // The halves meet at y = 0.5 in the pure hue. At y = 0.75 the saturation is 0.5 at full value;
    // at y = 0.25 the value is 0.5 at full saturation.
    if (y >= 0.5f) return engine::HSVToRGB(hue, (1.f - y) * 2.f, 1.f);
    return engine::HSVToRGB(hue, 1.f, y * 2.f);
}

engine::Vec2 ColorPicker::PointOf(const engine::Color& c) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    float h = 0;
    if (d > 1e-6f) {
        if (mx == c.r) h = std::fmod((c.g - c.b) / d, 6.f);
        else if (mx == c.g) h = (c.b - c.r) / d + 2.f;
        else h = (c.r - c.g) / d + 4.f;
        h /= 6.f;
        // fmod keeps the sign: (1, 0, 0.5) gives -0.5 / 6 = -0.083, which wraps to 0.917.
        if (h < 0) h += 1.f;
    }
    const float s = mx > 1e-6f ? d / mx : 0.f;
    // Bright colours lie in the upper half (by saturation), dark ones in the lower (by value).
    const float y = mx >= 0.999f ? 1.f - s * 0.5f : mx * 0.5f;
    return {h, y};
}

void ColorPicker::SetColor(const engine::Color& c) {
    if (c == value_) return;
    value_ = c;
    onChange.Fire();
}

void ColorPicker::Select(const engine::Color& c) {
    selection_ = PointOf(c);
    PlaceMarker();
    // Passes on the given colour itself, not ColorAt(selection_), so its alpha is kept.
    SetColor(c);
}

void ColorPicker::Select(engine::Vec2 point) {
    selection_ = {engine::mathf::Clamp01(point.x), engine::mathf::Clamp01(point.y)};
    PlaceMarker();
    SetColor(ColorAt(selection_));
}

void ColorPicker::PlaceMarker() {
    auto* m = marker.get();
    auto* w = GetComponent<Widget>();
    if (!m || !w) return;
    const Rect r = w->localRect();
    engine::Vec3 p = m->transform().localPosition();
    p.x = engine::mathf::Lerp(r.xMin, r.xMax, selection_.x);
    p.y = engine::mathf::Lerp(r.yMin, r.yMax, selection_.y);
    m->transform().SetLocalPosition(p);
}

void ColorPicker::PickAt(engine::Vec2 screen) {
    auto* w = GetComponent<Widget>();
    Root* root = w ? w->root() : nullptr;
    if (!root) return;
    const engine::Vec3 local = transform().InverseTransformPoint(root->ScreenToWorld(screen));
    const Rect r = w->localRect();
    // Select clamps the fractions, so a drag past the edge goes on picking along the edge.
    Select(engine::Vec2(engine::mathf::InverseLerp(r.xMin, r.xMax, local.x),
                        engine::mathf::InverseLerp(r.yMin, r.yMax, local.y)));
}

void ColorPicker::OnPress(bool down, const PointerEvent& e) {
    if (down) PickAt(e.position);
}

void ColorPicker::OnDrag(const PointerEvent& e) { PickAt(e.position); }

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::ColorPicker);
