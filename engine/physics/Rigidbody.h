#pragma once
// A rigid body: the object and the colliders on it and on its children (those
// without a nearer body of their own) move as one body under forces, contacts and
// joints. Poses are written back to the object's transform after every physics
// step; a kinematic body instead follows the pose game code gives its object.
//
// Laws and defaults, fixed here once:
// - Drag: once per step, before the solver, v <- v / (1 + drag * dt) and
//   w <- w / (1 + angularDrag * dt).
// - Angular speed is capped at maxAngularVelocity (default 7 rad/s).
// - Forces and impulses added during a step's FixedUpdate all act in the physics
//   step that follows; velocities read in between are the last step's.
// - Locks (constraints) act along the world axes.
// - A body falls asleep after 2 s below sqrt(2 * sleepThreshold) m/s and rad/s;
//   any force, torque or velocity change wakes it; sleepThreshold 0 never sleeps
//   (use it for bodies that carry wheels).
// - Mass properties: centre of mass and inertia are computed from the body's
//   non-trigger colliders at uniform density and scaled to the mass, unless set by
//   code (until reset). Without colliders: centre (0,0,0), inertia mass/6 per axis.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

namespace physics_internal {
struct BodyNode;
class World;
}

enum class ForceMode {
    Force,           // newtons, over the step
    Acceleration,    // m/s^2 over the step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s at once, whatever the mass
};

// Flags for Rigidbody::constraints (the values of the scene files).
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 2;
    static constexpr int FreezePositionY = 4;
    static constexpr int FreezePositionZ = 8;
    static constexpr int FreezeRotationX = 16;
    static constexpr int FreezeRotationY = 32;
    static constexpr int FreezeRotationZ = 64;
    static constexpr int FreezePosition = 14;
    static constexpr int FreezeRotation = 112;
    static constexpr int FreezeAll = 126;
};

class Rigidbody : public Component {
public:
    ~Rigidbody() override;

    // Mass in kg; zero, negative or non-finite values are refused with a log line.
    float mass() const { return mass_; }
    void SetMass(float mass);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    bool isKinematic() const { return isKinematic_; }
    // Switching zeroes the velocities.
    void SetKinematic(bool on);
    // Off: the body's colliders touch nothing and enter no trigger.
    bool detectCollisions() const { return detectCollisions_; }
    void SetDetectCollisions(bool on);
    int constraints() const { return constraints_; }
    void SetConstraints(int flags);
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float threshold);

    // Velocity of the centre of mass and angular velocity, world space.
    Vec3 velocity() const { return simulated_ ? simVelocity_ : velocity_; }
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const { return simulated_ ? simAngularVelocity_ : angularVelocity_; }
    void SetAngularVelocity(const Vec3& w);
    // v + w x (p - world centre of mass), for a world point p.
    Vec3 GetPointVelocity(const Vec3& worldPoint) const;
    Vec3 GetRelativePointVelocity(const Vec3& localPoint) const;

    // Centre of mass in the object's local space (unscaled axes). Setting it keeps
    // the object's pose and the velocity of every point; the same value again costs nothing.
    Vec3 centerOfMass() const;
    void SetCenterOfMass(const Vec3& localPoint);
    void ResetCenterOfMass();
    Vec3 worldCenterOfMass() const;
    // Principal moments (kg m^2) and the rotation of the principal axes relative
    // to the object.
    Vec3 inertiaTensor() const;
    void SetInertiaTensor(const Vec3& principalMoments);
    Quat inertiaTensorRotation() const;
    void SetInertiaTensorRotation(const Quat& rotation);
    void ResetInertiaTensor();

    // Forces. Non-finite values are refused with a log line.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vec3& localTorque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class physics_internal::World;
    void Sanitize();
    // The body's node, joining the world first when the body is active but its
    // OnEnable has not run yet (a component reading it in an earlier Awake). Inline:
    // every force a wheel adds asks for it.
    physics_internal::BodyNode* Joined() const { return node_ ? node_ : JoinLate(); }
    physics_internal::BodyNode* JoinLate() const;

    // Read by settings and mass-property changes (a car's centre of mass, every step).
    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_{0, 0, 0};
    bool customInertia_ = false;
    Vec3 inertiaTensor_{1, 1, 1};
    bool customInertiaRotation_ = false;
    Quat inertiaTensorRotation_{1, 0, 0, 0};
    bool useGravity_ = true;
    bool detectCollisions_ = true;
    int constraints_ = RigidbodyConstraints::None;
    float sleepThreshold_ = 0.005f;

    // What game code reads and adds to every step, and what the step's passes read of the
    // component, in one line of its own (whatever the size of the base).
    alignas(64) physics_internal::BodyNode* node_ = nullptr;
    // While the body is in Bullet (`simulated_`): Bullet's velocities and world centre of
    // mass, copied wherever game code could see them change (after each step's write-back,
    // in every setter, build and move of the centre), so that reading them costs this line.
    Vec3 simVelocity_{0, 0, 0};
    Vec3 simAngularVelocity_{0, 0, 0};
    Vec3 simCenterOfMass_{0, 0, 0};
    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    float maxAngularVelocity_ = 7.f;
    bool isKinematic_ = false;
    bool simulated_ = false;  // node_ && node_->built()

    // Velocities while the body is not in Bullet (given to it when it is built, and saved
    // across rebuilds).
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
};

} // namespace engine
