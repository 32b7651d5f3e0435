// Ray casts and overlap tests against the world as of the last step.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_internal {
namespace {

constexpr float kMaxRayLength = 1e6f;

struct QueryFilter {
    uint32_t mask;
    bool triggers;
    bool Accept(const ColliderNode& n) const { return ((mask >> n.layer) & 1u) && (triggers || !n.trigger); }
    bool AcceptObject(const btCollisionObject* o) const {
        const ObjectRecord* r = World::RecordOf(o);
        if (!r) return false;
        if (r->collider) return Accept(*r->collider);
        if (r->body)
            for (auto* c : r->body->children)
                if (Accept(*c)) return true;
        return false;
    }
};

ColliderNode* ColliderOfRayHit(const btCollisionWorld::LocalRayResult& r) {
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return World::ColliderAt(r.m_collisionObject, index);
}

struct Hit {
    ColliderNode* node = nullptr;
    const btCollisionObject* object = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
};

Hit MakeHit(ColliderNode* n, const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    Hit h;
    h.node = n;
    h.object = r.m_collisionObject;
    h.fraction = r.m_hitFraction;
    h.normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    h.triangle = n->concave && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return h;
}

// A ray that starts inside a solid does not report it: Bullet reports such hits at
// the very start with no usable normal.
bool StartsInside(const btCollisionWorld::LocalRayResult& r) {
    return r.m_hitFraction <= 0 && r.m_hitNormalLocal.fuzzyZero();
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    Hit best;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderNode* n = ColliderOfRayHit(r);
        if (!n || !filter.Accept(*n) || StartsInside(r) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        best = MakeHit(n, r, normalInWorldSpace);
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
    }
};

struct AllRay : btCollisionWorld::RayResultCallback {
    QueryFilter filter;
    std::vector<Hit> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderNode* n = ColliderOfRayHit(r);
        if (!n || !filter.Accept(*n) || StartsInside(r)) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        for (auto& h : hits) {
            if (h.node != n) continue;
            if (r.m_hitFraction < h.fraction) h = MakeHit(n, r, normalInWorldSpace);
            return m_closestHitFraction;
        }
        hits.push_back(MakeHit(n, r, normalInWorldSpace));
        return m_closestHitFraction;
    }
};

// Barycentric weights and texture coordinate of a hit on a triangle mesh collider.
void FillTriangle(RaycastHit& out, const ColliderNode& n, const btCollisionObject& object, int triangle) {
    if (triangle < 0 || size_t(triangle) * 3 + 2 >= n.meshIndices.size()) return;
    out.triangleIndex = triangle;
    const btTransform& w = object.getWorldTransform();
    int idx[3];
    btVector3 v[3];
    for (int k = 0; k < 3; ++k) {
        idx[k] = n.meshIndices[size_t(triangle) * 3 + size_t(k)];
        const btScalar* p = &n.meshVertices[size_t(idx[k]) * 3];
        v[k] = w * btVector3(p[0], p[1], p[2]);
    }
    const btVector3 e0 = v[1] - v[0], e1 = v[2] - v[0], ep = ToBt(out.point) - v[0];
    const btScalar d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = ep.dot(e0), d21 = ep.dot(e1);
    const btScalar den = d00 * d11 - d01 * d01;
    if (std::abs(den) < 1e-20f) return;
    const float b1 = (d11 * d20 - d01 * d21) / den, b2 = (d00 * d21 - d01 * d20) / den;
    out.barycentricCoordinate = {1 - b1 - b2, b1, b2};
    const CollisionMesh* mesh = n.mesh();
    if (mesh && mesh->uv.size() == mesh->vertices.size()) {
        out.textureCoord = mesh->uv[size_t(idx[0])] * out.barycentricCoordinate.x +
                           mesh->uv[size_t(idx[1])] * out.barycentricCoordinate.y +
                           mesh->uv[size_t(idx[2])] * out.barycentricCoordinate.z;
    }
}

} // namespace

std::optional<RaycastHit> World::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                         QueryTriggers triggers) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Warning("physics: ray cast with a non-finite origin, direction or length refused");
        return std::nullopt;
    }
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return std::nullopt;
    const Vec3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxRayLength);
    Flush();
    ClosestRay cb;
    cb.filter = {mask, triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers)};
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    dynamics_->rayTest(from, to, cb);
    if (!cb.best.node) return std::nullopt;
    RaycastHit h;
    h.distance = cb.best.fraction * dist;
    h.point = origin + dir * h.distance;
    h.normal = ToVec(cb.best.normal.fuzzyZero() ? -ToBt(dir) : cb.best.normal.normalized());
    h.collider = cb.best.node->collider;
    if (cb.best.triangle >= 0) FillTriangle(h, *cb.best.node, *cb.best.object, cb.best.triangle);
    return h;
}

std::vector<RaycastHit> World::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                          QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Warning("physics: ray cast with a non-finite origin, direction or length refused");
        return out;
    }
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return out;
    const Vec3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxRayLength);
    Flush();
    AllRay cb;
    cb.filter = {mask, triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers)};
    dynamics_->rayTest(ToBt(origin), ToBt(origin + dir * dist), cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const Hit& a, const Hit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.node->id < b.node->id;
    });
    for (const Hit& hit : cb.hits) {
        RaycastHit h;
        h.distance = hit.fraction * dist;
        h.point = origin + dir * h.distance;
        h.normal = ToVec(hit.normal.fuzzyZero() ? -ToBt(dir) : hit.normal.normalized());
        h.collider = hit.node->collider;
        if (hit.triangle >= 0) FillTriangle(h, *hit.node, *hit.object, hit.triangle);
        out.push_back(h);
    }
    return out;
}

std::vector<Collider*> World::Overlap(btCollisionShape& shape, const btTransform& pose, uint32_t mask,
                                      QueryTriggers triggers) {
    Flush();
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(pose);
    struct Callback : btCollisionWorld::ContactResultCallback {
        QueryFilter filter;
        const btCollisionObject* probe;
        std::vector<Collider*> out;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            if (cp.getDistance() > 0) return 0;
            const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
            ColliderNode* n = nullptr;
            for (const btCollisionObjectWrapper* p = other; p && !n; p = p->m_parent) n = World::NodeOf(p->getCollisionShape());
            if (!n) {
                const ObjectRecord* r = World::RecordOf(other->getCollisionObject());
                n = r ? r->collider : nullptr;
            }
            if (!n || !filter.Accept(*n)) return 0;
            if (std::find(out.begin(), out.end(), n->collider) == out.end()) out.push_back(n->collider);
            return 0;
        }
    } cb;
    cb.filter = {mask, triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && queriesHitTriggers)};
    cb.probe = &probe;
    dynamics_->contactTest(&probe, cb);
    return std::move(cb.out);
}

} // namespace engine::physics_internal
