/*
 * Ties a collider to the physics world and answers shape queries about it. OnEnable registers it;
 * while node_ is set, changes go to node_->world, and OnDisable, OnDestroy and the destructor
 * unregister through it. The queries read geometry() and the transform afresh at each call, so
 * they follow the object's present pose and scale and also work without a node. FrameOf applies
 * the scale to primitives, and MeshOf picks the mesh to measure.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/World.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {
namespace {

using physics_internal::Pose;
using physics_internal::ToBt;
using physics_internal::ToVec;

// Prefers the component's own mesh when it has vertices, otherwise the node's sourcedMesh. Without
// a node the own mesh comes back even if empty, so callers must test vertices.empty() as well as
// null.
const CollisionMesh* MeshOf(const Collider& c, const physics_internal::ColliderNode* node) {
    auto* mc = dynamic_cast<const MeshCollider*>(&c);
    if (!mc) return nullptr;
    if (!mc->sharedMesh().vertices.empty() || !node) return &mc->sharedMesh();
    return &node->sourcedMesh;
}

// Centre and rotation of a primitive's shape frame in world space, with the
// scaled sizes: half extents (box), radius, half length of the capsule's segment.
struct Frame {
    Vec3 center;
    Quat rotation;
    Vec3 half;
    float radius;
    float segment;
    int axis;
};

Frame FrameOf(const Collider& c, const ColliderGeometry& g) {
    const Transform& t = c.transform();
    const Vec3 scale = t.lossyScale();
    const Vec3 s = glm::abs(scale);
    Frame f;
    f.rotation = t.rotation();
    f.center = t.position() + f.rotation * (g.center * scale);
    f.half = glm::abs(g.size) * s * 0.5f;
    f.axis = std::clamp(g.direction, 0, 2);
    if (g.kind == ColliderGeometry::Kind::Sphere) {
        f.radius = std::abs(g.radius) * std::max({s.x, s.y, s.z});
        f.segment = 0;
    } else {
        // A capsule stays round under uneven scale: the larger cross scale sets the radius. Radius
        // 0.5 and height 2 along y with scale (1, 3, 1) give radius 0.5 and segment 3 - 0.5 = 2.5;
        // scale (4, 1, 1) gives radius 2 and segment 0, a sphere.
        f.radius = std::abs(g.radius) * std::max(s[(f.axis + 1) % 3], s[(f.axis + 2) % 3]);
        f.segment = std::max(std::abs(g.height) * s[f.axis] * 0.5f - f.radius, 0.f);
    }
    return f;
}

// Uses dot products to find whether a corner, an edge or the face is nearest; later tests rely on
// the earlier returns, so their order matters. With a (0,0,0), b (2,0,0), c (0,2,0) and p
// (1,-1,0), vc is -8, d1 is 2 and d3 is -2, so edge ab answers at 2 / 4 of its length: (1,0,0).
Vec3 ClosestOnTriangle(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float den = 1.f / (va + vb + vc);
    return a + ab * (vb * den) + ac * (vc * den);
}

physics_internal::World* WorldOf(const Collider& c, physics_internal::ColliderNode* node) {
    if (node) return node->world;
    if (!Engine::HasCurrent()) return nullptr;
    auto* w = Engine::Current().findSystem<PhysicsWorld>();
    return w ? &w->impl() : nullptr;
}

} // namespace

Collider::~Collider() {
    if (node_) node_->world->Unregister(*this, false);
    // Passing nullptr looks the world up through the current engine, so Forget also runs for a
    // collider with no node, and is skipped when there is no engine or physics system.
    if (auto* w = WorldOf(*this, nullptr)) w->Forget(*this);
}

void Collider::Fields(FieldVisitor& f) {
    f("isTrigger", isTrigger_);
    f("material", material_);
}

void Collider::OnEnable() { Engine::Current().system<PhysicsWorld>().impl().Register(*this); }

void Collider::OnDisable() {
    if (node_) node_->world->Unregister(*this, true);
}

void Collider::OnDestroy() {
    if (node_) node_->world->Unregister(*this, true);
    if (auto* w = WorldOf(*this, nullptr)) w->Forget(*this);
}

void Collider::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    GeometryChanged();
}

void Collider::SetMaterial(const std::string& name) {
    if (name == material_) return;
    material_ = name;
    if (node_) node_->world->MaterialChanged(*this);
}

// Without a node there is no world to tell, so a setter called then only stores its value.
void Collider::GeometryChanged() {
    if (node_) node_->world->ColliderChanged(*this);
}

void Collider::VerticesChanged() {
    if (node_) node_->world->ColliderVerticesChanged(*this);
}

bool Collider::CheckFinite(const Vec3& v, const char* what) const {
    if (physics_internal::Finite(v)) return true;
    Log::Error(typeName(), " on \"", gameObject().Path(), "\": non-finite ", what, " refused");
    return false;
}

Rigidbody* Collider::attachedRigidbody() const { return physics_internal::World::OwnerOf(*this); }

Bounds Collider::localBounds() const {
    const ColliderGeometry g = geometry();
    switch (g.kind) {
    case ColliderGeometry::Kind::Box: return {g.center, glm::abs(g.size) * 0.5f};
    case ColliderGeometry::Kind::Sphere: return {g.center, Vec3(std::abs(g.radius))};
    case ColliderGeometry::Kind::Capsule: {
        Vec3 e(std::abs(g.radius));
        const int axis = std::clamp(g.direction, 0, 2);
        e[axis] = std::max(std::abs(g.height) * 0.5f, std::abs(g.radius));
        return {g.center, e};
    }
    case ColliderGeometry::Kind::Mesh: {
        const CollisionMesh* mesh = MeshOf(*this, node_);
        if (!mesh || mesh->vertices.empty()) return {};
        Bounds b = Bounds::FromPoint(mesh->vertices[0]);
        for (const Vec3& v : mesh->vertices) b.Encapsulate(v);
        return b;
    }
    }
    return {};
}

Bounds Collider::bounds() const {
    const ColliderGeometry g = geometry();
    const Transform& t = transform();
    if (g.kind == ColliderGeometry::Kind::Sphere || g.kind == ColliderGeometry::Kind::Capsule) {
        const Frame f = FrameOf(*this, g);
        Vec3 axis(0);
        axis[f.axis] = f.segment;
        const Vec3 d = glm::abs(f.rotation * axis);
        return {f.center, d + Vec3(f.radius)};
    }
    const Bounds local = localBounds();
    const Vec3 lo = local.min(), hi = local.max();
    Bounds out = Bounds::FromPoint(t.TransformPoint(lo));
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        out.Encapsulate(t.TransformPoint(corner));
    }
    return out;
}

Vec3 Collider::ClosestPoint(const Vec3& p) const {
    const ColliderGeometry g = geometry();
    const Transform& t = transform();
    switch (g.kind) {
    case ColliderGeometry::Kind::Box: {
        const Frame f = FrameOf(*this, g);
        const Vec3 local = glm::inverse(f.rotation) * (p - f.center);
        return f.center + f.rotation * glm::clamp(local, -f.half, f.half);
    }
    case ColliderGeometry::Kind::Sphere:
    case ColliderGeometry::Kind::Capsule: {
        const Frame f = FrameOf(*this, g);
        const Vec3 local = glm::inverse(f.rotation) * (p - f.center);
        Vec3 onSegment(0);
        onSegment[f.axis] = std::clamp(local[f.axis], -f.segment, f.segment);
        const Vec3 d = local - onSegment;
        const float len = glm::length(d);
        // Returning inside points here also keeps len = 0, a point on the segment itself, out of
        // the division below.
        if (len <= f.radius) return p;
        return f.center + f.rotation * (onSegment + d * (f.radius / len));
    }
    case ColliderGeometry::Kind::Mesh: {
        const CollisionMesh* mesh = MeshOf(*this, node_);
        if (!mesh || mesh->vertices.empty()) return t.position();
        const Vec3 scale = t.lossyScale();
        // The pose carries no scale, so vertices are multiplied by it first; lengths in this frame
        // are then world lengths.
        const btTransform pose = Pose(t.position(), t.rotation());
        if (g.convex) {
            btConvexHullShape hull;
            for (const Vec3& v : mesh->vertices) hull.addPoint(ToBt(v * scale), false);
            hull.recalcLocalAabb();
            // Bullet pads hulls with a margin; zero puts the answer on the hull itself. The query
            // point is a sphere of radius 0.
            hull.setMargin(0);
            btSphereShape point(0);
            btVoronoiSimplexSolver simplex;
            btGjkEpaPenetrationDepthSolver epa;
            btGjkPairDetector gjk(&point, &hull, &simplex, &epa);
            btGjkPairDetector::ClosestPointInput in;
            in.m_transformA = btTransform(btQuaternion::getIdentity(), ToBt(p));
            in.m_transformB = pose;
            btPointCollector out;
            gjk.getClosestPoints(in, out, nullptr);
            if (!out.m_hasResult || out.m_distance <= 0) return p;
            return ToVec(out.m_pointInWorld);
        }
        // Remains the answer when no triangle is usable: an incomplete last triple is not visited,
        // and triangles with an index outside the vertex list are skipped.
        Vec3 best = t.TransformPoint(mesh->vertices[0]);
        float bestDist = std::numeric_limits<float>::infinity();
        const Vec3 local = ToVec(pose.inverse() * ToBt(p));
        for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
            const int a = mesh->triangles[i], b = mesh->triangles[i + 1], c = mesh->triangles[i + 2];
            const int n = int(mesh->vertices.size());
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
            const Vec3 q = ClosestOnTriangle(local, mesh->vertices[size_t(a)] * scale, mesh->vertices[size_t(b)] * scale,
                                             mesh->vertices[size_t(c)] * scale);
            const float d = glm::length(q - local);
            if (d < bestDist) {
                bestDist = d;
                best = ToVec(pose * ToBt(q));
            }
        }
        return best;
    }
    }
    return p;
}

} // namespace engine
