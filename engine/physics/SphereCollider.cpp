#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::SetCenter(const Vec3& c) {
    if (!physics_internal::Finite(c)) {
        Log::Error("SphereCollider on \"", gameObject().Path(), "\": non-finite center refused");
        return;
    }
    center_ = c;
    GeometryChanged();
}

void SphereCollider::SetRadius(float r) {
    if (!std::isfinite(r)) {
        Log::Error("SphereCollider on \"", gameObject().Path(), "\": non-finite radius refused");
        return;
    }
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

void SphereCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("center", center_);
    f("radius", radius_);
}

} // namespace engine
