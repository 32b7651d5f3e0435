#pragma once
// Base of the joints. A joint sits on an object with a Rigidbody and ties it to
// `connectedBody` (or to the world when that is empty). Its frame is `anchor` and
// `axis` (plus a secondary axis) in the object's local space; the connected side's
// frame is captured from the current poses when the joint is first built or gets a
// new connected body (`autoConfigureConnectedAnchor`), so the joint starts at rest.
// A joint whose force or torque exceeds its break values in a step breaks: it stops
// acting at once and its component is destroyed at the end of the frame.
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {

class Rigidbody;
namespace physics_internal {
struct JointNode;
class World;
}

enum class JointMotion { Locked = 0, Limited = 1, Free = 2 };

// Per degree of freedom of the joint frame: 0..2 translation along x, y, z (metres),
// 3..5 rotation about x, y, z (degrees).
struct JointLimits {
    JointMotion motion[6] = {JointMotion::Locked, JointMotion::Locked, JointMotion::Locked,
                             JointMotion::Locked, JointMotion::Locked, JointMotion::Locked};
    float low[6] = {0, 0, 0, 0, 0, 0};
    float high[6] = {0, 0, 0, 0, 0, 0};
};

class Joint : public Component {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    const Vec3& anchor() const { return anchor_; }
    void SetAnchor(const Vec3& localPoint);
    const Vec3& axis() const { return axis_; }
    void SetAxis(const Vec3& localAxis);
    // In the connected body's local space (world space without one).
    const Vec3& connectedAnchor() const { return connectedAnchor_; }
    void SetConnectedAnchor(const Vec3& point);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void SetAutoConfigureConnectedAnchor(bool on);
    float breakForce() const { return breakForce_; }
    void SetBreakForce(float newtons);
    float breakTorque() const { return breakTorque_; }
    void SetBreakTorque(float newtonMetres);
    // Whether the two connected bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool on);

    // Force and torque (about the anchor) the joint applied to its own body in the last step.
    Vec3 currentForce() const;
    Vec3 currentTorque() const;
    bool broken() const { return broken_; }

    virtual JointLimits limits() const = 0;

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // The joint frame's second axis in local space (its first is `axis`).
    virtual Vec3 secondaryAxis() const { return {0, 1, 0}; }
    // Derived types call this after a change of limits or axes.
    void Changed(bool recapture = false);

private:
    friend class physics_internal::World;
    physics_internal::JointNode* node_ = nullptr;
    Ref<Rigidbody> connectedBody_;
    Vec3 anchor_{0, 0, 0};
    Vec3 axis_{1, 0, 0};
    Vec3 connectedAnchor_{0, 0, 0};
    bool autoConfigureConnectedAnchor_ = true;
    float breakForce_ = std::numeric_limits<float>::infinity();
    float breakTorque_ = std::numeric_limits<float>::infinity();
    bool enableCollision_ = false;
    bool broken_ = false;
};

} // namespace engine
