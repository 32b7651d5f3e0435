#pragma once
// Turns its object: local Euler angles in degrees, interpolated per axis.
#include "engine/ui/Tweener.h"

namespace ui {

class TweenRotation : public Tweener {
public:
    engine::Vec3 from{0, 0, 0};
    engine::Vec3 to{0, 0, 0};

    void Fields(engine::FieldVisitor& f) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    virtual engine::Vec3 value() const;
    virtual void SetValue(const engine::Vec3& v);

    // Plays from the current value to `to` over `duration` seconds (at once for 0).
    static TweenRotation* Begin(engine::SceneObject& obj, float duration, const engine::Vec3& to);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

} // namespace ui
