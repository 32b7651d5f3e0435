#pragma once
// Fades the widget on its object (a screen's background sprite), or the panel
// when the object has no widget; children fade with it. Kinds of fades that act
// on other targets derive from it and override value()/SetValue().
#include "engine/ui/Tweener.h"

namespace ui {

class TweenAlpha : public Tweener {
public:
    float from = 1;
    float to = 1;

    void Fields(engine::FieldVisitor& f) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    // The alpha of the target (1 without one).
    virtual float value() const;
    virtual void SetValue(float a);

    // Fades from the current alpha to `alpha` over `duration` seconds (at once for 0).
    static TweenAlpha* Begin(engine::SceneObject& obj, float duration, float alpha);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

} // namespace ui
