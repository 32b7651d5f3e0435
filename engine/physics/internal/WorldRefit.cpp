// Moving a triangle mesh's vertices without rebuilding its tree: the tree keeps its
// layout and the bounds of its nodes are fitted to the new positions.
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/RefittableTriangleMesh.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_internal {

void World::ColliderVerticesChanged(Collider& c) {
    ColliderNode* n = c.node_;
    if (!n) return;
    if (!RefitMesh(*n)) ColliderChanged(c);
}

bool World::RefitMesh(ColliderNode& n) {
    if (!n.shapeValid || n.shapeDirty || !n.concave || !n.meshArray || !n.shape) return false;
    const Vec3 scale = n.collider->transform().lossyScale();
    if (scale != n.builtScale) return false;
    const CollisionMesh* mesh = n.mesh();
    if (!mesh || mesh->vertices.empty() || mesh->vertices.size() * 3 != n.meshVertices.size()) return false;
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    bool moved = false;
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const Vec3 v = mesh->vertices[i] * scale;
        btScalar* p = &n.meshVertices[3 * i];
        moved = moved || p[0] != v.x || p[1] != v.y || p[2] != v.z;
        p[0] = v.x;
        p[1] = v.y;
        p[2] = v.z;
        const btVector3 q(v.x, v.y, v.z);
        lo.setMin(q);
        hi.setMax(q);
    }
    if (!moved) return true;
    static_cast<RefittableTriangleMesh*>(n.shape.get())->Refit(lo, hi);
    ++shapeGeneration_;  // cached ray triangles of the old shape are stale
    if (n.object && n.inWorld) dynamics_->updateSingleAabb(n.object.get());
    return true;
}

} // namespace engine::physics_internal
