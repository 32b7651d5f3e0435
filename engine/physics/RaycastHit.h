#pragma once
// What a ray cast reports about the collider it hit.
#include <string>

#include "engine/math/Vec.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

struct RaycastHit {
    Vec3 point{0, 0, 0};   // world point of the hit
    Vec3 normal{0, 0, 0};  // surface normal at the hit, facing the ray's origin side
    float distance = 0;    // from the ray's origin
    Collider* collider = nullptr;
    // Triangle mesh colliders only: the triangle hit (index into the mesh's triangle
    // list / 3), the point's barycentric weights in it and the interpolated first UV set
    // (0, 0 when the mesh has no UVs). -1 and zeros for every other collider.
    int triangleIndex = -1;
    Vec3 barycentricCoordinate{0, 0, 0};
    Vec2 textureCoord{0, 0};

    // The collider's object.
    SceneObject* gameObject() const;
    // The transform of the collider's rigid body, or the collider's own when it is static.
    Transform* transform() const;
    Rigidbody* rigidbody() const;
    // Name of the collider's physic material ("" when it has none).
    const std::string& materialName() const;
};

} // namespace engine
