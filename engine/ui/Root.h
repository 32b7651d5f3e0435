#pragma once
// The root of a UI tree. Its local space is UI space: the origin at the centre of
// the screen, y up, and `manualHeight` units from the bottom of the screen to the
// top whatever the screen's size (the width follows the screen's aspect). Touches
// that hit no widget land on the root itself (the background).
#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Widget.h"

namespace ui {

class Root : public engine::Behaviour {
public:
    int manualHeight = 720;

    void Fields(engine::FieldVisitor& f) override { f("manualHeight", manualHeight); }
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
