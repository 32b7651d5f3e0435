#pragma once
// Which wheels form which axle, and every per-axle setting that the rest of the
// game edits (catalogue, tuning, drift mode, online spawn data). The wheels take
// these settings only when the body dynamics push them down (SetWheelsParams,
// SetBrakes).
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/driving/CarDynamics.h"

class Wheel;

// The body's physics step reads the wheels and the anti-roll rate of every axle:
// they fill an axle's first cache line.
struct alignas(64) Axle {
    engine::Ref<Wheel> leftWheel;
    engine::Ref<Wheel> rightWheel;
    std::vector<engine::Ref<Wheel>> wheels;  // the present wheels, left first; built at creation
    bool powered = false;                    // driven axle (set by Drivetrain::SetTransmission)
    float antiRollBarRate = 10000;           // N/m
    float suspensionTravel = 0.2f;           // m
    float suspensionRate = 20000;            // N/m
    float bumpRate = 4000;                   // N·s/m
    float reboundRate = 4000;                // N·s/m
    float fastBumpFactor = 0.3f;
    float fastReboundFactor = 0.3f;
    float brakeFrictionTorque = 1500;        // N·m
    float handbrakeFrictionTorque = 0;       // N·m
    float maxSteeringAngle = 0;              // degrees
    float forwardGripFactor = 1;
    float sidewaysGripFactor = 1;
    float camber = 0;                        // degrees
    float deltaCamber = 0;
    float oldCamber = 0;
    CarDynamics::Tires tires = CarDynamics::Tires::competition_front;
    float tiresPressure = 200;               // kPa
    float optimalTiresPressure = 200;        // kPa

    void Fields(engine::FieldVisitor& f);
};

class Axles : public engine::Behaviour {
public:
    Axle frontAxle;
    Axle rearAxle;
    // The wheels and what the car's ray search reads every step: one cache line.
    std::vector<engine::Ref<Wheel>> allWheels;
private:
    engine::PhysicsWorld* world_ = nullptr;
    int64_t castStep_ = -1;  // the physics step the rays were last cast in
    engine::RaySearchCache rayCache_;
public:
    std::vector<Axle> otherAxles;            // extra axles of trucks
    std::vector<engine::Ref<Wheel>> otherWheels;  // the wheels of the extra axles

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    // Casts the suspension rays of all the car's wheels in one search of the world,
    // once a physics step: the first wheel of the car to step asks for it, and each
    // wheel takes its hit when it steps. (Cast then and not in a pass of its own, the
    // search reads each wheel's lines just before the wheel's own step does.)
    void CastWheelRays();

private:
    std::vector<Wheel*> castWheels_;  // the wheels, rays and hits of a truck (more than four wheels)
    std::vector<engine::RayQuery> rays_;
    std::vector<std::optional<engine::RaycastHit>> hits_;
};
