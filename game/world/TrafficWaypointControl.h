#pragma once
// A spline traffic car: a kinematic body carried along a waypoint path by the spline
// mover, whose speed follows `targetSpeed` at the rate `acc`. Once a second it is
// recycled when the player is far off and tilts (roll) with the ground under its
// right side. Hit by a car in free drive it stops and falls to a normal rigid body.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioSource;
class Collider;
class PathManager;
class Rigidbody;
class SplineMove;
class Transform;
struct Collision;
} // namespace engine
class TraffiCarDataBody;
class TriggerScriptTrafficCarWaypoint;

class TrafficWaypointControl : public engine::Behaviour {
public:
    static constexpr float kRecycleDistance = 400.f;

    engine::Ref<engine::SplineMove> sm;
    engine::Ref<engine::Rigidbody> rb;
    int currentRow = 0;
    int direction = 1;
    bool Reversed = false;
    std::vector<engine::Ref<engine::Transform>> wheels;  // front left, front right, rear left, rear right
    engine::Ref<engine::Transform> wheelParent;
    float targetSpeed = 0;
    float acc = 2;
    engine::Ref<engine::Transform> COG;
    bool ReCreateBody = false;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<TraffiCarDataBody> trafficCarDataBody;
    std::vector<engine::Ref<engine::Collider>> colliders;  // entry 4 the front trigger's box, 5 the body's
    bool HornPlayed = false;
    engine::Ref<TriggerScriptTrafficCarWaypoint> tstcw;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter(const engine::Collision& c) override;

    void CheckDistacneWithCar();
    void ResetCar();
    void SetCarNewRow(int row, int index);
    void OnEndReached2(int indexPos, int sign);
    void MakeForward();
    void MakeReverse();
    void OnCollided(const engine::Vec3& impulse);
    void EnableColliders();
    void ResetHornPlayed();
    // The roll the ground asks for, degrees (put on top of the mover's heading).
    float roll() const { return roll_; }
    // The per-row path of `row` (V::pathManagers), or none.
    static engine::PathManager* RowPath(int row);

private:
    float roll_ = 0;
};
