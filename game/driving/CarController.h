#pragma once
// The input controller of a car. Once per frame it pulls the driver's wishes from
// its one operation GetInput, applies automatic reversing and requested gear
// changes; once per physics step it smooths the inputs, runs the driver aids
// (steer assistance, traction control, stability control, anti-lock brakes) and
// hands throttle, brake, handbrake, steering, clutch and starter to the
// drivetrain and the wheels. Kinds: the touch controller (player and self-driving
// cars), the AI driver and the named-axes controller; CarDynamics::SetController
// enables the active one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine
class Drivetrain;
class CarDynamics;
class Axles;
class Wheel;

class CarController : public engine::Behaviour {
public:
    // Member order follows the physics step: what it reads every step comes first
    // and together, the links only stability control reads last.

    // ---- Raw inputs, refreshed each frame (the drivetrain's step reads the
    // handbrake and clutch pedals here too).
    float throttleInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float handbrakeInput = 0;
    float clutchInput = 0;
    bool startEngineInput = false;
    bool brakeKey = false;
    bool accelKey = false;

    // ---- Links, taken when the component starts.
    engine::Ref<Drivetrain> drivetrain;
    engine::Ref<CarDynamics> cardynamics;
    std::vector<engine::Ref<Wheel>> allWheels;

private:
    // Object::freedCount() when every link was last found set, or ~0: while it is
    // unchanged no link can have become empty, and the look-ups (each reads its
    // target's liveness handle) are skipped.
    uint64_t linksCheckedAt_ = ~uint64_t(0);

public:
    // ---- Outputs (the frame's step reads the first three too).
    bool reverse = false;
    float velo = 0;      // m/s
    float veloKmh = 0;
    float throttle = 0;
    float brake = 0;
    float steering = 0;
    float oldSteering = 0;
    float deltaSteering = 0;
    float steeringVelo = 0;
    float maxThrottle = 1;
    float maxSteer = 1;
    float steerTimer = 0;

    // ---- Smoothing (seconds; the velo ones per m/s).
    bool smoothInput = true;
    float throttleTime = 0.1f;
    float throttleReleaseTime = 0.1f;
    float brakesTime = 0.1f;
    float brakesReleaseTime = 0.1f;
    float steerTime = 0.1f;
    float steerReleaseTime = 0.1f;
    float veloSteerTime = 0.05f;
    float veloSteerReleaseTime = 0.05f;
    float steerCorrectionFactor = 0;
    float maxThrottleInReverse = 1;

    // ---- Aids (velocities in km/h).
    bool steerAssistance = true;
    float SteerAssistanceMinVelocity = 20;
    bool TCS = true;
    bool TCSTriggered = false;
    float TCSThreshold = 0;
    float TCSMinVelocity = 20;
    float externalTCSThreshold = 0;
    bool ABS = true;
    bool ABSTriggered = false;
    float ABSThreshold = 0;
    float ABSMinVelocity = 20;
    bool ESP = true;
    bool ESPTriggered = false;
    float ESPStrength = 2;
    float ESPMinVelocity = 35;

    // ---- Links only stability control reads (taken with the others).
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<Axles> axles;
    engine::Ref<engine::Transform> myTransform;

    // Fills every output once per frame; `targetGear` indexes the drivetrain's
    // gear ratios, and the current gear means no change.
    virtual void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                          float& clutchInput, bool& startEngineInput, int& targetGear) = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void SmoothSteer();
    void smoothThrottle();
    void smoothBrakes();
    void SteerAssistance();
    void DoTCS();
    void DoESP();
    void DoABS();

protected:
    // Takes the links when they are missing (the car may switch controllers before
    // this one has started).
    void TakeLinks();
};
