#pragma once
// A triangle mesh shape whose vertices may move in place: Refit fits the bounds of
// every node of its tree to the new positions and takes the mesh's new bounds as
// given, where Bullet's own refit would search the whole mesh six times for them.
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>

namespace engine::physics_internal {

class RefittableTriangleMesh : public btBvhTriangleMeshShape {
public:
    explicit RefittableTriangleMesh(btStridingMeshInterface* mesh) : btBvhTriangleMeshShape(mesh, true, true) {}

    // `lo` and `hi`: the bounds of the mesh's vertices as they are now.
    void Refit(const btVector3& lo, const btVector3& hi) {
        getOptimizedBvh()->refit(m_meshInterface, lo, hi);
        m_localAabbMin = lo;
        m_localAabbMax = hi;
    }
};

} // namespace engine::physics_internal
