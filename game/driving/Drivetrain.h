#pragma once
// Engine, clutch, gearbox and differential of a drivable car. Each physics step it
// turns the throttle into engine torque along a two-piece curve built from four
// figures (power and torque with their rpm), couples engine and driven wheels
// through a slipping clutch, runs the automatic gearbox and clutch, keeps the
// engine idling or lets it stall, models the starter, spreads the drive over the
// driven wheels with a locking differential, limits rpm, computes the fuel
// consumption and counts the distance travelled.
//
// Units: rpm for engine speeds, rad/s for angular speeds, N·m, kg·m², metric
// horsepower for power, m/s for `velo`, km for the odometer, litres for fuel.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "game/driving/Clutch.h"

namespace engine {
class Rigidbody;
class Transform;
} // namespace engine
class Wheel;
class Axles;
class CarController;
class CarDatas;
class FuelTank;

class Drivetrain : public engine::Behaviour {
public:
    enum class Transmissions { RWD = 0, FWD = 1, AWD = 2, XWD = 3 };

    // Member order follows the physics step: what it reads and writes every step
    // comes first and together (six cache lines; at a thousand cars each line a
    // pass touches is a miss), set-up and rarely read values after.

    // ---- Links the step reads, and the gear shift's timing.
    engine::Ref<CarController> carController;
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<CarDatas> carDatas;
    engine::Ref<FuelTank> fuelTank;
    float shiftDownRPM = 2000;
    float shiftUpRPM = 0;            // 0: maxPowerRPM at start
    float shiftTime = 0.5f;          // s
    float shiftTimer = 0;
    float lastShiftTime = -1;
    float ShiftDelay = -1;           // time of the last automatic shift
    float TimeToShiftAgain = 0;
    bool shiftTriggered = false;     // gear-change sound handshake
    bool soundPlayed = false;

    // ---- Read every step by the controller and the wheels (one cache line): what
    // the drivetrain's own step leaves for them and what the controller writes.
    alignas(64) bool onLineCar = false;  // a remote online copy: no simulation
    bool automatic = true;
    bool autoReverse = true;
    bool changingGear = false;
    bool autoClutch = true;
    bool startEngine = false;        // starter held (written by the controller)
    bool revLimiterTriggered = false;
    bool revLimiterReleased = false;
    int gear = 1;
    int first = 2;
    int firstReverse = 0;
    float ratio = 0;                 // gear ratio times final drive
    float throttle = 0;              // 0..1, written by the controller
    float idlethrottle = 0;
    float clutchPosition = 0;        // 0 open .. 1 closed
    float velo = 0;                  // m/s, |forward speed|, 0 while towed
    // Made when the drivetrain wakes (or at its first step); kept in place, beside
    // what the wheels and the controller read with it.
    std::optional<Clutch> clutch;

    // ---- Gearbox and engine figures, read every step.
    std::vector<float> gearRatios{-2.66f, 0.f, 2.66f, 1.91f, 1.39f, 1.f, 0.71f};
    float finalDriveRatio = 6.09f;
    float minRPM = 1000;             // idle
    float maxRPM = 6000;             // limit
    float engineInertia = 0.3f;      // kg·m²
    float drivetrainInertia = 0.02f; // kg·m²
    float powerMultiplier = 1;       // scales torque, friction and inertia
    float externalMultiplier = 1;    // maxPower / originalMaxPower; scales inertia
    float idlethrottleMinRPMDown = 0;
    bool shifter = false;            // H-pattern: forces manual, shifts at once
    bool shiftImmediately = false;
    bool CanShiftAgain = true;
    bool engaging = false;
    bool canStall = false;
    bool revLimiter = true;
    bool switchOffEngine = false;
    bool fuel = true;                // the engine receives fuel this step

    // ---- Engine state.
    float rpm = 0;
    float engineAngularVelo = 0;     // rad/s
    float torque = 0;
    float netTorque = 0;
    float netTorqueImpulse = 0;
    float frictionTorque = 0;
    float currentPower = 0;
    float startTorque = 0;
    float startThrottle = 0;
    float nextStartImpulse = 0;
    float duration = 0;

    // ---- Clutch.
    float engageRPM = 1500;
    float disengageRPM = 1000;
    float clutchEngageSpeed = 0;
    float clutchDragImpulse = 0;
    float clutchSpeed = 0;

    // ---- Driven wheels.
    std::vector<engine::Ref<Wheel>> poweredWheels;
    float drivetrainFraction = 0;    // 1 / number of driven wheels
    float differentialLockCoefficient = 80;
    float differentialSpeed = 0;
    float lockingTorqueImpulse = 0;
    float wheelImpulse = 0;
    float rotationalInertia = 0;
    float wheelTireVelo = 0;
    float slipRatio = 0;
    float idealSlipRatio = 0;
    int skipDistanceTravel = 0;      // steps since the odometer last moved

private:
    // This object's transform (set in Awake), which lives as long as the drivetrain:
    // the forward speed and the odometer read it here, not through transform(), whose
    // line the step reads for nothing else.
    engine::Transform* ownTransform_ = nullptr;

public:
    // ---- Engine curve, read by the torque and friction of every step.
    float maxPower = 210;            // metric hp
    float maxPowerRPM = 5000;
    float maxTorque = 360;           // N·m
    float maxTorqueRPM = 2500;
    float extendTorqueRpm = 0;       // flat-torque band around maxTorqueRPM; 0 = off
    float engineFrictionFactor = 0.25f;
    float maxPowerAngVel = 0;
    float maxPowerEngineTorque = 0;  // torque at maxPowerRPM
    engine::Vec3 engineOrientation{0, 0, 1};  // axis of the engine's reaction torque, car space
    bool engineTorqueFromFile = false;
    int neutral = 1;
    int nextGear = 0;                // the gear a shift in progress goes to

    // ---- Read only with a torque table, at the rev limit, or in free drive with the
    // driven wheels off the ground.
    int torqueRPMValuesLen = 0;
    float revLimiterTime = 0.1f;     // s
    float timer = 0;
    float forceAddOnNotOnGround = 0; // N; 5000 after creation

    // ---- Fuel figures (read every step only with a tank).
    float _fuelConsumptionAtCostantSpeed = 12;  // litres per 100 km
    float _fuelConsumptionSpeed = 50;           // km/h
    float RPMAtSpeedInLastGear = 0;
    float secondsToCover100Km = 0;
    float currentConsumption = 0;    // litres per 100 km
    float istantConsumption = 0;     // litres per second

    // ---- Read by the step every seventh time (odometer) or never: set-up and
    // informative values.
    engine::Vec2 lastPosition{0, 0}; // (x, z)
    float distanceTravelled = 0;     // km
    float originalMaxPower = 210;    // power when the curve was last built
    float EngineMass = 150;          // kg, the engine's share of the body's mass
    float addMultiplier = 0;         // extra power from tuning
    float curveFactor = 1;           // the factor the curve was built with
    float maxPowerKW = 0;
    float maxPowerDriveShaft = 0;
    float maxNetPower = 0;
    float maxNetPowerRPM = 0;
    float maxNetTorque = 0;
    float maxNetTorqueRPM = 0;
    float P1 = 0, P2 = 0, P3 = 0;    // power polynomial constants; informative only
    float lastGearRatio = 0;
    float clutchMaxTorque = 0;
    float idleNetTorque = 0;
    Transmissions transmission = Transmissions::RWD;
    engine::Ref<Axles> axles;
    engine::Ref<engine::Transform> myTransform;
    std::vector<engine::Vec2> torqueRPMValues;  // optional (rpm, torque) table

    // ---- Constants.
    static constexpr float angularVelo2RPM = 9.549296f;
    static constexpr float RPM2angularVelo = 0.1047198f;
    static constexpr float KW2CV = 1.359f;
    static constexpr float CV2KW = 0.7358f;

    Drivetrain();
    ~Drivetrain() override;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // Fuel figures; writes store max(value, 0) and max(value, 1).
    float fuelConsumptionAtCostantSpeed() const { return _fuelConsumptionAtCostantSpeed; }
    void SetFuelConsumptionAtCostantSpeed(float v);
    float fuelConsumptionSpeed() const { return _fuelConsumptionSpeed; }
    void SetFuelConsumptionSpeed(float v);

    void SetTransmission(Transmissions t);
    void Shift(int m_gear);
    float CalcEngineTorque(float factor, float rpm) const;
    float CalcEngineFrictionTorque(float factor, float rpm) const;
    float CalcEnginePower(float rpm, bool total, float factor) const;
    void CalcEngineMaxPower(float powerMultiplier, bool setMaxPower);
    void CalcengineMaxTorque(float powerMultiplier, bool setMaxTorque);
    void CalcValues(float externalFactor, bool setMaxPower);
    void CalcIdleThrottle();
    void CalcClutchTorque();
    float CalcRPMAtSpeedInLastGear(float speed) const;
    void StartEngine();
    void EngageClutch();
    void DisengageClutch();
    bool OnGround() const;

private:
    void DoGearShifting();
    void AutomaticGearbox();
    void Differential(float meanWheelSpeed);
    void UpdateOdometer();
    void UpdateFuel();
    // Opens or closes the clutch and keeps both copies of its position in step.
    void SetClutch(float position);
    float ClutchPosition() const { return clutch ? clutch->GetClutchPosition() : 0.f; }
    bool Towed() const;
    const engine::Transform& OwnTransform() const { return ownTransform_ ? *ownTransform_ : transform(); }
    void RefreshGearLabel();
};
