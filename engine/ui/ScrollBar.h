#pragma once
// A scroll bar: a slider whose thumb covers `barSize` (0..1) of the bar.
#include "engine/ui/Slider.h"

namespace ui {

class ScrollBar : public Slider {
public:
    void Fields(engine::FieldVisitor& f) override;
    float barSize() const { return barSize_; }
    // Clamped to 0..1 (a log line when outside).
    void SetBarSize(float size);

private:
    float barSize_ = 0.25f;
    bool warned_ = false;
};

} // namespace ui
