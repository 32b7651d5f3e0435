#pragma once
// A colour picker over its widget's rectangle: across (x 0..1) runs the hue, up
// the middle row the pure hues, towards the top they fade to white and towards
// the bottom to black. A press or drag picks the colour under the finger; code
// jumps it to a colour with Select. Change handlers run when the value changes.
#include "engine/core/Ref.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Interactive.h"

namespace ui {

class ColorPicker : public Interactive {
public:
    engine::Ref<engine::SceneObject> marker;  // placed at the picked point (a child object)
    EventList onChange;

    void Fields(engine::FieldVisitor& f) override;

    const engine::Color& value() const { return value_; }
    // The picked point, 0..1 across and up the picker.
    engine::Vec2 selection() const { return selection_; }
    void Select(const engine::Color& c);
    // Picks the colour at a point of the picker (0..1 each way, clamped).
    void Select(engine::Vec2 point);

    // The colour shown at a point (0..1 each way).
    static engine::Color ColorAt(engine::Vec2 point);
    // A point that shows a colour of the same hue, saturation and brightness.
    static engine::Vec2 PointOf(const engine::Color& c);

    void OnPress(bool down, const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    void SetColor(const engine::Color& c);
    void PlaceMarker();
    void PickAt(engine::Vec2 screen);
    engine::Color value_{1, 1, 1, 1};
    engine::Vec2 selection_{0, 1};
};

} // namespace ui
