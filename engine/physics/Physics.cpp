/*
 * Answers questions about a ray hit from its collider pointer and forwards the static Physics
 * calls to the current engine's PhysicsWorld. Nothing is cached between calls: each one looks up
 * PhysicsWorld::Current() again, so a change of engine takes effect at once. The RaycastHit
 * accessors read the live collider and not a snapshot, so the collider must still exist when they
 * are called.
 */
#include "engine/physics/Physics.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// ---------------------------------------------------------------- RaycastHit

SceneObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// The attached body wins over the collider's own object. For a collider on a child of a car with a
// Rigidbody this gives the car's transform, while gameObject() still gives the child.
Transform* RaycastHit::transform() const {
    if (!collider) return nullptr;
    if (Rigidbody* rb = collider->attachedRigidbody()) return &rb->transform();
    return &collider->transform();
}

// Null has two meanings here: no collider at all, or a collider without an attached body.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// The result is a reference, so the case without a collider needs a string that outlives the call;
// the static one does.
const std::string& RaycastHit::materialName() const {
    static const std::string none;
    return collider ? collider->material() : none;
}

// ---------------------------------------------------------------- Physics

Vec3 Physics::gravity() { return PhysicsWorld::Current().gravity(); }
void Physics::SetGravity(const Vec3& g) { PhysicsWorld::Current().SetGravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Current().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool on) { PhysicsWorld::Current().SetQueriesHitTriggers(on); }

// Writes `hit` only when something was hit. On a miss it keeps what the caller had in it, perhaps
// an earlier hit, so the return value has to be tested first.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggers triggers) {
    auto h = PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, triggers);
    if (!h) return false;
    hit = *h;
    return true;
}

// Casts the same ray as the overload above but drops the hit's details and keeps only whether
// there was one.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggers triggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, triggers).has_value();
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
    return PhysicsWorld::Current().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, uint32_t layerMask,
                                              QueryTriggers triggers) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           uint32_t layerMask, QueryTriggers triggers) {
    return PhysicsWorld::Current().OverlapBox(center, halfExtents, rotation, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return PhysicsWorld::Current().GetIgnoreLayerCollision(a, b); }
void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { PhysicsWorld::Current().IgnoreCollision(a, b, ignore); }
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    return PhysicsWorld::Current().GetIgnoreCollision(a, b);
}

void Physics::SetMaterial(const PhysicMaterial& m) { PhysicsWorld::Current().SetMaterial(m); }
const PhysicMaterial& Physics::GetMaterial(const std::string& name) { return PhysicsWorld::Current().GetMaterial(name); }

} // namespace engine
