/*
 * Forms the public face of the physics engine: it owns one physics_internal::World and hands
 * nearly every call on to it. Stepping, settings, the material table and ray casts pass straight
 * through. Overlap queries do some work here first: they check their input and build a temporary
 * Bullet shape for World::Overlap. The two counts flush pending additions before they read.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/core/Log.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/World.h"

namespace engine {

using physics_internal::Finite;
using physics_internal::ToBt;

// Constructor and destructor are defined here because the header only forward-declares World, and
// unique_ptr needs the complete type to delete it.
PhysicsWorld::PhysicsWorld() : world_(std::make_unique<physics_internal::World>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().system<PhysicsWorld>(); }

void PhysicsWorld::PhysicsStep(float dt) { world_->Step(dt); }

Vec3 PhysicsWorld::gravity() const { return world_->gravity(); }
void PhysicsWorld::SetGravity(const Vec3& g) { world_->SetGravity(g); }
// This flag is a plain field of World, so setting it has no other effect; queries made later can
// read the new value.
bool PhysicsWorld::queriesHitTriggers() const { return world_->queriesHitTriggers; }
void PhysicsWorld::SetQueriesHitTriggers(bool on) { world_->queriesHitTriggers = on; }

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) { world_->IgnoreLayerCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return world_->GetIgnoreLayerCollision(a, b); }
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) { world_->IgnoreCollision(a, b, ignore); }
bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return world_->GetIgnoreCollision(a, b);
}

void PhysicsWorld::SetMaterial(const PhysicMaterial& m) { world_->SetMaterial(m); }
const PhysicMaterial& PhysicsWorld::GetMaterial(const std::string& name) const { return world_->GetMaterial(name); }
void PhysicsWorld::SetMeshSource(MeshSource source) { world_->meshSource = std::move(source); }

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t mask, QueryTriggers triggers) {
    return world_->Raycast(origin, direction, maxDistance, mask, triggers);
}

void PhysicsWorld::RaycastBatch(std::span<const RayQuery> rays, std::span<std::optional<RaycastHit>> hits,
                                uint32_t mask, QueryTriggers triggers, RaySearchCache* cache, RayHitFields fields) {
    world_->RaycastBatch(rays, hits, mask, triggers, cache, fields);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t mask, QueryTriggers triggers) {
    return world_->RaycastAll(origin, direction, maxDistance, mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t mask,
                                                   QueryTriggers triggers) {
    // Refused before any Bullet shape is built from the values. The caller gets an empty list,
    // just as when nothing overlaps.
    if (!Finite(center) || !std::isfinite(radius)) {
        Log::Warning("physics: overlap sphere with a non-finite centre or radius refused");
        return {};
    }
    // The sign is dropped and tiny sizes are raised: -2 gives a radius of 2, and 0 gives 0.0001,
    // so the sphere never has zero size. The shape lives on the stack for this one query.
    btSphereShape shape(std::max(std::abs(radius), 1e-4f));
    return world_->Overlap(shape, btTransform(btQuaternion::getIdentity(), ToBt(center)), mask, triggers);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                uint32_t mask, QueryTriggers triggers) {
    if (!Finite(center) || !Finite(halfExtents) || !physics_internal::Finite(rotation)) {
        Log::Warning("physics: overlap box with a non-finite centre, size or rotation refused");
        return {};
    }
    // Works on each axis alone: half extents (-1, 0, 2) become (1, 0.0001, 2), so a flat box keeps
    // a little thickness.
    btBoxShape shape(ToBt(glm::max(glm::abs(halfExtents), Vec3(1e-4f))));
    // Normalising lets callers pass a rotation that is not unit length: (2, 0, 0, 0) acts like (1,
    // 0, 0, 0).
    return world_->Overlap(shape, physics_internal::Pose(center, glm::normalize(rotation)), mask, triggers);
}

int64_t PhysicsWorld::stepCount() const { return world_->stepCount(); }

// Not const, since the flush may build waiting bodies and colliders; without it the count would
// miss them.
int PhysicsWorld::bodyCount() {
    world_->Flush();
    return world_->bodyCount();
}

int PhysicsWorld::colliderCount() {
    world_->Flush();
    return world_->colliderCount();
}

} // namespace engine
