#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; under a non-uniform scale its radius follows the largest axis.
class SphereCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    float radius() const { return radius_; }
    void SetCenter(const Vec3& c);
    void SetRadius(float r);
    ColliderGeometry geometry() const override;
    void Fields(FieldVisitor& f) override;

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

} // namespace engine
