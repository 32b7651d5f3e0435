#pragma once
// The traffic-car component of every physics traffic car: once a second it measures
// the distance to the player and, beyond 350 m, moves the car to a free spot on a
// random lane a little ahead of the player with a new speed and colour (a new body
// outside free drive). It also switches the car off and on with the city, follows
// the level's route changes and honks the shared horn at most once per 10 s.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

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

    void StartCheckingDistance();
    void CheckDistacneWithCar();
    void ResetCar();
    // False when the spot is taken or outside the lane (the next check tries again).
    bool SetCarNewRow(int row, int index);
    void OnEndReached2(int row, int indexPos, int sign);
    void ChangeRow(int row);
    void ChangeTarget(int target, int CurrentCarIndex);
    void DisabelCar();
    void EnableCar();
    void ResetJustEntered();
    void PlayHorn();
    void ResetHornPlayed();
    void SlowDown();
    void Accelerate();
};
