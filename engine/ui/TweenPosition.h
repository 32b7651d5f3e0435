#pragma once
// Moves its object's local position (world position with worldSpace).
#include "engine/ui/Tweener.h"

namespace ui {

class TweenPosition : public Tweener {
public:
    engine::Vec3 from{0, 0, 0};
    engine::Vec3 to{0, 0, 0};
    bool worldSpace = false;

    void Fields(engine::FieldVisitor& f) override;
    void SetStartToCurrentValue() override { from = value(); }
    void SetEndToCurrentValue() override { to = value(); }

    virtual engine::Vec3 value() const;
    virtual void SetValue(const engine::Vec3& v);

    // Plays from the current value to `to` over `duration` seconds (at once for 0).
    static TweenPosition* Begin(engine::SceneObject& obj, float duration, const engine::Vec3& to);

protected:
    void OnUpdate(float factor, bool isFinished) override;
};

} // namespace ui
