#pragma once
// The root physics component of every drivable car. It sits on the car object
// beside the rigid body, the drivetrain, the axles and the input controllers; the
// wheels sit on child objects. It chooses the active input controller, owns the
// centre of mass (a marker child), pushes the per-axle settings down to the
// wheels, distributes the brake torque, loads the tyre coefficient sets, and each
// physics step computes the anti-roll forces, the front/rear load split and the
// balance factor that the rear tyres use.
//
// Rates of the vehicle model are tuned for a 0.02 s physics step and scaled by
// fixedTimeStepScalar = 0.02 / step length (1 at 50 Hz).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class PhysicsWorld;
class Rigidbody;
class Transform;
} // namespace engine
class CarController;
class AxisCarController;
class MouseCarController;
class MobileCarController;
class Drivetrain;
class Axles;
struct Axle;
class Wheel;

class CarDynamics : public engine::Behaviour {
public:
    enum class Controller { axis = 0, mouse = 1, mobile = 2, external = 3 };
    enum class Tires {
        competition_front = 0, competition_rear = 1, supersport_front = 2, supersport_rear = 3,
        sport_front = 4, sport_rear = 5, touring_front = 6, touring_rear = 7,
        offroad_front = 8, offroad_rear = 9, truck_front = 10, truck_rear = 11,
    };
    static const char* TiresName(Tires t);

    // Member order follows the physics step: what it reads and writes every step
    // comes first and together (two cache lines), set-up values after.

    // ---- First line, the body's own step: the links it follows and the first of
    // the anti-roll's and balance's results.
    engine::Ref<Drivetrain> drivetrain;
    engine::Ref<Axles> axles;
    engine::Ref<engine::Rigidbody> body;

private:
    engine::PhysicsWorld* world_ = nullptr;  // set in Awake

public:
    // The centre-of-mass marker (the child "COG" at creation), which the aids move
    // and this step follows.
    engine::Ref<engine::Transform> centerOfMass;
    float antiRollBarForce = 0;
    float frontnforce = 0, backnforce = 0;
    float factor1 = 0, factor2 = 0, factor3 = 0;

    // ---- Second line, read every step by the wheels, the controller and the aids,
    // and the rest of the step's results (load split, balance, force feedback).
    alignas(64) float velo = 0;      // m/s, |forward speed|
    float fixedTimeStepScalar = 1;   // 0.02 / this step's length
    float invFixedTimeStepScalar = 1;
    float transitionDamperVelo = 0.3f;              // m/s, the wheels' damper knee
    float dampAbsRoadVelo = 8;                      // m/s, least speed of the tyre slip relaxation
    float factor = 1;                               // balance factor, read by the rear tyres
    float frontRearWeightRepartition = 0.5f;        // front share of the wheel load
    float airDensity = 1.2041f;                     // kg/m³
    float xlocalPosition = 0, ylocalPosition = 0, zlocalPosition = 0;  // the centre of mass, car space
    float normalForceF = 0, normalForceR = 0;       // mean wheel load of each axle, N
    float deltaFactor = 0;
    float forceFeedback = 0;
    bool enableForceFeedback = false;

    // ---- Controllers.
    Controller controller = Controller::mobile;
    engine::Ref<CarController> carController;       // the active controller
    engine::Ref<CarController> axisCarController;   // the three controller kinds, when present
    engine::Ref<CarController> mouseCarcontroller;
    engine::Ref<CarController> mobileCarController;
    engine::Ref<engine::Transform> myTransform;

    // ---- Centre of mass.
    engine::Vec3 originalCenterOfMass{0, 0, 0};     // the body's own centre of mass at creation
    engine::Vec3 deltaCenterOfMass{0, 0, 0};
    float xlocalPosition_orig = 0, ylocalPosition_orig = 0, zlocalPosition_orig = 0;

    float inertiaFactor = 1;
    float frontRearBrakeBalance = 0.65f;            // front share of the brake torque
    float frontRearHandBrakeBalance = 0;            // front share of the handbrake torque

    float invAllWheelsLength = 0;
    bool tiresFound = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    // "axis", "mouse", "mobile" or "external"; any other name does nothing.
    void SetController(const std::string& name);
    void SetCenterOfMass();
    void SetCenterOfMass(const engine::Vec3& COGPosition);
    void SetWheelsParams();
    void SetBrakes();
    void SetTiresType();
    void SetFrontTires();
    void SetRearTires();
    void LoadTiresData(Wheel& w, const std::string& tiresName);
    float GetCentrifugalAccel() const;
    float SlipVelo() const;
    bool AllWheelsOnGround() const;
    static float RoundTo(float value, int digits);

private:
    void RefreshStepScalars();
    void AntiRoll();
    void LoadSplitAndBalance();
    void SetOtherTires();
    void LoadAxleTires(Axle& axle, const char* axleName);
    CarController* FindController(const std::string& typeName) const;
};
