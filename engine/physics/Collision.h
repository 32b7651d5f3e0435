#pragma once
// What a contact event tells each side: the other collider, its object and body,
// the contact points and the relative velocity the two had before the solver ran.
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    // Unit normal pointing from the other collider towards this side's collider.
    Vec3 normal{0, 0, 0};
    // Signed gap at the point (negative while the surfaces overlap).
    float separation = 0;
    Collider* thisCollider = nullptr;   // which of this side's colliders was touched
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;       // the other collider
    Rigidbody* rigidbody = nullptr;     // the other collider's body; null when it is static
    SceneObject* gameObject = nullptr;  // the other collider's object
    Transform* transform = nullptr;     // the other body's transform, or the other collider's
    // Velocity of the other side minus this side's, at the first contact point, as
    // both were before this step's solver ran (the approach speed of an impact).
    Vec3 relativeVelocity{0, 0, 0};
    // Total impulse the solver applied to this side through these contacts in the step.
    Vec3 impulse{0, 0, 0};
    // The touching points of this pair of colliders (empty in an exit event).
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(size_t(i)); }
};

} // namespace engine
