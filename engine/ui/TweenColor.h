#pragma once
// Colours the widget on its object.
#include "engine/ui/Tweener.h"

namespace ui {

class TweenColor : public Tweener {
public:
    engine::Color from{1, 1, 1, 1};
    engine::Color to{1, 1, 1, 1};

    void Fields(engine::FieldVisitor& f) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    virtual engine::Color value() const;
    virtual void SetValue(const engine::Color& v);

    // Plays from the current value to `to` over `duration` seconds (at once for 0).
    static TweenColor* Begin(engine::SceneObject& obj, float duration, const engine::Color& to);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

} // namespace ui
