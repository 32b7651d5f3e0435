/*
 * Adds a bar size to the slider, with its own warning flag, so a bad size and a bad value each get
 * logged.
 */
#include "engine/ui/ScrollBar.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RangeCheck.h"

namespace ui {

void ScrollBar::Fields(engine::FieldVisitor& f) {
    Slider::Fields(f);
    f("barSize", barSize_);
}

void ScrollBar::SetBarSize(float size) {
    barSize_ = CheckedRange(size, 0.f, 1.f, barSize_, "bar size", *this, warned_);
}

} // namespace ui

ENGINE_REGISTER_COMPONENT(ui::ScrollBar);
