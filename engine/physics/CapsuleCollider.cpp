/*
 * Holds a capsule's shape values and reports them unscaled through geometry(). Each setter checks
 * its argument first, so a refused value leaves the old shape in place and sends no
 * GeometryChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::SetCenter(const Vec3& c) {
    if (!CheckFinite(c, "center")) return;
    center_ = c;
    GeometryChanged();
}

void CapsuleCollider::SetRadius(float r) {
    if (!CheckFinite(r, "radius")) return;
    radius_ = r;
    GeometryChanged();
}

void CapsuleCollider::SetHeight(float h) {
    if (!CheckFinite(h, "height")) return;
    height_ = h;
    GeometryChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider on \"", gameObject().Path(), "\": direction ", axis, " refused (0, 1 or 2)");
        return;
    }
    direction_ = axis;
    GeometryChanged();
}

ColliderGeometry CapsuleCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Capsule;
    g.center = center_;
    g.radius = radius_;
    g.height = height_;
    g.direction = direction_;
    return g;
}

// The visitor gets direction_ itself, without the range check of SetDirection; localBounds and
// FrameOf in the collider base clamp the axis to 0..2 before they index with it.
void CapsuleCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("center", center_);
    f("radius", radius_);
    f("height", height_);
    f("direction", direction_);
}

} // namespace engine
