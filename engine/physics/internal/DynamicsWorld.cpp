#include "engine/physics/internal/DynamicsWorld.h"

namespace engine::physics_internal {
namespace {

// The objects Bullet's solver stands in for with its one fixed body: its solver
// treats everything but a moving or kinematic rigid body so.
bool SolvedAsFixed(const btCollisionObject* object) {
    const btRigidBody* body = btRigidBody::upcast(object);
    return !(body && (body->getInvMass() || body->isKinematicObject()));
}

} // namespace

void IslandSolver::AddStepImpulses(btRigidBody& body, const btContactSolverInfo& info) {
    const btScalar dt = info.m_timeStep;
    const btVector3 forceImpulse = body.getTotalForce() * body.getInvMass() * dt;
    btVector3 torqueImpulse = body.getTotalTorque() * body.getInvInertiaTensorWorld() * dt;
    if (body.getInvMass()) {
        const int flags = body.getFlags();
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_EXPLICIT)
            torqueImpulse -=
                body.computeGyroscopicForceExplicit(info.m_maxGyroscopicForce) * body.getInvInertiaTensorWorld() * dt;
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_WORLD)
            torqueImpulse += body.computeGyroscopicImpulseImplicit_World(dt);
        if (flags & BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY)
            torqueImpulse += body.computeGyroscopicImpulseImplicit_Body(dt);
    }
    // Adding the zero change is not a no-op for a component of -0.
    const btVector3 noChange(0, 0, 0);
    body.setLinearVelocity((body.getLinearVelocity() + noChange) + forceImpulse);
    body.setAngularVelocity((body.getAngularVelocity() + noChange) + torqueImpulse);
}

void IslandSolver::MarkActedOn(const btCollisionObject* object, const btContactSolverInfo& info) {
    if (object->isStaticOrKinematicObject()) return;
    auto* o = const_cast<btCollisionObject*>(object);
    // Left unsolved by an earlier group of this step (a predictive contact can reach
    // into another island): Bullet's solver had updated it there.
    if (o->getCompanionId() == kUnsolved) AddStepImpulses(*btRigidBody::upcast(o), info);
    o->setCompanionId(kActedOn);
}

btScalar IslandSolver::solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                  int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer, btDispatcher* dispatcher) {
    manifolds_.clear();
    for (int i = 0; i < numManifolds; ++i) {
        btPersistentManifold* m = manifolds[i];
        // No points and a fixed side: the solver would do nothing with it.
        if (m->getNumContacts() == 0 && (SolvedAsFixed(m->getBody0()) || SolvedAsFixed(m->getBody1()))) continue;
        MarkActedOn(m->getBody0(), info);
        MarkActedOn(m->getBody1(), info);
        manifolds_.push_back(m);
    }
    for (int i = 0; i < numConstraints; ++i) {
        MarkActedOn(&constraints[i]->getRigidBodyA(), info);
        MarkActedOn(&constraints[i]->getRigidBodyB(), info);
    }
    bodies_.clear();
    for (int i = 0; i < numBodies; ++i) {
        btCollisionObject* o = bodies[i];
        btRigidBody* body = btRigidBody::upcast(o);
        // Only an awake body is integrated (Bullet wakes the others of an awake island).
        if (!body || o->getCompanionId() == kActedOn || !body->isActive())
            bodies_.push_back(o);  // Bullet's solver resets the mark
        else
            o->setCompanionId(kUnsolved);
    }
    if (bodies_.empty() && manifolds_.empty() && numConstraints == 0) return 0;
    return btSequentialImpulseConstraintSolver::solveGroup(bodies_.data(), int(bodies_.size()), manifolds_.data(),
                                                           int(manifolds_.size()), constraints, numConstraints, info,
                                                           debugDrawer, dispatcher);
}

// Bullet's integration, one body at a time in its order, each left unsolved first
// given its solver update, and its forces cleared after. The order matters to a swept
// fast body, which meets the others where they are at that moment; it reads no other
// body's velocity or force. (Bullet's speculative contact restitution, off by default,
// is never turned on here.)
void DynamicsWorld::integrateTransforms(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->getCompanionId() == IslandSolver::kUnsolved) {
            IslandSolver::AddStepImpulses(*body, getSolverInfo());
            body->setCompanionId(-1);
        }
        integrateTransformsInternal(&body, 1, timeStep);
        body->clearForces();
    }
    forcesCleared_ = true;
}

void DynamicsWorld::clearForces() {
    if (!forcesCleared_ || m_actions.size()) btDiscreteDynamicsWorld::clearForces();
    forcesCleared_ = false;
}

} // namespace engine::physics_internal
