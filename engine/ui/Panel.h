#pragma once
// A panel groups widgets: its alpha multiplies the alpha of everything below it
// (panels inside panels multiply down the tree), and its depth orders its widgets
// against those of other panels (a higher panel depth is on top whatever the
// widgets' own depths).
#include "engine/core/Component.h"
#include "engine/scene/FieldVisitor.h"

namespace ui {

class Panel : public engine::Behaviour {
public:
    int depth = 0;

    void Fields(engine::FieldVisitor& f) override;

    float alpha() const { return alpha_; }
    // Clamped to 0..1 (a log line when outside).
    void SetAlpha(float a);
    // Own alpha times that of every panel and widget above it.
    float finalAlpha() const;

    // Depth of the nearest panel on or above `obj` (0 when none).
    static int DepthOf(const engine::SceneObject& obj);

private:
    float alpha_ = 1;
    bool warned_ = false;
};

} // namespace ui
