// Overlap tests against the world as of the last step.
#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/physics/Collider.h"
#include "engine/physics/internal/QueryFilter.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_internal {

std::vector<Collider*> World::Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
                                      QueryTriggers triggers) {
    Flush();
    RefreshBounds(mask);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    struct Callback : btCollisionWorld::ContactResultCallback {
        explicit Callback(const QueryFilter& f) : filter(f) {}
        QueryFilter filter;
        const btCollisionObject* probe;
        std::vector<Collider*> out;
        // Drops whole objects before the costly shape test; addSingleResult then filters the
        // single collider that was hit.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // A positive distance is a gap, so shapes that just touch at 0 still count.
            if (cp.getDistance() > 0) return 0;
            // The probe may come as either of the two objects, so the other one is found by
            // comparing pointers.
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            ColliderNode* n = nullptr;
            // Climbs from the part that was hit to its parents until a shape has a node; if none
            // has, the object's record supplies the collider.
            for (const btCollisionObjectWrapper* p = other; p && !n; p = p->m_parent) n = World::NodeOf(p->getCollisionShape());
            if (!n) {
                const ObjectRecord* r = World::RecordOf(other->getCollisionObject());
                n = r ? r->collider : nullptr;
            }
            if (!n || !filter.Accept(*n)) return 0;
            // One collider can give several contact points but is listed once, in the order of
            // first report.
            if (std::find(out.begin(), out.end(), n->collider) == out.end()) out.push_back(n->collider);
            return 0;
        }
    } cb(QueryFilter(mask, triggers, queriesHitTriggers));
    // Must be set before contactTest, as addSingleResult compares against it.
    cb.probe = &probe;
    dynamics_->contactTest(&probe, cb);
    // A member of a local is not moved implicitly on return, so without std::move the vector would
    // be copied.
    return std::move(cb.out);
}

} // namespace engine::physics_internal
