#pragma once
// A button: clicks call its handlers while it is enabled. It tints the widget of
// its tween target (its own object unless set) with `pressed` while held and
// `disabledColor` while disabled, and restores the colour the widget had when the
// button first tinted it. Detach the target (RemoveTweenTarget) when other code
// colours the widget itself.
//   button->onClick.Add([this] { ShowGarageMenu(); });
//   button->Click();   // as a player's tap does
#include "engine/core/Ref.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Interactive.h"

namespace ui {

class Widget;

class Button : public Interactive {
public:
    engine::Ref<engine::SceneObject> tweenTarget;
    engine::Color pressed{0.72f, 0.72f, 0.72f, 1.f};
    engine::Color disabledColor{0.5f, 0.5f, 0.5f, 1.f};
    EventList onClick;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void OnDisable() override;

    bool isEnabled() const { return isEnabled_; }
    void SetIsEnabled(bool on);
    // Calls the click handlers when the button is active and enabled; returns whether it did.
    bool Click();
    bool isPressed() const { return pressedNow_; }

    // The colour the target shows when not held (captured from its widget on first use).
    engine::Color defaultColor() const;
    void SetDefaultColor(const engine::Color& c);
    void RemoveTweenTarget() { tweenTarget = nullptr; }

    bool acceptsTouches() const override { return isEnabled_; }
    void OnPress(bool down, const PointerEvent& e) override;
    void OnClick(const PointerEvent& e) override { Click(); }

private:
    Widget* targetWidget() const;
    void CaptureDefault() const;
    void Tint();

    bool isEnabled_ = true;
    bool pressedNow_ = false;
    mutable bool haveDefault_ = false;
    mutable engine::Color default_{1, 1, 1, 1};
};

} // namespace ui
