#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` (full edge lengths) centred on `center`, in local space.
class BoxCollider : public Collider {
public:
    const Vec3& center() const { return center_; }
    const Vec3& size() const { return size_; }
    void SetCenter(const Vec3& c);
    void SetSize(const Vec3& s);
    ColliderGeometry geometry() const override;
    void Fields(FieldVisitor& f) override;

private:
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

} // namespace engine
