#pragma once
// The front trigger box of a spline traffic car: while anything relevant is inside
// (a car, a pedestrian, a trailer, the walking person) the car glides to a halt, and
// drives on when the last one has gone. Markers along the road slow it ("Slow"),
// release it ("UnSlow") and move it onto another lane row's path.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
} // namespace engine
class TrafficWaypointControl;

class TriggerScriptTrafficCarWaypoint : public engine::Behaviour {
public:
    engine::Ref<TrafficWaypointControl> twc;
    int count = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void ChangeRow(int row);
    void SlowDown();
    void MoveCar();
    void StopCar();
    // Forgets what is inside (the car was placed anew).
    void Clear();

private:
    bool OwnCar(const engine::Collider& c) const;
    bool Prune();
    std::vector<engine::Ref<engine::Collider>> inside_;
};
