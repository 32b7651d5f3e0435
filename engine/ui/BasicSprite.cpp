/*
 * Hands the fill and flip settings to the field visitor after the widget's own, and range-checks
 * amounts set through SetFillAmount.
 */
#include "engine/ui/BasicSprite.h"

#include "engine/ui/RangeCheck.h"

namespace ui {

void BasicSprite::Fields(engine::FieldVisitor& f) {
    Widget::Fields(f);
    f("fillAmount", fillAmount_);
    f("fillDirection", fillDirection);
    f("invert", invert);
    f("flip", flip);
}

void BasicSprite::SetFillAmount(float amount) {
    fillAmount_ = CheckedRange(amount, 0.f, 1.f, fillAmount_, "fill amount", *this, warned_);
}

} // namespace ui
