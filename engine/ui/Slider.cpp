/*
 * Turns presses and drags into value changes through ValueAt and SetValue; a point that yields no
 * value leaves the bar unchanged.
 */
#include "engine/ui/Slider.h"

#include "engine/core/ComponentRegistry.h"

namespace ui {

void Slider::Fields(engine::FieldVisitor& f) {
    ProgressBar::Fields(f);
    f("onPress", onPress.delegates);
    f("onRelease", onRelease.delegates);
}

void Slider::OnPress(bool down, const PointerEvent& e) {
    held_ = down;
    if (down) {
        // Set before onPress fires, so press handlers already see the new value.
        if (float v = 0; ValueAt(e.position, v)) SetValue(v);
        onPress.Fire();
    } else {
        onRelease.Fire();
    }
}

void Slider::OnDrag(const PointerEvent& e) {
    if (float v = 0; ValueAt(e.position, v)) SetValue(v);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::Slider);
