#pragma once
// Base of every collider. A collider takes its object's layer, may be a trigger,
// names a physic material and belongs to the nearest rigid body in its object and
// parents; with none it is static (and moves when game code moves its object).
// It joins the physics world while it is enabled on an active object and leaves it
// when disabled, deactivated or destroyed (touching pairs then get their exit).
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/math/Bounds.h"

namespace engine {

class Rigidbody;
struct CollisionMesh;
namespace physics_internal {
struct ColliderNode;
class World;
}

// The shape of a collider in its object's local space (before the object's scale).
struct ColliderGeometry {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};   // box: full size
    float radius = 0.5f;  // sphere, capsule
    float height = 2.f;   // capsule: end to end, caps included
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    const CollisionMesh* mesh = nullptr;
    bool convex = false;
};

class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Name of the shared physic material ("" for the default material).
    const std::string& material() const { return material_; }
    void SetMaterial(const std::string& name);

    // The body this collider moves with: the nearest enabled Rigidbody on its
    // object or a parent; null for a static collider.
    Rigidbody* attachedRigidbody() const;

    // Axis-aligned bounds in world space, and in the object's local space.
    Bounds bounds() const;
    Bounds localBounds() const;
    // The point of this collider nearest to `worldPoint` (the point itself when it is
    // inside). Mesh colliders that are not convex give the nearest surface point.
    Vec3 ClosestPoint(const Vec3& worldPoint) const;

    virtual ColliderGeometry geometry() const = 0;

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Derived types call this after a change of their shape.
    void GeometryChanged();
    // ... or after their mesh's vertices moved with its triangles as they were: a
    // triangle mesh then keeps its tree and refits it (much cheaper than a rebuild).
    void VerticesChanged();
    // False, with a log line naming the collider and `what`, for a non-finite value.
    bool CheckFinite(const Vec3& v, const char* what) const;
    bool CheckFinite(float v, const char* what) const { return CheckFinite(Vec3(v), what); }

private:
    friend class physics_internal::World;
    physics_internal::ColliderNode* node_ = nullptr;
    bool isTrigger_ = false;
    std::string material_;
};

} // namespace engine
