#pragma once
// The drift aid of the player's car in drift mode: while a rear wheel slides it
// eases the spin through angular drag, nudges the yaw against sudden changes and,
// when the player does not steer, counter-steers toward the middle of where the
// car goes and where it points. It acts only while drift mode is on (V.driftMode)
// and the car goes at least 5 m/s; otherwise it leaves no drag and no counter-steer.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Rigidbody;
}
class Axles;
class AxisCarController;
class CarDatas;
class MobileCarController;

class DriftHelper : public engine::Behaviour {
public:
    bool enableHelper = true;
    float helerKoff = 1;                  // gain of the target angular drag
    engine::Vec3 torqueAdd{0, 1700, 0};   // yaw torque per unit of yaw acceleration (scaled at start)
    float speedAngularChange = 10;        // how fast the angular drag follows its target
    float lengthKoff = 0;                 // car length from the collider's bounds (m)

    float AccelerationY = 0;              // yaw acceleration (rad/s²)
    float lastAngularVeloY = 0;
    float timeRecorded = 0;
    bool driftingNow = false;
    float angleOfBody = 0;                // degrees between the velocity and the nose
    float TargetAngular = 0;              // target angular drag, 0..5

    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<Axles> axles;
    engine::Ref<MobileCarController> mobileCarController;
    engine::Ref<AxisCarController> axisCarController;
    engine::Ref<CarDatas> carDatas;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void FixedUpdate() override;

private:
    void SetCounterSteer(float value);
    bool PlayerSteers() const;
};
