#pragma once
// The root of a UI tree. Its local space is UI space: the origin at the centre of
// the screen, y up, and `manualHeight` units from the bottom of the screen to the
// top whatever the screen's size (the width follows the screen's aspect). With
// `manualWidth` set, a screen narrower than manualWidth x manualHeight (a 4:3 tablet,
// a phone held upright) shows at least `manualWidth` units across instead, so that
// content laid out for that box stays on the screen. Touches that hit no widget land
// on the root itself (the background).
#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Widget.h"

namespace ui {

class Root : public engine::Behaviour {
public:
    int manualHeight = 720;
    int manualWidth = 0;  // 0: the width follows the screen's aspect alone

    void Fields(engine::FieldVisitor& f) override {
        f("manualHeight", manualHeight);
        f("manualWidth", manualWidth);
    }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen size in pixels (the device's screen).
    engine::Vec2 screenSize() const;
    // Screen pixels per UI unit.
    float pixelScale() const;
    // The screen in UI units, centred on the origin.
    Rect rect() const;
    engine::Vec3 ScreenToWorld(engine::Vec2 screen) const;
    engine::Vec2 WorldToScreen(const engine::Vec3& world) const;
    // Screen pixels to UI units and back, for movements.
    engine::Vec2 ScreenDeltaToLocal(engine::Vec2 delta) const { return delta / pixelScale(); }

    // The nearest root on or above an object (null when none).
    static Root* Of(const engine::SceneObject& obj);

private:
    int height() const;
};

} // namespace ui
