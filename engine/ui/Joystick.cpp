/*
 * Turns one finger's position into a stick deflection and moves the knob to match. A press claims
 * the stick by storing the finger's id, and drags and releases from other fingers are ignored
 * until Reset gives it up. The deflection is updated before the events fire, so press handlers
 * read the new one and release handlers read zero.
 */
#include "engine/ui/Joystick.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widget.h"

namespace ui {

void Joystick::Fields(engine::FieldVisitor& f) {
    f("radius", radius);
    f("knob", knob);
    f("onPress", onPress.delegates);
    f("onRelease", onRelease.delegates);
}

float Joystick::Radius() const {
    if (radius > 0) return radius;
    auto* w = GetComponent<Widget>();
    // The fallback of 1 keeps the result above zero, as Follow divides by it.
    return w && w->width > 0 ? w->width * 0.5f : 1.f;
}

void Joystick::Follow(engine::Vec2 screen) {
    auto* w = GetComponent<Widget>();
    Root* root = w ? w->root() : nullptr;
    if (!root) return;
    const engine::Vec3 local = transform().InverseTransformPoint(root->ScreenToWorld(screen));
    engine::Vec2 offset = engine::Vec2(local.x, local.y) - w->localRect().center();
    const float r = Radius();
    const float len = glm::length(offset);
    // A NaN or infinite offset leaves the knob and deflection as they were.
    if (!std::isfinite(len)) return;
    // With a radius of 50, an offset of (60, 80) has length 100 and shrinks to (30, 40), a
    // deflection of (0.6, 0.8).
    if (len > r) offset *= r / len;
    delta_ = offset / r;
    if (auto* k = knob.get()) {
        const engine::Vec2 c = w->localRect().center() + offset;
        k->transform().SetLocalPosition({c.x, c.y, k->transform().localPosition().z});
    }
}

void Joystick::Reset() {
    delta_ = {0, 0};
    touched_ = false;
    finger_ = -1;
    auto* w = GetComponent<Widget>();
    if (auto* k = knob.get(); k && w) {
        const engine::Vec2 c = w->localRect().center();
        k->transform().SetLocalPosition({c.x, c.y, k->transform().localPosition().z});
    }
}

// Lets go of the stick without firing onRelease.
void Joystick::OnDisable() { Reset(); }

void Joystick::OnPress(bool down, const PointerEvent& e) {
    if (down) {
        if (touched_) return;  // a second finger does not take the stick over
        touched_ = true;
        finger_ = e.fingerId;
        Follow(e.position);
        onPress.Fire();
    } else if (touched_ && e.fingerId == finger_) {
        Reset();
        onRelease.Fire();
    }
}

void Joystick::OnDrag(const PointerEvent& e) {
    if (touched_ && e.fingerId == finger_) Follow(e.position);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Joystick);
