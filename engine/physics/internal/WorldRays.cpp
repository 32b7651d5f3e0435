// Ray casts against the world as of the last step.
//
// Bullet's own ray test walks the broadphase and every triangle mesh's tree once
// per ray. Rays that lie close together (a car's four wheel rays, a single short
// ray) are cheaper searched together: one box around all of them picks the objects
// from the broadphase and the triangles from each mesh's tree, and each ray is then
// tested against that short list with Bullet's triangle test, done here inline on
// the triangles as kept. The hits are the same, to the bit, as one Bullet ray test
// per ray; rays spread wide still go one by one.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/QueryFilter.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_internal {

constexpr float kMaxRayLength = 1e6f;
// Rays are searched together while the box around them stays this small: half its
// surface area in m² (a box on a ground mesh then holds few triangles).
constexpr float kSharedSearchArea = 64.f;
// Rays of a batch searched at once; longer batches go in groups of this size.
constexpr size_t kGroup = 8;
// A cached mesh search covers the rays' box grown by this much (m) on every side,
// so a car keeps using it for several steps of driving.
constexpr float kCacheMargin = 1.5f;
// Meshes one cache remembers (a car's wheels rarely stand on more than two).
constexpr size_t kCacheEntries = 4;

// What one group of rays found, kept for its next batches: the objects the
// broadphase gave for a box around the rays, and the triangles of up to four mesh
// objects around them. What a batch reads of each part takes one cache line (with
// many cars, a line a batch reads costs more than the few tests it saves).
struct RaySearchCacheData {
    struct alignas(64) Head {
        const World* world = nullptr;  // whose search is kept (null: none)
        // The world's shapeGeneration_ then: every replaced shape and every object
        // that left the world changes it, and everything kept goes.
        uint64_t generation = 0;
        // The broadphase's answer for a box around the rays grown by the margin,
        // kept only when it is at most one object: with two or more, which
        // one a tie goes to follows the broadphase tree's order of the moment.
        uint64_t checkedAt = 0;  // the world's layerChanges_ when last known current
        const btBroadphaseProxy* object = nullptr;  // null: nothing there
        float lo[3], hi[3];  // the box searched
        uint32_t mask = 0;   // and the filter it was searched with
        bool triggers = false;
        bool objectsKept = false;
    } head;
    // A mesh's triangles. Entries stay in order of last use, the latest first, so
    // a batch on the mesh it used last writes nothing.
    struct alignas(64) Entry {
        // What a batch reads (up to the found triangles' store) takes one line.
        const btCollisionObject* object = nullptr;  // null: free, as are all after it
        float lo[3], hi[3];                          // the box searched, in the mesh's frame
        RayTriangles found;
    };
    std::array<Entry, kCacheEntries> entries;
};
static_assert(sizeof(RaySearchCacheData::Head) == 64 &&
              offsetof(RaySearchCacheData::Entry, found) + offsetof(RayTriangles, store) == 64);

// Left unset until Prepare fills it: a batch makes a group of these per call.
struct PreparedRay {
    bool valid;
    Vec3 origin, dir;
    float dist;
    btVector3 from, to, lo, hi;
};

struct Hit {
    ColliderNode* node = nullptr;
    const btCollisionObject* object = nullptr;
    btScalar fraction = 1;
    btVector3 normal;  // set with the hit (a batch makes many of these, most never hit)
    int triangle = -1;
    // The point's barycentric weights in the triangle, when the search had the
    // triangle at hand (reading the mesh's large arrays again costs more).
    bool hasWeights = false;
    btVector3 weights;
};

namespace {

btVector3 Lo(const btVector3& a, const btVector3& b) {
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z())};
}
btVector3 Hi(const btVector3& a, const btVector3& b) {
    return {std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z())};
}

// Barycentric weights of p in the triangle v; false for a degenerate triangle.
bool Barycentric(const btVector3* v, const btVector3& p, btVector3& out) {
    const btVector3 e0 = v[1] - v[0], e1 = v[2] - v[0], ep = p - v[0];
    const btScalar d00 = e0.dot(e0), d01 = e0.dot(e1), d11 = e1.dot(e1), d20 = ep.dot(e0), d21 = ep.dot(e1);
    const btScalar den = d00 * d11 - d01 * d01;
    if (std::abs(den) < 1e-20f) return false;
    const float b1 = (d11 * d20 - d01 * d21) / den, b2 = (d00 * d21 - d01 * d20) / den;
    out = {1 - b1 - b2, b1, b2};
    return true;
}

// The triangle a hit on a mesh reports, -1 for other shapes.
int TriangleOfRayHit(const btCollisionWorld::LocalRayResult& r) {
    return r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
}

btVector3 WorldNormalOfRayHit(const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    return normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
}

ColliderNode* ColliderOfRayHit(const btCollisionWorld::LocalRayResult& r) {
    return World::ColliderAt(r.m_collisionObject, TriangleOfRayHit(r));
}

Hit MakeHit(ColliderNode* n, const btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    Hit h;
    h.node = n;
    h.object = r.m_collisionObject;
    h.fraction = r.m_hitFraction;
    h.normal = WorldNormalOfRayHit(r, normalInWorldSpace);
    h.triangle = n->concave ? TriangleOfRayHit(r) : -1;
    return h;
}

// A ray that starts inside a solid does not report it: Bullet reports such hits at
// the very start with no usable normal.
bool StartsInside(const btCollisionWorld::LocalRayResult& r) {
    return r.m_hitFraction <= 0 && r.m_hitNormalLocal.fuzzyZero();
}

// Whether the box lo..hi lies inside the box kept as outerLo..outerHi.
bool Inside(const btVector3& lo, const btVector3& hi, const float* outerLo, const float* outerHi) {
    return lo.x() >= outerLo[0] && lo.y() >= outerLo[1] && lo.z() >= outerLo[2] && hi.x() <= outerHi[0] &&
           hi.y() <= outerHi[1] && hi.z() <= outerHi[2];
}

void Store(const btVector3& v, float* out) {
    out[0] = v.x();
    out[1] = v.y();
    out[2] = v.z();
}

bool BoxesMeet(const btVector3& aLo, const btVector3& aHi, const btVector3& bLo, const btVector3& bHi) {
    return aLo.x() <= bHi.x() && aHi.x() >= bLo.x() && aLo.y() <= bHi.y() && aHi.y() >= bLo.y() &&
           aLo.z() <= bHi.z() && aHi.z() >= bLo.z();
}

} // namespace

struct ClosestRay : btCollisionWorld::RayResultCallback {
    ClosestRay() = default;
    explicit ClosestRay(const QueryFilter& f) : filter(f) {}
    QueryFilter filter;
    // Whether a hit on a triangle mesh reports its triangle, weights and texture coordinate.
    bool triangleFields = true;
    Hit best;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    // Takes a hit no farther than the nearest so far unless the filter refuses its
    // collider; the normal is in world space.
    bool Take(ColliderNode* n, const btCollisionObject* object, btScalar fraction, const btVector3& normal,
              int triangle) {
        if (!n || !filter.Accept(*n)) return false;
        best.node = n;
        best.object = object;
        best.fraction = fraction;
        best.normal = normal;
        best.triangle = n->concave && triangleFields ? triangle : -1;
        best.hasWeights = false;
        m_closestHitFraction = fraction;
        m_collisionObject = object;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (StartsInside(r) || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        if (!Take(ColliderOfRayHit(r), r.m_collisionObject, r.m_hitFraction, WorldNormalOfRayHit(r, normalInWorldSpace),
                  TriangleOfRayHit(r)))
            return m_closestHitFraction;
        return r.m_hitFraction;
    }
};

namespace {

struct AllRay : btCollisionWorld::RayResultCallback {
    explicit AllRay(const QueryFilter& f) : filter(f) {}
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

btVector3 Load(const float* p) {
    return {p[0], p[1], p[2]};
}

bool BoxesMeet(const btVector3& aLo, const btVector3& aHi, const RayTriangleBounds& b) {
    return aLo.x() <= b.hi[0] && aHi.x() >= b.lo[0] && aLo.y() <= b.hi[1] && aHi.y() >= b.lo[1] &&
           aLo.z() <= b.hi[2] && aHi.z() >= b.lo[2];
}

struct TriangleCollector : btTriangleCallback {
    RayTriangles& out;
    explicit TriangleCollector(RayTriangles& o) : out(o) {}
    void processTriangle(btVector3* v, int, int index) override {
        RayTriangleBounds& b = out.bounds.emplace_back();
        Store(Lo(Lo(v[0], v[1]), v[2]), b.lo);
        Store(Hi(Hi(v[0], v[1]), v[2]), b.hi);
        RayTriangle& t = out.store.emplace_back();
        for (int k = 0; k < 3; ++k) Store(v[k], t.v[k]);
        // As Bullet's ray-triangle test works them out, term for term.
        const btVector3 normal = (v[1] - v[0]).cross(v[2] - v[0]);
        Store(normal, t.normal);
        t.plane = v[0].dot(normal);
        t.edgeTolerance = normal.length2();
        t.edgeTolerance *= btScalar(-0.0001);
        t.index = index;
    }
};

// Bullet's ray-triangle test (btTriangleRaycastCallback::processTriangle, as our
// callbacks use it: no flags) on a triangle whose plane and tolerance are already
// worked out: the same operations in the same order give the same fraction to the
// bit, and a hit only where Bullet's test has one. Inline, it costs a fraction of
// the virtual call that recomputes the triangle's normal for every ray. On a hit
// nearer than `fraction`, sets it and whether the ray came from the back.
bool CastOnTriangle(const RayTriangle& t, const btVector3& from, const btVector3& to, btScalar& fraction, bool& back) {
    const btVector3 normal = Load(t.normal);
    btScalar distA = normal.dot(from);
    distA -= t.plane;
    btScalar distB = normal.dot(to);
    distB -= t.plane;
    if (distA * distB >= btScalar(0)) return false;  // both ends on one side of the plane
    const btScalar distance = distA / (distA - distB);
    if (!(distance < fraction)) return false;
    btVector3 point;
    point.setInterpolate3(from, to, distance);
    // Inside all three edges, within the tolerance that lets a ray along an edge hit.
    const btVector3 v0p = Load(t.v[0]) - point, v1p = Load(t.v[1]) - point;
    if (!(v0p.cross(v1p).dot(normal) >= t.edgeTolerance)) return false;
    const btVector3 v2p = Load(t.v[2]) - point;
    if (!(v1p.cross(v2p).dot(normal) >= t.edgeTolerance)) return false;
    if (!(v2p.cross(v0p).dot(normal) >= t.edgeTolerance)) return false;
    fraction = distance;
    back = distA <= btScalar(0);
    return true;
}

struct ProxyCollector : btBroadphaseAabbCallback {
    const QueryFilter& filter;
    std::vector<const btBroadphaseProxy*>& out;
    ProxyCollector(const QueryFilter& f, std::vector<const btBroadphaseProxy*>& o) : filter(f), out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject))) out.push_back(proxy);
        return true;
    }
};

bool Prepare(const RayQuery& q, PreparedRay& r) {
    r.valid = false;
    if (!Finite(q.origin) || !Finite(q.direction) || std::isnan(q.maxDistance)) {
        Log::Warning("physics: ray cast with a non-finite origin, direction or length refused");
        return false;
    }
    const float len = glm::length(q.direction);
    if (!(len > 1e-12f) || !(q.maxDistance > 0)) return false;
    r.origin = q.origin;
    r.dir = q.direction / len;
    r.dist = std::min(q.maxDistance, kMaxRayLength);
    r.from = ToBt(r.origin);
    r.to = ToBt(r.origin + r.dir * r.dist);
    r.lo = Lo(r.from, r.to);
    r.hi = Hi(r.from, r.to);
    r.valid = true;
    return true;
}

// Triangle index, barycentric weights and texture coordinate of a hit on a triangle
// mesh collider.
void FillTriangle(RaycastHit& out, const ColliderNode& n, const Hit& hit) {
    const int triangle = hit.triangle;
    if (triangle < 0 || size_t(triangle) * 3 + 2 >= n.meshIndices.size()) return;
    out.triangleIndex = triangle;
    btVector3 w;
    if (hit.hasWeights) {
        w = hit.weights;
    } else {
        const btTransform& pose = hit.object->getWorldTransform();
        btVector3 v[3];
        for (int k = 0; k < 3; ++k) {
            const btScalar* p = &n.meshVertices[size_t(n.meshIndices[size_t(triangle) * 3 + size_t(k)]) * 3];
            v[k] = pose * btVector3(p[0], p[1], p[2]);
        }
        if (!Barycentric(v, ToBt(out.point), w)) return;
    }
    out.barycentricCoordinate = ToVec(w);
    const CollisionMesh* mesh = n.mesh();
    if (mesh && !mesh->uv.empty() && mesh->uv.size() == mesh->vertices.size()) {
        int idx[3];
        for (int k = 0; k < 3; ++k) idx[k] = n.meshIndices[size_t(triangle) * 3 + size_t(k)];
        out.textureCoord = mesh->uv[size_t(idx[0])] * w.x() + mesh->uv[size_t(idx[1])] * w.y() +
                           mesh->uv[size_t(idx[2])] * w.z();
    }
}

void FillHit(RaycastHit& h, const Hit& hit, const Vec3& origin, const Vec3& dir, float dist) {
    h.distance = hit.fraction * dist;
    h.point = origin + dir * h.distance;
    h.normal = ToVec(hit.normal.fuzzyZero() ? -ToBt(dir) : hit.normal.normalized());
    h.collider = hit.node->collider;
    if (hit.triangle >= 0) FillTriangle(h, *hit.node, hit);
}

RaycastHit ToRaycastHit(const Hit& hit, const Vec3& origin, const Vec3& dir, float dist) {
    RaycastHit h;
    FillHit(h, hit, origin, dir, dist);
    return h;
}

} // namespace

RaySearchCacheData* World::CurrentCache(RaySearchCache* cache) {
    if (!cache) return nullptr;
    RaySearchCacheData& d = *cache->data_;
    if (d.head.world != this || d.head.generation != shapeGeneration_) {
        d.head = {};
        d.head.world = this;
        d.head.generation = shapeGeneration_;
        for (auto& e : d.entries) e.object = nullptr;
    }
    return &d;
}

bool World::KeptObjectsHold(RaySearchCacheData& d, const QueryFilter& filter, const btVector3& lo, const btVector3& hi) {
    RaySearchCacheData::Head& h = d.head;
    if (!h.objectsKept || h.mask != filter.mask || h.triggers != filter.triggers || !Inside(lo, hi, h.lo, h.hi))
        return false;
    if (h.checkedAt != layerChanges_) {
        // Something changed since: nothing on a layer the filter sees.
        for (uint32_t m = filter.mask; m; m &= m - 1)
            if (layerChangedAt_[size_t(std::countr_zero(m))] > h.checkedAt) return false;
        h.checkedAt = layerChanges_;
    }
    return true;
}

void World::KeepObjects(RaySearchCacheData& d, const QueryFilter& filter, const btVector3& lo, const btVector3& hi,
                        const std::vector<const btBroadphaseProxy*>& found) {
    RaySearchCacheData::Head& h = d.head;
    h.objectsKept = false;
    // Bodies move every step without a note, so objects are kept only for a filter
    // that sees none of their layers: what it sees then are static colliders, which
    // stand still until a note.
    if (found.size() > 1 || (filter.mask & BodyLayers())) return;
    h.objectsKept = true;
    h.object = found.empty() ? nullptr : found[0];
    h.checkedAt = layerChanges_;
    h.mask = filter.mask;
    h.triggers = filter.triggers;
    Store(lo, h.lo);
    Store(hi, h.hi);
}

uint32_t World::BodyLayers() {
    if (!bodyLayersKnown_) {
        bodyLayers_ = 0;
        for (const auto& b : bodies_)
            for (const auto* n : b->colliders) bodyLayers_ |= 1u << n->layer;
        bodyLayersKnown_ = true;
    }
    return bodyLayers_;
}

void World::CollectTriangles(const btCollisionObject& object, const btVector3& lo, const btVector3& hi,
                             RayTriangles& out) {
    out.bounds.clear();
    out.store.clear();
    TriangleCollector c(out);
    static_cast<const btBvhTriangleMeshShape*>(object.getCollisionShape())->processAllTriangles(&c, lo, hi);
    out.triangles = out.store.data();
}

const RayTriangles& World::MeshTriangles(const btCollisionObject& object, const btVector3& lo, const btVector3& hi,
                                         RaySearchCacheData* cache) {
    if (!cache) {
        CollectTriangles(object, lo, hi, rayTriangles_);
        return rayTriangles_;
    }
    // The mesh's entry, else the first free one, else the last (the one used longest
    // ago), moved to the front. Triangles are kept in the mesh's frame, so a mesh that
    // moved keeps them; a new shape comes with a new generation, which emptied the cache.
    auto& entries = cache->entries;
    if (entries[0].object != &object) {
        size_t k = 1;
        while (k + 1 < entries.size() && entries[k].object && entries[k].object != &object) ++k;
        std::rotate(entries.begin(), entries.begin() + std::ptrdiff_t(k), entries.begin() + std::ptrdiff_t(k + 1));
    }
    RaySearchCacheData::Entry& e = entries[0];
    if (e.object != &object || !Inside(lo, hi, e.lo, e.hi)) {
        const btVector3 margin(kCacheMargin, kCacheMargin, kCacheMargin);
        e.object = &object;
        Store(lo - margin, e.lo);
        Store(hi + margin, e.hi);
        CollectTriangles(object, lo - margin, hi + margin, e.found);
    }
    return e.found;
}

void World::CastClosest(PreparedRay* rays, ClosestRay* results, size_t n, RaySearchCacheData* cache) {
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    size_t valid = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!rays[i].valid) continue;
        lo = valid == 0 ? rays[i].lo : Lo(lo, rays[i].lo);
        hi = valid == 0 ? rays[i].hi : Hi(hi, rays[i].hi);
        ++valid;
    }
    if (valid == 0) return;
    const btVector3 e = hi - lo;
    if (!(e.x() * e.y() + e.y() * e.z() + e.z() * e.x() <= kSharedSearchArea)) {
        // Too far apart to share a search: each ray alone, or Bullet's walk along it.
        if (valid > 1) {
            for (size_t i = 0; i < n; ++i)
                if (rays[i].valid) CastClosest(&rays[i], &results[i], 1, nullptr);
            return;
        }
        for (size_t i = 0; i < n; ++i)
            if (rays[i].valid) dynamics_->rayTest(rays[i].from, rays[i].to, results[i]);
        return;
    }
    // The objects whose bounds meet the rays' box, in the broadphase's order. A
    // cache searches a box grown by its margin, which finds the same objects meeting
    // any ray in the same order, and more that meet none.
    const btBroadphaseProxy* const* objects = nullptr;
    size_t objectCount = 0;
    if (cache && KeptObjectsHold(*cache, results[0].filter, lo, hi)) {
        objects = &cache->head.object;
        objectCount = cache->head.object ? 1 : 0;
    } else {
        rayObjects_.clear();
        ProxyCollector collect(results[0].filter, rayObjects_);
        if (cache) {
            const btVector3 margin(kCacheMargin, kCacheMargin, kCacheMargin);
            broadphase_->aabbTest(lo - margin, hi + margin, collect);
            KeepObjects(*cache, results[0].filter, lo - margin, hi + margin, rayObjects_);
        } else {
            broadphase_->aabbTest(lo, hi, collect);
        }
        objects = rayObjects_.data();
        objectCount = rayObjects_.size();
    }
    for (size_t k = 0; k < objectCount; ++k) {
        const btBroadphaseProxy* proxy = objects[k];
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        std::array<bool, kGroup> meets{};
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            meets[i] = rays[i].valid && results[i].m_closestHitFraction > 0 &&
                       BoxesMeet(rays[i].lo, rays[i].hi, proxy->m_aabbMin, proxy->m_aabbMax);
            any = any || meets[i];
        }
        if (!any) continue;
        if (object->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            CastOnMesh(*object, rays, results, meets.data(), n, cache);
            continue;
        }
        for (size_t i = 0; i < n; ++i) {
            if (!meets[i]) continue;
            btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
            from.setOrigin(rays[i].from);
            to.setOrigin(rays[i].to);
            btCollisionWorld::rayTestSingle(from, to, object, object->getCollisionShape(), object->getWorldTransform(),
                                            results[i]);
        }
    }
}

void World::CastOnMesh(const btCollisionObject& object, const PreparedRay* rays, ClosestRay* results,
                       const bool* meets, size_t n, RaySearchCacheData* cache) {
    // The rays in the mesh's frame, as Bullet's own mesh ray test puts them.
    const btTransform toLocal = object.getWorldTransform().inverse();
    std::array<btVector3, kGroup> from, to, lo, hi;
    btVector3 boxLo(0, 0, 0), boxHi(0, 0, 0);
    bool first = true;
    for (size_t i = 0; i < n; ++i) {
        if (!meets[i]) continue;
        from[i] = toLocal * rays[i].from;
        to[i] = toLocal * rays[i].to;
        lo[i] = Lo(from[i], to[i]);
        hi[i] = Hi(from[i], to[i]);
        boxLo = first ? lo[i] : Lo(boxLo, lo[i]);
        boxHi = first ? hi[i] : Hi(boxHi, hi[i]);
        first = false;
    }
    const RayTriangles& found = MeshTriangles(object, boxLo, boxHi, cache);
    const RayTriangleBounds* const boundsEnd = found.bounds.data() + found.bounds.size();
    // Every triangle of the mesh belongs to the one collider of the mesh object, so
    // only a ray's nearest hit on it is handed on (Bullet's test hands on each hit
    // nearer than the last, and the ray keeps the last).
    for (size_t i = 0; i < n; ++i) {
        if (!meets[i]) continue;
        btScalar fraction = results[i].m_closestHitFraction;
        bool back = false;
        const RayTriangle* hit = nullptr;
        const RayTriangle* t = found.triangles;
        for (const RayTriangleBounds* b = found.bounds.data(); b != boundsEnd; ++b, ++t)
            if (BoxesMeet(lo[i], hi[i], *b) && CastOnTriangle(*t, from[i], to[i], fraction, back)) hit = t;
        if (!hit) continue;
        // As Bullet reports it: the unit normal, facing the ray's start, in world space.
        btVector3 normal = Load(hit->normal);
        normal.normalize();
        if (back) normal = -normal;
        ClosestRay& result = results[i];
        if (result.Take(ColliderAt(&object, hit->index), &object, fraction, object.getWorldTransform().getBasis() * normal,
                        hit->index) &&
            result.best.triangle >= 0) {
            const btVector3 corners[3] = {Load(hit->v[0]), Load(hit->v[1]), Load(hit->v[2])};
            result.best.hasWeights = Barycentric(corners, from[i].lerp(to[i], fraction), result.best.weights);
        }
    }
}

std::optional<RaycastHit> World::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                         QueryTriggers triggers) {
    PreparedRay ray;
    if (!Prepare({origin, direction, maxDistance}, ray)) return std::nullopt;
    Flush();
    RefreshBounds(mask);
    ClosestRay cb(QueryFilter(mask, triggers, queriesHitTriggers));
    CastClosest(&ray, &cb, 1, nullptr);
    if (!cb.best.node) return std::nullopt;
    return ToRaycastHit(cb.best, ray.origin, ray.dir, ray.dist);
}

void World::RaycastBatch(std::span<const RayQuery> rays, std::span<std::optional<RaycastHit>> hits, uint32_t mask,
                         QueryTriggers triggers, RaySearchCache* cache, RayHitFields fields) {
    if (hits.size() < rays.size()) {
        Log::Error("physics: ray batch of ", rays.size(), " rays given room for ", hits.size(), " hits");
        rays = rays.first(hits.size());
    }
    Flush();
    RefreshBounds(mask);
    const QueryFilter filter(mask, triggers, queriesHitTriggers);
    for (size_t start = 0; start < rays.size(); start += kGroup) {
        const size_t n = std::min(kGroup, rays.size() - start);
        std::array<PreparedRay, kGroup> prepared;
        std::array<ClosestRay, kGroup> results;
        for (size_t i = 0; i < n; ++i) {
            results[i].filter = filter;
            results[i].triangleFields = fields == RayHitFields::All;
            Prepare(rays[start + i], prepared[i]);
        }
        // Only a batch that fits one group keeps its search: the cache is for one
        // group of rays that moves together.
        CastClosest(prepared.data(), results.data(), n, rays.size() <= kGroup ? CurrentCache(cache) : nullptr);
        for (size_t i = 0; i < n; ++i) {
            const ClosestRay& r = results[i];
            if (r.best.node) FillHit(hits[start + i].emplace(), r.best, prepared[i].origin, prepared[i].dir, prepared[i].dist);
            else hits[start + i].reset();
        }
    }
}

std::vector<RaycastHit> World::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                          QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    PreparedRay ray;
    if (!Prepare({origin, direction, maxDistance}, ray)) return out;
    Flush();
    RefreshBounds(mask);
    AllRay cb(QueryFilter(mask, triggers, queriesHitTriggers));
    dynamics_->rayTest(ray.from, ray.to, cb);
    std::stable_sort(cb.hits.begin(), cb.hits.end(), [](const Hit& a, const Hit& b) {
        return a.fraction != b.fraction ? a.fraction < b.fraction : a.node->id < b.node->id;
    });
    for (const Hit& hit : cb.hits) out.push_back(ToRaycastHit(hit, ray.origin, ray.dir, ray.dist));
    return out;
}

} // namespace engine::physics_internal

namespace engine {
RaySearchCache::RaySearchCache() : data_(std::make_unique<physics_internal::RaySearchCacheData>()) {}
RaySearchCache::~RaySearchCache() = default;
} // namespace engine
