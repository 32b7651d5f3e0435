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
    // Member order follows the steps: what the frame's step and the physics step
    // read comes first and together (three cache lines), set-up values after.

    // ---- First line, read by the frame's step and the physics step: the raw
    // inputs, refreshed each frame (the drivetrain's step reads the handbrake and
    // clutch pedals here too), the links both steps follow, and the pedal outputs.
    float throttleInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float handbrakeInput = 0;
    float clutchInput = 0;
    bool startEngineInput = false;
    bool brakeKey = false;
    bool accelKey = false;
    bool reverse = false;
    engine::Ref<Drivetrain> drivetrain;
    engine::Ref<CarDynamics> cardynamics;

private:
    // Object::freedCount() when every link was last found set, or ~0: while it is
    // unchanged no link can have become empty, and the look-ups (each reads its
    // target's liveness handle) are skipped.
    uint64_t linksCheckedAt_ = ~uint64_t(0);

public:
    float velo = 0;      // m/s
    float veloKmh = 0;
    float throttle = 0;
    float brake = 0;

    // ---- Second line, the physics step: steering, limits, which aids are on, and
    // the wheels it hands its outputs to.
    float steering = 0;
    float oldSteering = 0;
    float deltaSteering = 0;
    float steeringVelo = 0;
    float maxThrottle = 1;
    float maxSteer = 1;
    float steerTimer = 0;
    bool smoothInput = true;
    bool steerAssistance = true;
    bool TCS = true;
    bool TCSTriggered = false;
    bool ABS = true;
    bool ABSTriggered = false;
    bool ESP = true;
    bool ESPTriggered = false;
    float throttleTime = 0.1f;  // s
    std::vector<engine::Ref<Wheel>> allWheels;

    // ---- Third line, the physics step: pedal smoothing (s), the aids' speeds
    // (km/h) and the links of stability control and steer assistance.
    float throttleReleaseTime = 0.1f;
    float brakesTime = 0.1f;
    float brakesReleaseTime = 0.1f;
    float maxThrottleInReverse = 1;
    float SteerAssistanceMinVelocity = 20;
    float TCSMinVelocity = 20;
    float ABSMinVelocity = 20;
    float ESPMinVelocity = 35;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<Axles> axles;
    engine::Ref<engine::Transform> myTransform;
    float ESPStrength = 2;
    float ABSThreshold = 0;

    // ---- Read only while traction control acts, and by the frame's steering
    // smoothing (seconds; the velo ones per m/s).
    float TCSThreshold = 0;
    float externalTCSThreshold = 0;
    float steerTime = 0.1f;
    float steerReleaseTime = 0.1f;
    float veloSteerTime = 0.05f;
    float veloSteerReleaseTime = 0.05f;
    float steerCorrectionFactor = 0;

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
