#pragma once
// Bullet's dynamics world and constraint solver as our physics world drives them
// (internal to engine/physics).
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine::physics_internal {

// Bullet's sequential-impulse solver, given only the bodies something acts on: a
// contact point, a joint, or a manifold shared with another moving body. For every
// other body the solver would do no more than add the step's force and torque
// impulses (and the gyroscopic term) to its velocities, going through a solver body
// of its own and back; such a body is only marked here, and DynamicsWorld makes that
// very update when it integrates the body, whose lines it reads then anyway. With a
// thousand free cars the solver's round trip was about a sixth of the step's cache
// misses.
class IslandSolver : public btSequentialImpulseConstraintSolver {
public:
    // Marks in a body's companion id, beside Bullet's own (a solver index, -1 not
    // converted, -2 static or kinematic).
    static constexpr int kUnsolved = -3;  // its update waits for the integration
    static constexpr int kActedOn = -4;   // goes to Bullet's solver (only inside solveGroup)

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override;

    // What the solver does to a body with nothing to solve, in the same float
    // operations and order: its conversion's impulses of the step's force and torque
    // and the gyroscopic term, then its write-back (the solver's change, zero, first).
    static void AddStepImpulses(btRigidBody& body, const btContactSolverInfo& info);

private:
    void MarkActedOn(const btCollisionObject* object, const btContactSolverInfo& info);

    std::vector<btCollisionObject*> bodies_;        // this group's, for Bullet's solver
    std::vector<btPersistentManifold*> manifolds_;  // ditto
};

// Kinematic bodies are driven by hand: they start the step at their old pose with
// the velocity that takes them to the pose game code gave them, and are put there
// after the step (Bullet would put them there first and still give them the velocity,
// so that bodies jointed to them run one step ahead).
// Bodies the solver left unsolved get their update from the integration, and each
// body's forces are cleared there too, while its lines are at hand.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void saveKinematicState(btScalar) override {}
    void integrateTransforms(btScalar timeStep) override;
    // Only where the integration did not run (a step too short to take) or an action
    // could have added forces after it.
    void clearForces() override;
    // No body of ours has a motion state: Bullet's pass over the awake bodies would find none.
    void synchronizeMotionStates() override {}

private:
    bool forcesCleared_ = false;  // by this step's integration
};

} // namespace engine::physics_internal
