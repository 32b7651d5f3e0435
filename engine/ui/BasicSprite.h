#pragma once
// What sprites and texture widgets share: a fill amount (the part of the picture
// shown, for gauges and dials), its direction, and flipping.
#include "engine/ui/Widget.h"

namespace ui {

enum class FillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };
enum class Flip { Nothing, Horizontally, Vertically, Both };

class BasicSprite : public Widget {
public:
    FillDirection fillDirection = FillDirection::Horizontal;
    bool invert = false;
    Flip flip = Flip::Nothing;

    void Fields(engine::FieldVisitor& f) override;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (a log line when outside).
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1;
    bool warned_ = false;
};

} // namespace ui
