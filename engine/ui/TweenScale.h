#pragma once
// Scales its object (local scale).
#include "engine/ui/Tweener.h"

namespace ui {

class TweenScale : public Tweener {
public:
    engine::Vec3 from{1, 1, 1};
    engine::Vec3 to{1, 1, 1};

    void Fields(engine::FieldVisitor& f) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    virtual engine::Vec3 value() const;
    virtual void SetValue(const engine::Vec3& v);

    // Plays from the current value to `to` over `duration` seconds (at once for 0).
    static TweenScale* Begin(engine::SceneObject& obj, float duration, const engine::Vec3& to);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

} // namespace ui
