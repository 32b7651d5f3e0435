/*
 * Holds a sphere's centre and radius; the setters turn away non-finite input before storing, then
 * call GeometryChanged, and geometry() builds a fresh description from the stored values.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetCenter(const Vec3& c) {
    if (!CheckFinite(c, "center")) return;
    center_ = c;
    GeometryChanged();
}

void SphereCollider::SetRadius(float r) {
    if (!CheckFinite(r, "radius")) return;
    radius_ = r;
    GeometryChanged();
}

ColliderGeometry SphereCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Sphere;
    g.center = center_;
    g.radius = radius_;
    return g;
}

// The visitor gets the members themselves, so it bypasses the setters' finite check.
void SphereCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("center", center_);
    f("radius", radius_);
}

} // namespace engine
