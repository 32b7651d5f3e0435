/*
 * Turns presses and the enabled flag into a tint on the target's widget, and clicks into handler
 * calls. Changes of state end in Tint, which picks the colour from the current flags alone,
 * disabled before pressed. The widget's own colour is captured once and serves as the resting
 * colour from then on.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Widget.h"

namespace ui {

void Button::Fields(engine::FieldVisitor& f) {
    f("isEnabled", isEnabled_);
    f("tweenTarget", tweenTarget);
    f("pressed", pressed);
    f("disabledColor", disabledColor);
    f("onClick", onClick.delegates);
}

void Button::Awake() {
    if (!tweenTarget) tweenTarget = &gameObject();
    if (!isEnabled_) Tint();
}

void Button::OnDisable() {
    if (pressedNow_) {
        pressedNow_ = false;
        Tint();
    }
}

Widget* Button::targetWidget() const {
    auto* obj = tweenTarget.get();
    return obj ? obj->GetComponent<Widget>() : nullptr;
}

void Button::CaptureDefault() const {
    if (haveDefault_) return;
    if (auto* w = targetWidget()) {
        default_ = w->color;
        haveDefault_ = true;
    }
}

engine::Color Button::defaultColor() const {
    CaptureDefault();
    return default_;
}

void Button::SetDefaultColor(const engine::Color& c) {
    default_ = c;
    haveDefault_ = true;
    Tint();
}

void Button::Tint() {
    Widget* w = targetWidget();
    if (!w) return;
    // Must come before the colour is written, or the tint itself would be captured as the default.
    CaptureDefault();
    w->color = !isEnabled_ ? disabledColor : pressedNow_ ? pressed : default_;
}

void Button::SetIsEnabled(bool on) {
    if (on == isEnabled_) return;
    isEnabled_ = on;
    // OnPress ignores a disabled button, so the later release could not clear this.
    if (!on) pressedNow_ = false;
    Tint();
}

bool Button::Click() {
    if (!isEnabled_ || !isActiveAndEnabled()) return false;
    onClick.Fire();
    return true;
}

void Button::OnPress(bool down, const PointerEvent&) {
    if (!isEnabled_) return;
    pressedNow_ = down;
    Tint();
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Button);
