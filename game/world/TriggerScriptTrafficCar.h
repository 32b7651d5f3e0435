#pragma once
// The front trigger box of a traffic car: while anything relevant (a car, a
// pedestrian, a trailer, the walking person) is inside, the car stands, after first
// trying to overtake on the neighbouring lane; it honks at the player's car when it
// comes up faster. The colliders inside are kept by handle, so one destroyed or
// switched off inside no longer holds the car.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
} // namespace engine
class MouseCarController;
class TrafficCarTriger;
class Drivetrain;

class TriggerScriptTrafficCar : public engine::Behaviour {
public:
    engine::Ref<MouseCarController> mcc;
    int count = 0;
    bool noOverTake = false;
    engine::Ref<TrafficCarTriger> trafficCarTrigger;
    engine::Ref<Drivetrain> dr;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The overtaking attempt on the main road's rows 2 to 5.
    void ChangeRow();
    void ChangeRow(int NextRow);
    // Forgets what is inside (the car was placed anew).
    void Clear();

    static bool Relevant(const engine::Collider& c);
    // Drops from `inside` the colliders destroyed or switched off; true when any went.
    static bool DropGone(std::vector<engine::Ref<engine::Collider>>& inside);

private:
    bool OwnCar(const engine::Collider& c) const;
    // Drops colliders that were destroyed or switched off inside; true when any went.
    bool Prune();
    void Release();
    std::vector<engine::Ref<engine::Collider>> inside_;
};
