/*
 * Stores a box's centre and size, telling the collider base through GeometryChanged once a new
 * value passes CheckFinite; geometry() reports them in local space, unscaled.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::SetCenter(const Vec3& c) {
    if (!CheckFinite(c, "center")) return;
    center_ = c;
    GeometryChanged();
}

// Zero and negative sizes are accepted here; the bounds and closest-point code takes absolute
// values.
void BoxCollider::SetSize(const Vec3& s) {
    if (!CheckFinite(s, "size")) return;
    size_ = s;
    GeometryChanged();
}

ColliderGeometry BoxCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Box;
    g.center = center_;
    g.size = size_;
    return g;
}

void BoxCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("center", center_);
    f("size", size_);
}

} // namespace engine
