#pragma once
// Air drag on the car body: 0.5 x Cx x Area x air density x speed², against the
// direction of travel.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}
class CarDynamics;

class AerodynamicResistance : public engine::Behaviour {
public:
    float Cx = 0.3f;
    float Area = 1.858f;  // m²
    float dragForce = 0;  // N, last value
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<CarDynamics> cardynamics;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void FixedUpdate() override;
};
