// One physics step: poses in from the scene, forces, the Bullet step, poses out.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/World.h"

namespace engine::physics_internal {
namespace {

bool SameLimits(const JointLimits& a, const JointLimits& b) {
    for (int i = 0; i < 6; ++i)
        if (a.motion[i] != b.motion[i] || a.low[i] != b.low[i] || a.high[i] != b.high[i]) return false;
    return true;
}

// A kinematic body moved further than this in one step is teleported, not swept.
constexpr float kTeleport = 2.f;             // metres
constexpr float kTeleportTurn = 1.5707963f;  // radians

int Depth(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

} // namespace

void World::Step(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) return;
    Flush();
    SyncFromScene(dt);
    Flush();
    PrepareBodies(dt);
    for (auto& j : joints_) j->feedback = {};
    dynamics_->stepSimulation(dt, 0, dt);
    ++stepCount_;
    WriteBack();
    CheckJoints(dt);
    CollectEvents();
    DispatchEvents();
}

// ---------------------------------------------------------------- scene -> Bullet

void World::SyncFromScene(float dt) {
    for (size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i], dt);
    for (size_t i = 0; i < statics_.size(); ++i) SyncStatic(*statics_[i]);
    for (auto& jp : joints_) {
        JointNode& j = *jp;
        Joint& jc = *j.joint;
        if (!j.constraint) continue;
        // A new connected body (or its loss) re-captures the connected frame.
        Rigidbody* rbB = jc.connectedBody();
        const bool toWorld = !rbB || !rbB->isActiveAndEnabled();
        if (toWorld != j.capturedWorld || (!toWorld && j.captured != rbB->handle())) {
            Queue(&j);
            continue;
        }
        const JointLimits L = jc.limits();
        if (!SameLimits(L, j.applied)) ApplyJointLimits(j, L);
        if (j.collisionsOff != !jc.enableCollision_) Queue(&j);
    }
}

void World::SyncBody(BodyNode& b, float dt) {
    Rigidbody& rb = *b.rb;
    Transform& t = *b.transform;
    if (!b.built()) [[unlikely]] {
        const uint64_t v = t.version();
        if (v != b.syncedVersion) {
            b.syncedVersion = v;
            Queue(&b);
        }
        return;
    }
    bool rebuild = false, followersMoved = false;
    for (auto* n : b.colliders) {
        const int layer = n->gameObject->layer();
        if (layer != n->layer) [[unlikely]] {
            NoteLayersChanged((1u << n->layer) | (1u << layer));
            bodyLayersKnown_ = false;
            n->layer = layer;
            Refilter(b);
        }
        if (n->transform == &t) continue;  // on the body's own object
        const uint64_t cv = n->transform->version();
        if (cv == n->syncedVersion) continue;
        n->syncedVersion = cv;
        if (OwnerOf(*n->collider) != &rb) {
            Queue(n);
            continue;
        }
        if (n->collider->transform().lossyScale() != n->builtScale) {
            n->shapeDirty = true;
            rebuild = true;
            continue;
        }
        const btTransform rel = RelativePose(*n, b);
        if (SameTransform(rel, n->relPose)) continue;
        if (n->role == Role::Follower) {
            n->relPose = rel;
            followersMoved = true;
        } else {
            rebuild = true;  // a solid collider moved within its body: new shape and mass
        }
    }
    if (rebuild) [[unlikely]] {
        Queue(&b);
        return;
    }
    if (followersMoved) PlaceFollowers(b);
    if (b.kinematic) {
        // Unmoved this step: at rest.
        b.body->setLinearVelocity({0, 0, 0});
        b.body->setAngularVelocity({0, 0, 0});
    }
    const uint64_t v = t.version();
    if (v == b.syncedVersion) return;
    b.syncedVersion = v;
    if (t.lossyScale() != b.builtScale) {
        for (auto* n : b.colliders) n->shapeDirty = true;
        Queue(&b);
        return;
    }
    const Vec3 p = t.position();
    const Quat q = t.rotation();
    if (!Finite(p) || !Finite(q)) {
        Log::Error("physics: Rigidbody on \"", rb.gameObject().Path(),
                   "\" was given a non-finite pose; the body keeps its pose");
        const btTransform obj = ObjectPose(b);
        t.SetPositionAndRotation(ToVec(obj.getOrigin()), ToQuat(obj.getRotation()));
        b.syncedVersion = t.version();
        return;
    }
    const btTransform w = Pose(p, q) * b.comLocal;
    if (b.kinematic) {
        btVector3 lin, ang;
        btTransformUtil::calculateVelocity(b.body->getWorldTransform(), w, dt, lin, ang);
        if (lin.length() * dt <= kTeleport && ang.length() * dt <= kTeleportTurn) {
            // Moves there during the step, pushing and pulling what touches it.
            b.body->setLinearVelocity(lin);
            b.body->setAngularVelocity(ang);
            b.target = w;
            b.hasTarget = true;
            return;
        }
    }
    // A dynamic body moved by code, or a kinematic one moved far: a teleport.
    b.body->setWorldTransform(w);
    b.body->setInterpolationWorldTransform(w);
    if (!b.kinematic) b.body->activate(true);
    PlaceFollowers(b);
}

void World::SyncStatic(ColliderNode& n) {
    Collider& c = *n.collider;
    const int layer = c.gameObject().layer();
    if (layer != n.layer) {
        NoteLayersChanged((1u << n.layer) | (1u << layer));
        n.layer = layer;
        if (n.inWorld && std::find(refilterColliders_.begin(), refilterColliders_.end(), &n) == refilterColliders_.end())
            refilterColliders_.push_back(&n);
        dirty_ = true;
    }
    const uint64_t v = c.transform().version();
    if (v == n.syncedVersion) return;
    n.syncedVersion = v;
    if (OwnerOf(c) || !n.object || c.transform().lossyScale() != n.builtScale) {
        n.shapeDirty = n.shapeDirty || c.transform().lossyScale() != n.builtScale;
        Queue(&n);
        return;
    }
    const Vec3 p = c.transform().position();
    const Quat q = c.transform().rotation();
    if (!Finite(p) || !Finite(q)) {
        Log::Error("physics: collider on \"", c.gameObject().Path(), "\" was given a non-finite pose; it stays where it was");
        return;
    }
    if (n.inWorld) WakeTouching(*n.object);
    n.object->setWorldTransform(Pose(p, q) * n.offset);
    dynamics_->updateSingleAabb(n.object.get());
    NoteLayersChanged(1u << n.layer);
    if (n.inWorld) WakeTouching(*n.object);
}

// ---------------------------------------------------------------- forces

void World::PrepareBodies(float dt) {
    for (auto& bp : bodies_) {
        BodyNode& b = *bp;
        if (!b.built() || b.kinematic) continue;
        btRigidBody& body = *b.body;
        const Rigidbody& rb = *b.rb;
        // A body that never sleeps is awake: its activation state is left unread.
        if (b.pending && !b.neverSleeps) Activate(body);
        if (b.neverSleeps || body.isActive()) {
            b.copiedAwake = true;  // its velocities change here and in the step: copied after it
            btVector3 v = body.getLinearVelocity() / (1 + rb.drag_ * dt);
            btVector3 w = body.getAngularVelocity() / (1 + rb.angularDrag_ * dt);
            if (b.pendingOther) {
                v += b.deltaV + b.accel * dt;
                w += b.deltaW + b.angularAccel * dt + body.getInvInertiaTensorWorld() * b.angularImpulse;
            }
            if (b.pending) {
                body.applyCentralForce(ToBt(b.force));
                body.applyTorque(ToBt(b.torque));
            }
            if (b.locked) [[unlikely]] {
                v *= body.getLinearFactor();
                w *= body.getAngularFactor();
            }
            const btScalar cap = rb.maxAngularVelocity_;
            if (w.length2() > cap * cap) [[unlikely]] w *= cap / w.length();
            body.setLinearVelocity(v);
            body.setAngularVelocity(w);
        }
        if (b.pending) {
            b.force = b.torque = Vec3(0, 0, 0);
            b.pending = false;
        }
        if (b.pendingOther) {
            b.accel = b.angularAccel = b.deltaV = b.deltaW = b.angularImpulse = btVector3(0, 0, 0);
            b.pendingOther = false;
        }
        b.preLinear = ToVec(body.getLinearVelocity());
        b.preAngular = ToVec(body.getAngularVelocity());
        b.preCom = ToVec(body.getCenterOfMassPosition());
    }
}

// ---------------------------------------------------------------- Bullet -> scene

void World::WriteBack() {
    std::vector<BodyNode*>& moved = moved_;
    moved.clear();
    bool nested = false;
    // Layers of the bodies that move here, after the step's own bounds update.
    uint32_t stale = 0;
    auto layersOf = [](const BodyNode& b) {
        uint32_t layers = 0;
        for (const auto* n : b.colliders) layers |= 1u << n->layer;
        return layers;
    };
    for (auto& bp : bodies_) {
        BodyNode& b = *bp;
        if (b.hasTarget && b.built()) {
            b.body->setWorldTransform(b.target);
            b.body->setInterpolationWorldTransform(b.target);
            b.hasTarget = false;
            PlaceFollowers(b);
            stale |= layersOf(b);
        }
        if (!b.built()) continue;
        if (b.kinematic) {
            CopyState(b);  // the step set its velocities from its move
            continue;
        }
        btRigidBody& body = *b.body;
        if (!b.neverSleeps && !body.isActive()) {
            // Asleep: Bullet zeroed its velocities when it fell asleep, and it stays put.
            if (b.copiedAwake) CopyState(b);
            b.copiedAwake = false;
            continue;
        }
        if (!Finite(body.getCenterOfMassPosition()) || !Finite(body.getLinearVelocity()) ||
            !Finite(body.getAngularVelocity())) {
            Log::Error("physics: Rigidbody on \"", b.rb->gameObject().Path(),
                       "\" reached a non-finite state; put back at its last pose, at rest");
            Transform& t = *b.transform;
            const btTransform w = Pose(t.position(), t.rotation()) * b.comLocal;
            body.setWorldTransform(w);
            body.setInterpolationWorldTransform(w);
            body.setLinearVelocity({0, 0, 0});
            body.setAngularVelocity({0, 0, 0});
            CopyState(b);
            stale |= layersOf(b);
            continue;
        }
        // Factors of one (no locks) would change nothing: their lines are left unread.
        btVector3 w = body.getAngularVelocity();
        if (b.locked) w *= body.getAngularFactor();
        const btScalar cap = b.rb->maxAngularVelocity_;
        if (w.length2() > cap * cap) w *= cap / w.length();
        body.setAngularVelocity(w);
        if (b.locked) body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        CopyState(b);
        moved.push_back(&b);
        nested = nested || b.transform->parent();
    }
    auto writePose = [](const BodyNode& b, const btTransform& obj) {
        b.transform->SetPositionAndRotation(ToVec(obj.getOrigin()), ToQuat(obj.getRotation()));
    };
    // What the body and its colliders now stand at counts as synced: only later moves by
    // game code are news to the next step.
    // `justWritten`: the body's pose was the last change of all, so each collider's
    // version (the newest in its chain of parents) is the body's, and its line is not read.
    auto noteSynced = [&](BodyNode& b, bool justWritten) {
        b.syncedVersion = b.transform->version();
        for (auto* n : b.colliders) {
            n->syncedVersion = justWritten ? b.syncedVersion : n->transform->version();
            stale |= 1u << n->layer;
        }
        PlaceFollowers(b);
    };
    if (nested) {
        // Parents first, so a body below another keeps its own pose; versions once every
        // pose is written, as a parent's move changes its children's.
        std::stable_sort(moved.begin(), moved.end(), [](const BodyNode* x, const BodyNode* y) {
            return Depth(*x->transform) < Depth(*y->transform);
        });
        for (auto* b : moved) writePose(*b, ObjectPose(*b));
        for (auto* b : moved) noteSynced(*b, false);
    } else {
        // Every moved body is a root: one body's pose changes no other's versions.
        for (auto* b : moved) {
            writePose(*b, ObjectPose(*b));
            noteSynced(*b, true);
        }
    }
    staleBoundLayers_ = stale;
}

void World::RefreshBounds(uint32_t mask) {
    if (!(staleBoundLayers_ & mask)) return;
    dynamics_->updateAabbs();
    staleBoundLayers_ = 0;
}

void World::CheckJoints(float dt) {
    for (size_t i = 0; i < joints_.size(); ++i) {
        JointNode& j = *joints_[i];
        if (!j.constraint || !j.a) continue;
        const btRigidBody& a = *j.a->body;
        const btVector3 f = j.feedback.m_appliedForceBodyA;
        const btVector3 anchor = a.getWorldTransform() * j.constraint->getFrameOffsetA().getOrigin();
        const btVector3 torque = j.feedback.m_appliedTorqueBodyA - (anchor - a.getCenterOfMassPosition()).cross(f);
        j.force = ToVec(f);
        j.torque = ToVec(torque);
        Joint& jc = *j.joint;
        const float fl = f.length(), tl = torque.length();
        if (fl > jc.breakForce_ || tl > jc.breakTorque_) {
            Log::Info("physics: joint on \"", jc.gameObject().Path(), "\" broke (force ", fl, " N, torque ", tl, " N m)");
            TearDownJoint(j);
            jc.broken_ = true;
            Engine::Current().Destroy(&jc);
        }
    }
}

} // namespace engine::physics_internal
