#pragma once
// A walking path of the crowd kit: waypoints (the listed transforms, else the path
// object's children in order) along which `count` walkers are spread evenly when
// the path spawns them. Walkers go round a closed loop, or back and forth along an
// open path. `par` is the object that holds the walkers.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {

class SceneObject;
class Transform;

class CrowdWalkPath : public Behaviour {
public:
    std::vector<Ref<Transform>> points;
    std::vector<Ref<SceneObject>> people;  // person templates, taken in turn
    int count = 4;
    float speed = 1.3f;  // m/s
    bool loop = true;
    Ref<SceneObject> par;

    void Fields(FieldVisitor& f) override;
    // Makes a new walker parent under the path and the walkers in it; an earlier
    // parent is replaced. A path of fewer than two points spawns nobody.
    void SpawnPeople();
    // The waypoints' world positions.
    std::vector<Vec3> Waypoints() const;
    // The point at `distance` metres along the path (around the loop, or there and back).
    // `next` is the waypoint a walker there heads for and `direction` its way (+1 / -1).
    Vec3 PointAt(float distance, int& next, int& direction) const;
    float Length() const;
};

} // namespace engine
