/*
 * Turns a fixed prop into a loose body when V::car hits it fast enough, then removes it. The two
 * references are settled on waking, and each collision is filtered by who hit and how fast before
 * anything changes.
 */
#include "game/world/EnableRigidBody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"

ENGINE_REGISTER_COMPONENT(EnableRigidBody);

void EnableRigidBody::Fields(engine::FieldVisitor& f) {
    f("rb", rb);
    f("mechCollider", mechCollider);
}

void EnableRigidBody::Awake() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    if (!mechCollider) mechCollider = GetComponent<engine::MeshCollider>();
}

void EnableRigidBody::OnCollisionEnter(const engine::Collision& c) {
    engine::SceneObject* car = V::car.get();
    if (!car || !rb || !mechCollider) return;
    // The car's colliders sit on its children; its body is on the car object.
    const engine::SceneObject* hitter = c.rigidbody ? &c.rigidbody->gameObject() : c.gameObject;
    if (hitter != car) return;
    const auto* drivetrain = car->GetComponent<Drivetrain>();
    // The car's own velo decides, not the speed of the impact; at exactly 10 the prop stays fixed.
    if (!drivetrain || drivetrain->velo <= kBreakAbove) return;
    // Convex comes first, because physics engines commonly refuse a concave mesh on a body that is
    // not kinematic.
    mechCollider->SetConvex(true);
    rb->SetKinematic(false);
    engine::Destroy(&gameObject(), kGoneAfter);
}
