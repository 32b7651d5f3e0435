#pragma once
// The lamp of one parking bay: green while the bay is free, red while anything
// solid stands in its trigger, or, when tested, within 2 m along the sensor's
// right axis. A car of several colliders keeps it red until the last one has left.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Material;
} // namespace engine

class ParkingFreeSpaceSensor : public engine::Behaviour {
public:
    static constexpr float kRayLength = 5, kTakenWithin = 2;  // m

    std::shared_ptr<engine::Material> m;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    // Tests the bay afresh along the sensor's right axis.
    void CheckForSensor();
    bool Red() const;

private:
    void SetColor(bool taken);
    std::vector<engine::Ref<engine::Collider>> inside_;
};
