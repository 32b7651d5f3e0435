#pragma once
// One wheel of a car: a ray-cast suspension (spring, damper, anti-roll input,
// bump stop), a tyre with vertical stiffness and pressure, a combined-slip tyre
// force model of the 1989 magic-formula family with relaxation lengths, brake,
// handbrake, rolling and surface friction, and the integration of the wheel's
// spin. The component sits on a child object of the car; the body dynamics push
// the axle settings into it, the drivetrain exchanges impulses with the driven
// wheels and the controller writes brake, handbrake and steering.
//
// Units: metres, newtons, N·m, kg, rad/s for spin, kPa for pressure, degrees for
// slip angles, camber and steering lock, km/h for `velo`.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "game/driving/TireParameters.h"
#include "game/driving/WheelPos.h"

namespace engine {
class ParticleSystem;
class Rigidbody;
class Transform;
class PhysicsWorld;
} // namespace engine
class CarDynamics;
class Drivetrain;
class CarDatas;
class PhysicMaterials;
class Axles;
class MobileCarController;
class Skidmarks;

// Line-aligned, so that the groups of fields below keep to the cache lines they
// are laid out for.
class alignas(64) Wheel : public engine::Behaviour {
public:
    ~Wheel() override;
    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    // Each frame: tyre smoke, then the visual wheel and its brake calliper.
    void Update() override;

    // Attaches the car's skid marks (and the tyre smoke among their children); the
    // marks take this wheel's width.
    void InstatiateSkidmarks(Skidmarks* s);
    // The skid-mark step of a physics step on the ground.
    void CalcSkidmarks();
    void CalcSkidSmoke();
    // The visual wheel's spin, suspension travel, steering and camber lean.
    void UpdateVisualWheel();

    void SetTireStiffness();
    void CalculateIdealSlipRatioIdealSlipAngle(int tablesize);
    void FindIdealSlipRatioIdealSlipAngle(float load, int i, int iterations);
    void LookupIdealSlipRatioIdealSlipAngle(float load);
    float CalcWheelImpulse(float totalFrictionTorqueImpulse, float roadTorqueImpulse, float totalRotationalInertia,
                           float angularVelocity);
    float CalcLongitudinalForce(float Fz, float slipRatio);
    float CalcLateralForce(float Fz, float slipAngle, float inclination);
    float CalcAligningForce(float Fz, float slipAngle, float inclination);
    // Fz in newtons; sets and returns (Fx, Fy, Mz).
    engine::Vec3 CalcForces(float Fz);
    engine::Vec3 RoadForce(float normalForce, const engine::Vec3& groundNormal);
    float SuspensionForce(float compression);
    float BumpStopForce(float overtravel);
    float TireForce();
    float CalculateFractionalMass();
    // A cheap arctangent: (1.1 |x| + 1) x / (2 (1.6 |x| + 1.1 x²) / pi + 1).
    // (2 / pi is folded into one constant: one division instead of two.)
    static float PseudoAtan(float x) {
        constexpr float kTwoOverPi = 0.636619772367581f;
        const float ax = x < 0 ? -x : x;
        return (1.1f * ax + 1.f) * x / ((1.6f * ax + 1.1f * x * x) * kTwoOverPi + 1.f);
    }

    // This step's ray along the suspension: from the wheel down its up axis, as long
    // as the travel and the loaded radius.
    engine::RayQuery SuspensionRay() const;
    // The ground found for this step's suspension ray by a search shared with the
    // other wheels of the car (a hit is hitDown from then on). The wheel uses it
    // only while its ray is still exactly that one in this same physics step;
    // otherwise it casts its own.
    void SetGroundHit(const engine::RayQuery& ray, const std::optional<engine::RaycastHit>& hit);
    // The car's axles that cast that shared search (set while they are enabled).
    void SetRaySearch(Axles* axles) { raySearch_ = axles; }
    Axles* raySearch() const { return raySearch_; }

    // The pressure model is on: pressure set, enabled and no puncture.
    bool pressureModel() const { return pressure != 0 && tirePressureEnabled && !tirePuncture; }
    // Scale of the visual wheel's spin model: 1 / (parent scale y x own scale y).
    float scaleFactor() const { return scaleFactor_; }

    // The data is laid out by who touches it. A car's parts step one after the
    // other (see CarStepOrder.h), each car in turn; with many cars a wheel's lines
    // leave the cache between a car's step and its frame, so each should find what
    // it needs in as few lines as it can: first what each frame reads (the two
    // lines right after the component's own data, which also hold what the
    // controller, the body and the aids exchange with the wheel), then what the
    // drivetrain exchanges and the links the step follows, then what the car's ray
    // search and the step share, then the step's own state, and last what a step
    // on the ground never touches (settings read at start, rare paths,
    // remote-copy effects, skid trails and smoke).

    // ---- Each frame: the links it follows, the spin and the steering; the
    // controller writes the steering, the drivetrain the spin.
    alignas(64) engine::Ref<engine::Transform> model;  // the visual wheel, child "w"; forces act at its position
    engine::Ref<MobileCarController> mb;
    engine::Ref<engine::ParticleSystem> skidSmoke;  // tyre smoke; its start colour is the smoke colour
    engine::Ref<engine::ParticleSystem> sandSmoke;  // smoke on grass, sand and off-road ground
    engine::Ref<engine::Transform> caliperModelTransform;  // the fitted brake calliper's transform
    float angularVelocity = 0;       // wheel spin, rad/s
    float steering = 0;              // share of maxSteeringAngle, -1..1
    float rotation = 0;              // visual spin angle (rad), turned each frame
    int16_t rotShort = 0;            // spin counter in hundredths of a radian, kept within +-32700
private:
    bool visualMoved_ = true;        // the visual wheel changed since the frame placed it (its transform sets this)
public:
private:
    float scaleFactor_ = 1;          // 1 / (parent scale y x own scale y), set at start
public:
    bool onGroundDown = false;       // the suspension ray hit ground this step
    bool isSkidmarkOnline = false;   // a remote copy's skid flag from the network; cleared each frame otherwise
    bool isSkidSmoke = true;         // the surface makes tyre smoke (set by the step)
    bool sandsmoke = false;          // the surface makes sand smoke (set by the step)

    // ---- Each frame: the visual wheel's place and steering. Settings the step
    // and (travel, camber) the car's ray search read.
    alignas(64) float compression = 0;  // suspension compression, 0..suspensionTravel
    float suspensionTravel = 0.2f;   // m
    float camber = 0;                // degrees; tilts the up axis about forwardNormal
    float maxSteeringAngle = 33;     // degrees at full steering; negative on the rear axles
    float offsetWheel = 0;           // sideways offset of the visual wheel (m), from the car's settings
private:
    engine::Vec3 visualPlace_{0, 0, 0};  // the visual wheel's suspension drop and offset, last set (the step reads it)
public:
    // Read by the body dynamics (and compression), which writes the anti-roll force.
    float normalForce = 0;           // suspension and bump stop force, N (0 in the air)
    float antiRollBarForce = 0;      // this axle's anti-roll force on this wheel, N
    // Written by the controller, read by this step.
    float brake = 0;                 // brake pedal share on this wheel, 0..1
    float handbrake = 0;             // handbrake share, 0..1
    // Read by the arcade aid, which writes the grip it adds, and by the controller's
    // traction and anti-lock aids.
    float lateralSlip = 0;           // slipAngle / idealSlipAngle
    float longitudinalSlip = 0;      // slipRatio / idealSlipRatio
    float gripSlip = 0;              // grip added while sliding
    float gripVelo = 0;              // grip added with speed

    // ---- Written by this step, read by the drivetrain, which also writes the
    // spin, the locking impulse and the inertia it adds to the wheel; then the
    // links the step follows.
    alignas(64) float wheelImpulse = 0;  // road and friction impulse on the drivetrain this step
    float rotationalInertia = 0;     // the wheel's own inertia, at least radius² x mass x 0.5
    float wheelTireVelo = 0;         // tread speed, angularVelocity x radiusLoaded
    float lockingTorqueImpulse = 0;  // the differential's locking impulse on this wheel
    float drivetrainInertia = 0;     // the engine side's inertia seen by this wheel (0 with the clutch open)
    float slipRatio = 0;             // relaxed slip ratio, -1.5..1.5
    float idealSlipRatio = 0;        // peak-force slip ratio at this load
    float deltaSteering = 0;         // change of steering this step (from the controller)
    engine::Ref<CarDynamics> cardynamics;
    engine::Ref<Drivetrain> drivetrain;
    engine::Ref<CarDatas> carDatas;
    engine::Ref<PhysicMaterials> physicMaterials;

    // ---- Read and written by the car's ray search before the wheels step, then
    // read by the step (the pose, the ray and the ground it found).
private:
    // The wheel object's world pose, worked out once per change of it or a parent
    // (the car's ray search and the wheel's own step both need it).
    struct Pose {
        uint64_t version = ~uint64_t(0);
        engine::Vec3 position{0, 0, 0};
        engine::Quat rotation{1, 0, 0, 0};
    };
    // This step's suspension ray and whether it found ground (which is then
    // hitDown): the car's shared search when it cast this very ray, else a ray of
    // the wheel's own (kept for the step).
    struct GroundHit {
        int64_t step = -1;  // physics steps done when it was cast
        engine::RayQuery ray;
        bool found = false;
    };
    // The wheel object's own transform, which lives as long as the wheel (read
    // here instead of through the object, one cache line less per wheel and pass).
    alignas(64) engine::Transform* ownTransform_ = nullptr;
    mutable Pose pose_;              // valid while pose_.version is the transform's version
public:
    float radiusLoaded = 0;          // tyre radius under load, radius - sidewallHeight..radius
    uint32_t layerMask = ~(1u << 31); // every layer but the cars' (31)
    engine::Vec3 forwardNormal{0, 0, 1};  // along the wheel on the ground plane, last step's
    WheelPos wheelPos = WheelPos::FRONT_LEFT;
private:
    engine::PhysicsWorld* world_ = nullptr;  // the world the wheel started in
    // The first of the car's wheels to step has these axles cast every wheel's ray.
    Axles* raySearch_ = nullptr;
    GroundHit groundHit_;            // valid for the physics step groundHit_.step only
public:
    // The ground under the wheel: the hit of this step's ray, in the air the last
    // one found. Written where the ray is cast, by the car's search or the step.
    engine::RaycastHit hitDown;

    // ---- The wheel's own step.
    // Links.
    engine::Ref<engine::Rigidbody> body;
    engine::Ref<Skidmarks> skidmarks;               // the car's shared skid marks

    // Size and mass.
    float radius = 0.34f;
    float sidewallHeight = 0;
    float mass = 50;
    float totalRotationalInertia = 0;  // rotationalInertia + drivetrainInertia

    // Suspension.
    float suspensionRate = 20000;
    float bumpRate = 4000;
    float reboundRate = 4000;
    float fastBumpFactor = 0.3f;
    float fastReboundFactor = 0.3f;
    float overTravel = 0;
    float springLength = 0;
    float normalVelocity = 0;
    float deltaVelocity = 0;         // change of normalVelocity since the last step
    float accel = 0;                 // deltaVelocity / step
    float nextVelocity = 0;          // normalVelocity extrapolated one step on
    float nextCompression = 0;
    float springForce = 0;
    float suspensionForce = 0;
    float bumpStopForce = 0;
private:
    float lastNormalVelocity_ = 0;
public:

    // Tyre body.
    float pressure = 200;
    float optimalPressure = 200;
    bool tirePressureEnabled = true;
    bool tirePuncture = false;
    bool rimScraping = false;
    float pressureFactor = 1;
    float gripPressure = 1;
    float verticalTireStiffness = 0;
    float lateralTireStiffness = 0;
    float longitudinalTireStiffness = 0;
    float tireDampingRate = 0;
    float tireDeflection = 0;
    float deflectionVelocity = 0;
    float lateralTireDeflection = 0;
    float overTurningMoment = 0;
    float tireForce = 0;

    // Friction and grip.
    float brakeFrictionTorque = 1500;
    float handbrakeFrictionTorque = 0;
    float wheelFrictionTorque = 0.5f;
    float rollingFrictionCoefficient = 0.018f;
    float staticFrictionCoefficient = 1;
    float gripMaterial = 1;
    float m_gripMaterial = 1;
    float forwardGripFactor = 1;
    float sidewaysGripFactor = 1;
    float totalFrictionTorque = 0;
    float totalFrictionTorqueImpulse = 0;
    float frictionAngularDelta = 0;
    float rollingResistanceTorque = 0;

    // Tyre model.
    TireCoefficients<15> a = TireParameters::aDefault;  // lateral force coefficients
    TireCoefficients<11> b = TireParameters::bDefault;  // longitudinal force coefficients
    // Entries are written by FindIdealSlipRatioIdealSlipAngle only (the look-up
    // keeps those it read until then). The step reads only the first table's size;
    // the other lies with the settings.
    std::vector<float> slipRatio_hat;  // peak slip ratio by load, 0.5 kN apart
private:
    uint32_t tablesVersion_ = 0;     // counts FindIdealSlipRatioIdealSlipAngle's writes
    // The table entries around the load of the last look-up: the tables live on
    // the heap (two more cache lines a step with many cars), and a wheel's load
    // crosses their 0.5 kN steps only now and then. Valid while `tables` is
    // tablesVersion_.
    struct PeakSlipSpan {
        int i = -1, j = -1;
        uint32_t tables = 0;
        float ratio0 = 0, ratio1 = 0, angle0 = 0, angle1 = 0;
    };
    PeakSlipSpan peakSpan_;
public:
    float idealSlipAngle = 0;
    float differentialSlipRatio = 0;
    float tanSlipAngle = 0;
    float relaxLong = 0;
    float relaxLat = 0;
    float B_ = 0;
    float b_ = 0;
    float slipAngle = 0;
    float Fx = 0, Fy = 0, Mz = 0;
    float maxFx = 0, maxFy = 0;
    engine::Vec3 longForce{0, 0, 0};
    engine::Vec3 latForce{0, 0, 0};
    engine::Vec3 totalForce{0, 0, 0};
    engine::Vec3 roadForce{0, 0, 0};
    float inclination = 0;

    // Steering and geometry.
    engine::Vec3 up{0, 1, 0};
    engine::Vec3 right{1, 0, 0};
    engine::Vec3 rightNormal{1, 0, 0};
    engine::Vec3 groundNormal{0, 1, 0};
    engine::Quat localRotation{1, 0, 0, 0};
    float cos = 1;                   // ground normal . wheel up

    // Motion.
    float oldAngularVelocity = 0;
    engine::Vec3 wheelVelo{0, 0, 0};
    float wheelRoadVelo = 0;
    float wheelRoadVeloLat = 0;
    float absRoadVelo = 0;
    float dampAbsRoadVelo = 8;
    float velo = 0;                  // km/h
    float roadTorqueImpulse = 0;

    // Slip speeds and surface flags.
    float slipVelo = 0;
    float slipVeloSmoke = 0;
    float longitunalSlipVelo = 0;
    float lateralSlipVelo = 0;
    std::string physicMaterial;      // physic material name under the wheel this step

    // ---- Skid trails, sliding and smoke (a step with skid marks or a frame with
    // smoke only).
    alignas(64) float slipVeloThreshold = 4;  // m/s of slip above which the wheel marks the road
    float slipSkidAmount = 0;
    float slipSkidAmountMultiplayerCar = 0;
    float slipSmokeAmount = 0;
    bool wheelSliping = false;       // slipping beyond the threshold this step
    int lastSkid = -1;               // last section of the local trail (-1: none)
    int lastSkid2 = -1;              // last section of a remote copy's trail
    bool EmittingSmoke = false;
    bool EmittingSandSmoke = false;
    float skidSmokeTime = 0;
    float SmokeTimeMultiplayerCar = 0;
    int particleLimit = 2500;
    int particleCountMulti = 0;
    engine::Vec3 LerpedHitPointSkid{0, 0, 0};
    bool updatedHitPoint = false;    // LerpedHitPointSkid holds a point of the current trail

    // ---- Never touched by a step on the ground: set-up values, the fitted rim,
    // what only the bump stop and the parking hold read, other flags.
    bool isPowered = false;          // set by the drivetrain with its driven wheels
    engine::Ref<Axles> axles;        // the car's axles (the parking hold's brake share)
    int axleWheelsLength = 2;        // wheels on this wheel's axle (the bump stop's share)
    int axlesNumber = 2;             // axles of the car (the bump stop's share)
    float deltaCamber = 0;           // the axle's camber change, from the body dynamics
    engine::Quat camberRotation{1, 0, 0, 0};
    float deltaRatio1 = 0;
    float deltaAngle1 = 0;
    float rimRadius = 0;             // 0: 0.735 x radius at start
    float width = 0.2f;
    float criticalDamping = 0;
    float radialDampingRatio = 0.6f;
    std::array<float, 18> c = TireParameters::cDefault;  // aligning-moment coefficients
    std::vector<float> slipAngle_hat;  // peak slip angle by load (read when the load moves to other entries)
    // The fitted rim and brake rotor (set by rim fitting; turned by the wheel visuals).
    engine::Ref<engine::Transform> modelTransform;
    engine::Ref<engine::SceneObject> caliperModel;
    bool OwnCarWheel = true;
    bool use3dWheel = true;
    int SkipFramesNumer = 10;

private:
    // A remote online copy: moved and marked by what the network says.
    bool IsRemoteCopy() const;
    // One smoke step with `system` while `allowed` (the surface makes that smoke).
    void SmokeStep(engine::ParticleSystem& system, bool allowed, bool& emitting, float dt);
    void RemoteSmokeStep(engine::ParticleSystem& system, float dt);
    void EmitSmoke(engine::ParticleSystem& system, const engine::Vec3& at, float amount, float lifetime,
                   float size = -1);
    void InAir(float dt);
    void SpinWithFriction();
    // The force that keeps a slow car from creeping on a slope, at the wheel, for
    // the body's velocity and the wheel object's forward axis of this step.
    engine::Vec3 ParkingHold(const engine::Vec3& bodyVelocity, const engine::Vec3& wheelForward);
    // How much more than its own share of the car a braked wheel holds on a slope.
    float BrakeShare();
    bool BrakesAct() const { return brakeFrictionTorque * brake + handbrakeFrictionTorque * handbrake > 0; }
    // What a physics step of the wheel reads from the engine and the car, looked up
    // once at its start: each is a call or a reference's handle read, and the parts
    // of the step would otherwise repeat them several times per wheel.
    struct Step {
        float dt;                // this step's length
        float invScalar;         // 1 / fixedTimeStepScalar
        Drivetrain* drivetrain;  // CurrentDrivetrain()
        CarDynamics* dynamics;   // the car's body dynamics, if any
    };
    Step StepValues() const;
    engine::Vec3 CalcForces(float Fz, const Step& s);
    // The tyre forces for the wheel object's right axis of this step.
    engine::Vec3 RoadForce(float normalForce, const engine::Vec3& groundNormal, engine::Vec3 wheelRight,
                           const Step& s);
    float SuspensionForce(float compression, const Step& s);
    float FixedTimeStepScalar() const;
    // The car's drivetrain, or the player's for a wheel of a car without one.
    Drivetrain* CurrentDrivetrain() const;
    float InvFixedTimeStepScalar() const;
    float Gravity() const;
    // The wheel's up axis for a wheel rotation, tilted by the camber.
    engine::Vec3 UpAxis(const engine::Quat& rotation) const;
    // The suspension ray of a wheel at `position` with up axis `wheelUp`: the one
    // place that says what the ray is, for the car's search and the wheel's check.
    engine::RayQuery SuspensionRayFrom(const engine::Vec3& position, const engine::Vec3& wheelUp) const;
    const engine::Transform& OwnTransform() const { return ownTransform_ ? *ownTransform_ : transform(); }
    const Pose& WorldPose() const;
    // This step's ground under the wheel for `ray` (hitDown), or null when there is none.
    const engine::RaycastHit* CastSuspensionRay(const engine::RayQuery& ray);

    engine::Ref<engine::Transform> watchedVisual_;  // the visual wheel whose changes set visualMoved_
    void WatchVisual(engine::Transform& visual);
    void StopWatchingVisual();  // ends the watch of watchedVisual_ if it is still ours
    engine::Vec3 calliperOffset_{0, 0, 0};       // the calliper's place beside the visual wheel
    const void* calliperOf_ = nullptr;            // the calliper that offset was taken for
};
