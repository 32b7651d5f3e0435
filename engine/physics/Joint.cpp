/*
 * Keeps a joint's settings and passes their changes to the physics world that simulates it.
 * Enabling registers the joint with the current engine's world. While `node_` is set, setters that
 * affect the joint's setup store the value and then call Changed, which forwards to
 * World::JointChanged. Without a node they only store it. Disabling, destroying and deleting each
 * unregister a joint that still has a node.
 */
#include "engine/physics/Joint.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/World.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

// Uses the world held by the node, not Engine::Current(), so the joint leaves the world it joined
// whichever engine is current.
Joint::~Joint() {
    if (node_) node_->world->Unregister(*this);
}

void Joint::Fields(FieldVisitor& f) {
    f("connectedBody", connectedBody_);
    f("anchor", anchor_);
    f("axis", axis_);
    f("connectedAnchor", connectedAnchor_);
    f("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor_);
    f("breakForce", breakForce_);
    f("breakTorque", breakTorque_);
    f("enableCollision", enableCollision_);
}

void Joint::OnEnable() { Engine::Current().system<PhysicsWorld>().impl().Register(*this); }

void Joint::OnDisable() {
    if (node_) node_->world->Unregister(*this);
}

void Joint::OnDestroy() {
    if (node_) node_->world->Unregister(*this);
}

// Setters must store their value first, because the world is handed the whole joint and not the
// changed value.
void Joint::Changed(bool recapture) {
    if (node_) node_->world->JointChanged(*this, recapture);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    connectedBody_ = body;
    Changed(true);
}

void Joint::SetAnchor(const Vec3& p) {
    if (!physics_internal::Finite(p)) {
        Log::Error("joint on \"", gameObject().Path(), "\": non-finite anchor refused");
        return;
    }
    anchor_ = p;
    Changed(true);
}

void Joint::SetAxis(const Vec3& a) {
    if (!physics_internal::Finite(a)) {
        Log::Error("joint on \"", gameObject().Path(), "\": non-finite axis refused");
        return;
    }
    axis_ = a;
    Changed(true);
}

void Joint::SetConnectedAnchor(const Vec3& p) {
    if (!physics_internal::Finite(p)) {
        Log::Error("joint on \"", gameObject().Path(), "\": non-finite connected anchor refused");
        return;
    }
    connectedAnchor_ = p;
    Changed(true);
}

void Joint::SetAutoConfigureConnectedAnchor(bool on) {
    autoConfigureConnectedAnchor_ = on;
    Changed(true);
}

// NaN needs its own test because NaN < 0 is false. Infinity, the default, is accepted.
void Joint::SetBreakForce(float f) {
    if (std::isnan(f) || f < 0) {
        Log::Error("joint on \"", gameObject().Path(), "\": break force ", f, " refused");
        return;
    }
    breakForce_ = f;
}

void Joint::SetBreakTorque(float t) {
    if (std::isnan(t) || t < 0) {
        Log::Error("joint on \"", gameObject().Path(), "\": break torque ", t, " refused");
        return;
    }
    breakTorque_ = t;
}

// Goes without recapture, since the flag moves neither side's frame.
void Joint::SetEnableCollision(bool on) {
    if (on == enableCollision_) return;
    enableCollision_ = on;
    Changed();
}

Rigidbody* Joint::connectedBody() const { return connectedBody_.get(); }

// Zero while the joint has no node.
Vec3 Joint::currentForce() const { return node_ ? node_->force : Vec3(0); }
Vec3 Joint::currentTorque() const { return node_ ? node_->torque : Vec3(0); }

} // namespace engine
