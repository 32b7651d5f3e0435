#pragma once
// The 3D steering-wheel model in a car's cabin: turns with the car's steering
// (eased for a remote online copy), smoothed over 0.1 s. When it starts it
// registers its object as the car's steering-wheel parent, which the seated
// driver's hands follow.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"

class MobileCarController;
class MultiPlayerPosControl;
class CarDatas;

class SteeringWheel : public engine::Behaviour {
public:
    float maxSteeringAngle = 90;   // degrees of the model at full lock
    bool rotateAroundY = false;    // a model mounted the other way: no half turn added
    bool negative = false;         // turns the other way
    engine::Ref<engine::SceneObject> car;
    engine::Ref<MobileCarController> mb;
    engine::Ref<MultiPlayerPosControl> mppc;
    engine::Ref<CarDatas> carDatas;
    float z = 0;
    float yVelocity = 0;
    float steering = 0;
    engine::Vec3 initialEuler{0, 0, 0};
    bool ResetHandPos = true;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
};
