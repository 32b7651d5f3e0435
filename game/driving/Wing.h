#pragma once
// A wing's figures, kept for the car's data; it applies no force.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}
class CarDynamics;

class Wing : public engine::Behaviour {
public:
    float dragCoefficient = 0.05f;
    float angleOfAttack = 1;
    float area = 1;
    float downForce = 0;
    float dragForce = 0;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<CarDynamics> cardynamics;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
};
