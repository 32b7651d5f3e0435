#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along local x, y or z (`direction` 0, 1, 2); `height` is end to end,
// caps included (never less than the diameter).
class CapsuleCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }
    void SetCenter(const Vec3& c);
    void SetRadius(float r);
    void SetHeight(float h);
    // 0, 1 or 2; other values are refused with a log line.
    void SetDirection(int axis);
    ColliderGeometry geometry() const override;
    void Fields(FieldVisitor& f) override;

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

} // namespace engine
