#pragma once
// The traffic-car component of every physics traffic car: once a second it measures
// the distance to the player and, beyond 350 m, moves the car to a free spot on a
// random lane a little ahead of the player with a new speed and colour (a new body
// outside free drive). It also switches the car off and on with the city, follows
// the level's route changes and honks the shared horn at most once per 10 s.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Rigidbody;
class Collider;
struct Collision;
} // namespace engine
class MouseCarController;
class CarDatas;
class Drivetrain;
class TriggerScriptTrafficCar;
class TraffiCarDataBody;
class TargetControll;

class TrafficCarTriger : public engine::Behaviour {
public:
    static constexpr float kRecycleDistance = 350.f;
    static constexpr int kOffRoadDraws = 3;  // spots drawn per check for a car off the road

    engine::Ref<MouseCarController> mcc;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<CarDatas> carDatas;
    engine::Ref<Drivetrain> dr;
    engine::Ref<TriggerScriptTrafficCar> triggerScriptTrafficCar;
    engine::Ref<TraffiCarDataBody> trafficCarDataBody;
    engine::Ref<TargetControll> targetControll;
    bool JustENtered = false;
    bool HornPlayed = false;
    bool enabledCar = true;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void OnCollisionEnter(const engine::Collision& c) override;
    // Toll gates in free drive; in levels the road's recycling triggers, junctions
    // ("cross1".."cross6", each with its table of ways on) and the bridge ramps.
    void OnTriggerEnter(engine::Collider& other) override;

    void StartCheckingDistance();
    void CheckDistacneWithCar();
    // True when the car was placed anew.
    bool ResetCar();
    // Free drive keeps traffic on loaded ground: a car whose lane ahead runs into a
    // world part that is not loaded (no ground under its next points) is placed anew
    // in front of the player, or, when no spot is free, taken off the road (hidden)
    // until a later check finds one. False while the car is off the road.
    bool KeepOnLoadedRoad();
    bool parkedOffRoad() const { return parkedOffRoad_; }
    // Whether static ground (a loaded world part) lies under a lane point.
    static bool GroundUnder(const engine::Vec3& point);
    // Whether the car's lane has ground under it from the car's point to ~60 m ahead.
    bool RoadAheadLoaded() const;
    // False when the spot is taken or outside the lane (the next check tries again).
    bool SetCarNewRow(int row, int index);
    void OnEndReached2(int row, int indexPos, int sign);
    // Level recycling: back to point indexPos of the car's route, in first gear.
    void OnEndReached(int indexPos);
    // The way on from junction `name` for a car on route w at point p, with the
    // draw r: {route, point}, or {-1, -1} to stay. (The table of the level roads.)
    struct Way {
        int route, point;
        bool operator==(const Way&) const = default;
    };
    static Way JunctionWay(const std::string& name, int w, int p, int r);
    // How many ways junction `name` draws from for a car on route w at point p (0: none).
    static int JunctionDraws(const std::string& name, int w, int p);
    void ChangeRow(int row);
    void ChangeTarget(int target, int CurrentCarIndex);
    void DisabelCar();
    void EnableCar();
    void ResetJustEntered();
    void PlayHorn();
    void ResetHornPlayed();
    void SlowDown();
    void Accelerate();

private:
    bool parkedOffRoad_ = false;
};
