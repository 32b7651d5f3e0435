/*
 * Keeps a body's settings and links them to its Bullet body through `node_`. Setters check the
 * value, store it and, where the world must act on it, pass it on when there is a node. Forces and
 * torques are summed in the node until the next step takes them, while velocities are written to
 * Bullet at once and followed by CopyState. Queries and changes of mass properties flush the world
 * first, so they work on a body whose pending parts are built. Without a built body, values live
 * in the fields and the getters use fallbacks.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/World.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Rigidbody);

using physics_internal::BodyNode;
using physics_internal::Finite;
using physics_internal::ToBt;
using physics_internal::ToVec;
using physics_internal::World;

namespace {

// The body in Bullet when it is built and dynamic, else null.
btRigidBody* Dynamic(BodyNode* n) { return n && n->built() && !n->kinematic ? n->body.get() : nullptr; }

// Only logs; the caller itself has to return or skip the value.
bool Refuse(const Rigidbody& rb, const char* what) {
    Log::Error("Rigidbody on \"", rb.gameObject().Path(), "\": ", what, " refused");
    return true;
}

// A dynamic body in Bullet woken at once, not after the next step (one that never sleeps
// is left alone without reading Bullet's state: waking it would change nothing).
void Wake(BodyNode* n) {
    if (n && n->built() && !n->kinematic && !n->neverSleeps) physics_internal::Activate(*n->body);
}

// Adds to what the body takes in the next step; the sums are per mode, as the
// step applies each mode its own way.
void AddLinear(BodyNode& b, const btVector3& f, ForceMode mode, float mass) {
    // Only an impulse is divided by mass here, which turns it into a velocity change: 10 on a body
    // of mass 2 adds 5 to deltaV. `pendingOther` is set for every mode except Force, while
    // `pending` is set for all of them.
    switch (mode) {
    case ForceMode::Force: b.force += ToVec(f); break;
    case ForceMode::Acceleration: b.accel += f; b.pendingOther = true; break;
    case ForceMode::Impulse: b.deltaV += f / mass; b.pendingOther = true; break;
    case ForceMode::VelocityChange: b.deltaV += f; b.pendingOther = true; break;
    }
    b.pending = true;
}

// Unlike AddLinear, an impulse keeps a sum of its own. Its effect depends on the inertia about
// each axis, so no single mass could turn it into a velocity change here.
void AddAngular(BodyNode& b, const btVector3& t, ForceMode mode) {
    switch (mode) {
    case ForceMode::Force: b.torque += ToVec(t); break;
    case ForceMode::Acceleration: b.angularAccel += t; b.pendingOther = true; break;
    case ForceMode::Impulse: b.angularImpulse += t; b.pendingOther = true; break;
    case ForceMode::VelocityChange: b.deltaW += t; b.pendingOther = true; break;
    }
    b.pending = true;
}

} // namespace

// Leaves through the node's world, so this works even when another engine, or none, is current.
Rigidbody::~Rigidbody() {
    if (node_) node_->world->Unregister(*this);
}

void Rigidbody::Fields(FieldVisitor& f) {
    f("mass", mass_);
    f("drag", drag_);
    f("angularDrag", angularDrag_);
    f("useGravity", useGravity_);
    f("isKinematic", isKinematic_);
    f("detectCollisions", detectCollisions_);
    f("constraints", constraints_);
    f("maxAngularVelocity", maxAngularVelocity_);
    f("sleepThreshold", sleepThreshold_);
}

// Loading writes the fields through Fields and so bypasses the setters' checks. Tests are written
// as !(x >= 0) because any comparison with NaN is false, so NaN fails them along with negative
// values. A mass of -3 is logged and becomes 1; the other settings fall back without a message.
void Rigidbody::Sanitize() {
    // Values loaded from a scene file are checked once, when the body joins the world.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Log::Error("Rigidbody on \"", gameObject().Path(), "\": mass ", mass_, " refused; using 1");
        mass_ = 1;
    }
    if (!(drag_ >= 0) || !std::isfinite(drag_)) drag_ = 0;
    if (!(angularDrag_ >= 0) || !std::isfinite(angularDrag_)) angularDrag_ = 0.05f;
    if (!(maxAngularVelocity_ >= 0)) maxAngularVelocity_ = 7;
    if (!(sleepThreshold_ >= 0)) sleepThreshold_ = 0.005f;
    constraints_ &= RigidbodyConstraints::FreezeAll;
}

// Registers a body that is active but may not have joined yet, so that it can be used early.
// Templates, inactive bodies and calls without a current engine are left out, and the result can
// then be null. It is const so that const getters can join the body too, which is why the cast is
// needed.
physics_internal::BodyNode* Rigidbody::JoinLate() const {
    if (isActiveAndEnabled() && !gameObject().isTemplate() && Engine::HasCurrent())
        Engine::Current().system<PhysicsWorld>().impl().Register(const_cast<Rigidbody&>(*this));
    return node_;
}

void Rigidbody::OnEnable() { Engine::Current().system<PhysicsWorld>().impl().Register(*this); }

void Rigidbody::OnDisable() {
    if (node_) node_->world->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    if (node_) node_->world->Unregister(*this);
}

// ---------------------------------------------------------------- settings

void Rigidbody::SetMass(float mass) {
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Error("Rigidbody on \"", gameObject().Path(), "\": mass ", mass, " refused; it stays ", mass_);
        return;
    }
    // An equal mass skips the update of the mass properties in the world.
    if (mass == mass_) return;
    mass_ = mass;
    if (node_) node_->world->ApplyMass(*node_);
}

void Rigidbody::SetDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Refuse(*this, "negative or non-finite drag");
        return;
    }
    // Only stored; the node is not told, unlike with SetMass.
    drag_ = drag;
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0) || !std::isfinite(drag)) {
        Refuse(*this, "negative or non-finite angular drag");
        return;
    }
    angularDrag_ = drag;
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (node_) node_->world->ApplyGravityFlag(*node_);
}

void Rigidbody::SetKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    // The switch starts from rest in both directions. The fields are cleared here and Bullet's own
    // velocities below, or the old motion would survive in one of them.
    velocity_ = angularVelocity_ = Vec3(0);
    if (node_) {
        if (node_->built()) {
            node_->body->setLinearVelocity({0, 0, 0});
            node_->body->setAngularVelocity({0, 0, 0});
            World::CopyState(*node_);
        }
        // Comes last, so the world sees the new flag and the cleared velocities.
        node_->world->BodyChanged(*this);
    }
}

void Rigidbody::SetDetectCollisions(bool on) {
    if (on == detectCollisions_) return;
    detectCollisions_ = on;
    if (node_) {
        // Refilter is handed only the node, so the node's copy of the flag must change first.
        node_->detect = on;
        node_->world->Refilter(*node_);
    }
}

void Rigidbody::SetConstraints(int flags) {
    // Bits outside FreezeAll are dropped, as Sanitize does for loaded values.
    constraints_ = flags & RigidbodyConstraints::FreezeAll;
    if (node_) node_->world->ApplyConstraints(*node_);
}

void Rigidbody::SetMaxAngularVelocity(float w) {
    // Zero and infinity are both accepted; infinity means no cap, as no finite speed exceeds it.
    if (!(w >= 0)) {
        Refuse(*this, "negative maximum angular velocity");
        return;
    }
    maxAngularVelocity_ = w;
}

void Rigidbody::SetSleepThreshold(float threshold) {
    if (!(threshold >= 0) || !std::isfinite(threshold)) {
        Refuse(*this, "negative sleep threshold");
        return;
    }
    sleepThreshold_ = threshold;
    if (node_) node_->world->ApplySleep(*node_);
}

// ---------------------------------------------------------------- velocities

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!Finite(v)) {
        Refuse(*this, "non-finite velocity");
        return;
    }
    // Ignored without a log line, and nothing is stored.
    if (isKinematic_) return;
    if (btRigidBody* b = Dynamic(node_)) {
        b->setLinearVelocity(ToBt(v));
        // A sleeping body would not move with its new velocity, so it is woken by force. CopyState
        // then brings the component's copies in line with Bullet before the next step.
        b->activate(true);
        World::CopyState(*node_);
    } else {
        // No dynamic Bullet body yet, so the field holds the velocity.
        velocity_ = v;
    }
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!Finite(w)) {
        Refuse(*this, "non-finite angular velocity");
        return;
    }
    if (isKinematic_) return;
    Vec3 capped = w;
    const float len = glm::length(w);
    // Scales the whole vector, which keeps the axis: with a cap of 7, (0, 14, 0) becomes (0, 7,
    // 0). The cap is never negative, so a length above it is never zero and the division is sound.
    if (len > maxAngularVelocity_) capped *= maxAngularVelocity_ / len;
    if (btRigidBody* b = Dynamic(node_)) {
        b->setAngularVelocity(ToBt(capped));
        b->activate(true);
        World::CopyState(*node_);
    } else {
        angularVelocity_ = capped;
    }
}

// Linear velocity plus spin crossed with the arm from the centre of mass. With no linear velocity,
// a spin of (0, 2, 0) and a point at (1, 0, 0) from the centre, the result is (0, 0, -2).
Vec3 Rigidbody::GetPointVelocity(const Vec3& p) const {
    if (simulated_) {
        // Bullet's getVelocityInLocalPoint on the copies of its own values: the same floats.
        return ToVec(ToBt(simVelocity_) + ToBt(simAngularVelocity_).cross(ToBt(p) - ToBt(simCenterOfMass_)));
    }
    return velocity_ + glm::cross(angularVelocity_, p - worldCenterOfMass());
}

Vec3 Rigidbody::GetRelativePointVelocity(const Vec3& localPoint) const {
    return GetPointVelocity(transform().TransformPoint(localPoint));
}

// ---------------------------------------------------------------- mass properties

Vec3 Rigidbody::centerOfMass() const {
    if (Joined()) {
        // Colliders still waiting to be built can shift the centre, so they are built before it is
        // read.
        node_->world->Flush();
        if (node_->built()) return ToVec(node_->comLocal.getOrigin());
    }
    return customCenterOfMass_ ? centerOfMass_ : Vec3(0);
}

void Rigidbody::SetCenterOfMass(const Vec3& p) {
    if (!Finite(p)) {
        Refuse(*this, "non-finite centre of mass");
        return;
    }
    // The flag is part of the test: setting a point equal to the automatic centre must still pin
    // it there.
    if (customCenterOfMass_ && centerOfMass_ == p) return;
    customCenterOfMass_ = true;
    centerOfMass_ = p;
    if (node_) {
        node_->world->Flush();
        node_->world->ApplyCenterOfMass(*node_);
    }
}

void Rigidbody::ResetCenterOfMass() {
    if (!customCenterOfMass_) return;
    // The stored point stays in `centerOfMass_` but no longer counts once the flag is off.
    customCenterOfMass_ = false;
    if (node_) {
        node_->world->Flush();
        node_->world->ApplyCenterOfMass(*node_);
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (simulated_) return simCenterOfMass_;
    Joined();  // not built yet even when this joins it
    // Rotates and moves the local centre without applying the transform's scale. Unrotated at (5,
    // 0, 0), a centre of (0, 1, 0) gives (5, 1, 0).
    return transform().position() + transform().rotation() * centerOfMass();
}

Vec3 Rigidbody::inertiaTensor() const {
    if (Joined()) {
        node_->world->Flush();
        if (node_->built()) return ToVec(node_->world->InertiaOf(*node_));
    }
    // Before the body is built, mass / 6 stands in: the moment of a solid cube with sides of 1, so
    // a mass of 12 gives 2 on each axis.
    return customInertia_ ? inertiaTensor_ : Vec3(mass_ / 6.f);
}

void Rigidbody::SetInertiaTensor(const Vec3& moments) {
    if (!Finite(moments) || !(moments.x > 0) || !(moments.y > 0) || !(moments.z > 0)) {
        Refuse(*this, "inertia tensor with a zero, negative or non-finite moment");
        return;
    }
    customInertia_ = true;
    inertiaTensor_ = moments;
    if (node_) {
        node_->world->Flush();
        node_->world->ApplyMass(*node_);
    }
}

Quat Rigidbody::inertiaTensorRotation() const {
    if (Joined()) {
        node_->world->Flush();
        if (node_->built()) return physics_internal::ToQuat(node_->comLocal.getRotation());
    }
    return customInertiaRotation_ ? inertiaTensorRotation_ : Quat(1, 0, 0, 0);
}

void Rigidbody::SetInertiaTensorRotation(const Quat& q) {
    // The length test keeps the normalisation below from dividing by almost zero.
    if (!physics_internal::Finite(q) || !(glm::length(q) > 1e-6f)) {
        Refuse(*this, "zero or non-finite inertia tensor rotation");
        return;
    }
    customInertiaRotation_ = true;
    inertiaTensorRotation_ = glm::normalize(q);
    if (node_) {
        node_->world->Flush();
        // The rotation belongs to `comLocal`, the frame inertiaTensorRotation reads back, so the
        // mass frame is applied and not just the moments.
        node_->world->ApplyMassFrame(*node_);
    }
}

// Both flags are cleared before the single ApplyMassFrame call, so moments and rotation return to
// automatic values together.
void Rigidbody::ResetInertiaTensor() {
    customInertia_ = false;
    customInertiaRotation_ = false;
    if (node_) {
        node_->world->Flush();
        node_->world->ApplyMassFrame(*node_);
    }
}

// ---------------------------------------------------------------- forces

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (!Finite(force)) {
        Refuse(*this, "non-finite force");
        return;
    }
    if (isKinematic_) return;
    if (!Joined()) {
        // Not in the world: only the immediate modes can be kept.
        if (mode == ForceMode::Impulse) velocity_ += force / mass_;
        else if (mode == ForceMode::VelocityChange) velocity_ += force;
        return;
    }
    AddLinear(*node_, ToBt(force), mode, mass_);
    // A zero force leaves a sleeping body asleep, so code that adds forces every step does not
    // keep it awake for nothing.
    if (force != Vec3(0, 0, 0)) Wake(node_);
}

// Turns the direction into world space; the finite check is left to AddForce.
void Rigidbody::AddRelativeForce(const Vec3& localForce, ForceMode mode) {
    AddForce(transform().TransformDirection(localForce), mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& p, ForceMode mode) {
    if (!Finite(force) || !Finite(p)) {
        Refuse(*this, "non-finite force or position");
        return;
    }
    BodyNode* b = Joined();
    if (isKinematic_ || !b || !b->built()) {
        // Kept or dropped as a force and a torque added one by one would be.
        AddForce(force, mode);
        // The torque is the arm from the centre of mass crossed with the force: (0, 10, 0) applied
        // 1 along x from the centre gives (0, 0, 10).
        AddTorque(glm::cross(p - worldCenterOfMass(), force), mode);
        return;
    }
    // A body in Bullet (every wheel's force, several a step): both sums in one pass,
    // with the centre of mass read once and the body woken once.
    const Vec3 torque = glm::cross(p - simCenterOfMass_, force);
    AddLinear(*b, ToBt(force), mode, mass_);
    // Finite inputs can still overflow in the cross product, as 1e30 times 1e30 does in a float.
    // Only the torque is dropped then; the force added above stays.
    if (Finite(torque)) AddAngular(*b, ToBt(torque), mode);
    else Refuse(*this, "non-finite torque");
    if (force != Vec3(0, 0, 0)) Wake(b);  // without a force there is no torque either
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (!Finite(torque)) {
        Refuse(*this, "non-finite torque");
        return;
    }
    // Outside the world every mode is dropped, even the immediate ones that AddForce would keep.
    if (isKinematic_ || !Joined()) return;
    AddAngular(*node_, ToBt(torque), mode);
    if (torque != Vec3(0, 0, 0)) Wake(node_);
}

void Rigidbody::AddRelativeTorque(const Vec3& localTorque, ForceMode mode) {
    AddTorque(transform().TransformDirection(localTorque), mode);
}

// ---------------------------------------------------------------- sleeping

bool Rigidbody::IsSleeping() const {
    const btRigidBody* b = Dynamic(node_);
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    btRigidBody* b = Dynamic(node_);
    // DISABLE_DEACTIVATION marks a body that Bullet must never put to sleep; it keeps its velocity
    // as well.
    if (!b || b->getActivationState() == DISABLE_DEACTIVATION) return;
    // Cleared so that the body does not resume its old motion when something wakes it.
    b->setLinearVelocity({0, 0, 0});
    b->setAngularVelocity({0, 0, 0});
    b->setActivationState(ISLAND_SLEEPING);
    World::CopyState(*node_);
}

void Rigidbody::WakeUp() { Wake(node_); }

} // namespace engine
