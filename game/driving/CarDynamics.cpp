/*
 * Ties the parts of a car together and works out values they share in a physics step. Awake links
 * the sibling components and picks a controller; Start copies the axles' set-up to their wheels
 * and loads tyre data, so a later change to an axle needs the matching Set method run again.
 * FixedUpdate refreshes the step scale and forward speed, sets the anti-roll forces and turns the
 * wheels' loads into a balance factor. Awake must come first, since the rest uses the links,
 * world_ and the centre of mass it took.
 */
#include "game/driving/CarDynamics.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/driving/Axles.h"
#include "game/driving/CarController.h"
#include "game/driving/CarStepOrder.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"

ENGINE_REGISTER_COMPONENT_ORDER(CarDynamics, carstep::Body);

namespace {
// The component type behind each controller kind.
constexpr const char* kAxisType = "AxisCarController";
constexpr const char* kMouseType = "MouseCarController";
constexpr const char* kMobileType = "MobileCarController";
} // namespace

// The names stand in the order of the Tires values, so a new tyre changes the enum, the table and
// the bound of 12 together.
const char* CarDynamics::TiresName(Tires t) {
    static const char* const names[] = {"competition_front", "competition_rear", "supersport_front", "supersport_rear",
                                        "sport_front",       "sport_rear",       "touring_front",    "touring_rear",
                                        "offroad_front",     "offroad_rear",     "truck_front",      "truck_rear"};
    const int i = int(t);
    return i >= 0 && i < 12 ? names[i] : "unknown";
}

void CarDynamics::Fields(engine::FieldVisitor& f) {
    f("controller", controller);
    f("centerOfMass", centerOfMass);
    f("transitionDamperVelo", transitionDamperVelo);
    f("dampAbsRoadVelo", dampAbsRoadVelo);
    f("inertiaFactor", inertiaFactor);
    f("frontRearWeightRepartition", frontRearWeightRepartition);
    f("frontRearBrakeBalance", frontRearBrakeBalance);
    f("frontRearHandBrakeBalance", frontRearHandBrakeBalance);
    f("airDensity", airDensity);
    f("enableForceFeedback", enableForceFeedback);
}

// Compares typeName exactly and returns the first match, so the type constants above must spell it
// the same way.
CarController* CarDynamics::FindController(const std::string& typeName) const {
    for (auto* c : GetComponents<CarController>())
        if (c->typeName() == typeName) return c;
    return nullptr;
}

void CarDynamics::RefreshStepScalars() {
    // Outside a physics step, as in Awake, deltaTime need not be the physics step, so the
    // configured one is used.
    const float step = engine::Time::inFixedTimeStep() ? engine::Time::deltaTime() : engine::Time::fixedDeltaTime();
    // A step of 0.02 s gives 1; a step of 0.01 s gives 2 and an inverse of 0.5. A zero step falls
    // back to 1, which also keeps the inverse finite.
    fixedTimeStepScalar = step > 0 ? 0.02f / step : 1.f;
    invFixedTimeStepScalar = 1.f / fixedTimeStepScalar;
}

void CarDynamics::Awake() {
    // Links.
    world_ = &engine::PhysicsWorld::Current();
    body = GetComponent<engine::Rigidbody>();
    if (body) {
        // Read before SetCenterOfMass moves it, as deltaCenterOfMass is measured from here.
        originalCenterOfMass = body->centerOfMass();
        // A body that carries wheels must never fall asleep.
        body->SetSleepThreshold(0);
    }
    myTransform = &transform();
    drivetrain = GetComponent<Drivetrain>();
    // SetController switches the other kinds off through these three links, so they are filled
    // before it is called.
    axisCarController = FindController(kAxisType);
    mouseCarcontroller = FindController(kMouseType);
    mobileCarController = FindController(kMobileType);
    // A car with a drivetrain is driven by its touch controller.
    if (drivetrain) SetController("mobile");
    // The axles, and the rate scale of the physics step.
    axles = GetComponent<Axles>();
    invAllWheelsLength = axles && !axles->allWheels.empty() ? 1.f / float(axles->allWheels.size()) : 0.f;
    RefreshStepScalars();
    // The centre-of-mass marker.
    if (engine::Transform* cog = transform().Find("COG")) {
        centerOfMass = cog;
        SetCenterOfMass(cog->localPosition());
    } else {
        engine::Log::Error("Veltrano: centre of mass marker \"COG\" missing (", gameObject().name(), ")");
    }
}

void CarDynamics::Start() {
    // Scales the tensor in place: a second run would apply inertiaFactor twice.
    if (body) body->SetInertiaTensor(body->inertiaTensor() * inertiaFactor);
    if (axles) {
        axles->frontAxle.oldCamber = axles->frontAxle.camber;
        axles->rearAxle.oldCamber = axles->rearAxle.camber;
        for (auto& a : axles->otherAxles) a.oldCamber = a.camber;
    }
    SetWheelsParams();
    SetBrakes();
    SetTiresType();
    xlocalPosition_orig = xlocalPosition;
    ylocalPosition_orig = ylocalPosition;
    zlocalPosition_orig = zlocalPosition;
}

// Maps the name to a kind, a component type and the link that holds it, finds or adds that
// component, then makes it the only enabled one of the three. An unknown name, or a kind that
// cannot be created, leaves the current controller in place. "external" switches all three off and
// needs no component.
void CarDynamics::SetController(const std::string& name) {
    if (name == "external") {
        if (drivetrain) drivetrain->throttle = 0;
        for (auto* ref : {&axisCarController, &mouseCarcontroller, &mobileCarController})
            if (CarController* c = ref->get()) {
                c->throttle = 0;
                c->SetEnabled(false);
            }
        controller = Controller::external;
        return;
    }
    Controller kind;
    const char* type;
    engine::Ref<CarController>* slot;
    if (name == "axis") {
        kind = Controller::axis, type = kAxisType, slot = &axisCarController;
    } else if (name == "mouse") {
        kind = Controller::mouse, type = kMouseType, slot = &mouseCarcontroller;
    } else if (name == "mobile") {
        kind = Controller::mobile, type = kMobileType, slot = &mobileCarController;
    } else {
        return;
    }
    CarController* chosen = FindController(type);
    if (!chosen && engine::ComponentRegistry::Instance().Find(type))
        chosen = dynamic_cast<CarController*>(gameObject().AddComponentByName(type));
    if (!chosen) {
        // This build has no controller of that kind: the car keeps the one it has.
        engine::Log::Debug("Veltrano: no ", type, " for ", gameObject().name());
        return;
    }
    *slot = chosen;
    // The others go off before the chosen one goes on, so no two of them are left feeding the car.
    for (auto* other : {&axisCarController, &mouseCarcontroller, &mobileCarController})
        if (other != slot && other->get()) other->get()->SetEnabled(false);
    chosen->SetEnabled(true);
    if (kind == Controller::mouse) chosen->smoothInput = false;
    carController = chosen;
    if (drivetrain) drivetrain->carController = chosen;
    controller = kind;
}

void CarDynamics::SetCenterOfMass() {
    if (!centerOfMass) {
        engine::Log::Error("Veltrano: centre of mass marker \"COG\" missing (", gameObject().name(), ")");
        return;
    }
    // The marker is the source for the body and the stored coordinates. FixedUpdate also copies a
    // moved marker to the body, but that copy does not touch zlocalPosition, which
    // LoadSplitAndBalance reads.
    const engine::Vec3 p = centerOfMass->localPosition();
    if (body) body->SetCenterOfMass(p);
    deltaCenterOfMass = originalCenterOfMass - p;
    xlocalPosition = p.x;
    ylocalPosition = p.y;
    zlocalPosition = p.z;
}

void CarDynamics::SetCenterOfMass(const engine::Vec3& COGPosition) {
    if (centerOfMass) centerOfMass->SetLocalPosition(COGPosition);
    SetCenterOfMass();
}

void CarDynamics::SetWheelsParams() {
    if (!axles) return;
    const int axlesNumber = int(axles->otherAxles.size()) + 2;
    auto push = [&](Axle& axle, bool front) {
        for (auto& ref : axle.wheels) {
            Wheel* w = ref.get();
            if (!w) continue;
            // A wheel that is not the axle's rightWheel is treated as a left one. Camber is
            // mirrored: -2 on the axle gives -2 on the left and 2 on the right.
            const bool rightHand = axle.rightWheel.get() == w;
            w->forwardGripFactor = axle.forwardGripFactor;
            w->sidewaysGripFactor = axle.sidewaysGripFactor;
            w->suspensionTravel = axle.suspensionTravel;
            w->suspensionRate = axle.suspensionRate;
            w->bumpRate = axle.bumpRate;
            w->reboundRate = axle.reboundRate;
            w->fastBumpFactor = axle.fastBumpFactor;
            w->fastReboundFactor = axle.fastReboundFactor;
            w->pressure = axle.tiresPressure;
            w->optimalPressure = axle.optimalTiresPressure;
            w->SetTireStiffness();
            // Rear and extra axles steer the other way.
            w->maxSteeringAngle = front ? axle.maxSteeringAngle : -axle.maxSteeringAngle;
            w->axleWheelsLength = int(axle.wheels.size());
            w->axlesNumber = axlesNumber;
            w->camber = rightHand ? -axle.camber : axle.camber;
            w->deltaCamber = rightHand ? -axle.deltaCamber : axle.deltaCamber;
        }
    };
    push(axles->frontAxle, true);
    push(axles->rearAxle, false);
    for (auto& a : axles->otherAxles) push(a, false);
}

void CarDynamics::SetBrakes() {
    if (!axles) return;
    frontRearBrakeBalance = engine::mathf::Clamp01(frontRearBrakeBalance);
    frontRearHandBrakeBalance = engine::mathf::Clamp01(frontRearHandBrakeBalance);
    for (auto& w : axles->frontAxle.wheels)
        if (w) {
            // At 0.5 both axles brake with their full torque; away from it one axle only loses. A
            // balance of 0.7 keeps the front at 2 * 0.5 = 1 and cuts the rear to 2 * 0.3 = 0.6.
            w->brakeFrictionTorque = axles->frontAxle.brakeFrictionTorque * 2.f * std::min(frontRearBrakeBalance, 0.5f);
            w->handbrakeFrictionTorque =
                axles->frontAxle.handbrakeFrictionTorque * 2.f * std::min(frontRearHandBrakeBalance, 0.5f);
        }
    for (auto& w : axles->rearAxle.wheels)
        if (w) {
            w->brakeFrictionTorque =
                axles->rearAxle.brakeFrictionTorque * 2.f * std::min(1.f - frontRearBrakeBalance, 0.5f);
            w->handbrakeFrictionTorque =
                axles->rearAxle.handbrakeFrictionTorque * 2.f * std::min(1.f - frontRearHandBrakeBalance, 0.5f);
        }
    for (auto& a : axles->otherAxles)
        for (auto& w : a.wheels)
            if (w) {
                // The balances act on front and rear only; extra axles take their full torque.
                w->brakeFrictionTorque = a.brakeFrictionTorque;
                w->handbrakeFrictionTorque = a.handbrakeFrictionTorque;
            }
}

void CarDynamics::LoadTiresData(Wheel& w, const std::string& tiresName) {
    TireParameters::Set set;
    // When the name is not found the wheel keeps its a, b and c, and the ideal slip is still
    // worked out from them. A set without c leaves the wheel's own c in place.
    tiresFound = TireParameters::Find(tiresName, set);
    if (tiresFound) {
        w.a = *set.a;
        w.b = *set.b;
        if (set.c) w.c = *set.c;
    }
    w.CalculateIdealSlipRatioIdealSlipAngle(20);
}

void CarDynamics::LoadAxleTires(Axle& axle, const char* axleName) {
    const std::string name = TiresName(axle.tires);
    for (auto& w : axle.wheels)
        if (w) LoadTiresData(*w, name);
    if (!tiresFound)
        engine::Log::Warning("Veltrano: Tires \"", name, "\" not found. Using standard tires data on ", axleName, " (",
                             gameObject().name(), ")");
}

// The front axle's message also names the rear axle: the game has always said so.
void CarDynamics::SetFrontTires() {
    if (axles) LoadAxleTires(axles->frontAxle, "rear axle");
}

void CarDynamics::SetRearTires() {
    if (axles) LoadAxleTires(axles->rearAxle, "rear axle");
}

void CarDynamics::SetOtherTires() {
    if (!axles) return;
    for (auto& a : axles->otherAxles) LoadAxleTires(a, "other axle");
}

void CarDynamics::SetTiresType() {
    SetFrontTires();
    // The rear axle is loaded 0.2 s after the others; until then its wheels run on the data they
    // had.
    Invoke("SetRearTires", 0.2f, [this] { SetRearTires(); });
    SetOtherTires();
}

void CarDynamics::AntiRoll() {
    auto roll = [&](Axle& axle) {
        Wheel* l = axle.leftWheel.get();
        Wheel* r = axle.rightWheel.get();
        if (!l || !r) return;
        // The forces are equal and opposite, so the bar adds nothing to the axle's total:
        // compressions of 0.6 and 0.5 at rate 1000 give 100 and -100. antiRollBarForce ends as the
        // value of the last axle that has both wheels.
        const float F = (l->compression - r->compression) * axle.antiRollBarRate;
        l->antiRollBarForce = F;
        r->antiRollBarForce = -F;
        antiRollBarForce = F;
    };
    roll(axles->frontAxle);
    roll(axles->rearAxle);
    for (auto& a : axles->otherAxles) roll(a);
}

void CarDynamics::LoadSplitAndBalance() {
    auto meanLoad = [](const Axle& axle) {
        float sum = 0;
        int n = 0;
        for (auto& w : axle.wheels)
            if (w) {
                sum += w->normalForce;
                ++n;
            }
        return n ? sum / float(n) : 0.f;
    };
    normalForceF = meanLoad(axles->frontAxle);
    normalForceR = meanLoad(axles->rearAxle);
    // With no load on either axle, as in a jump, the last split stays. Loads of 3200 and 4100 give
    // 0.4384, stored as 0.44.
    if (normalForceF + normalForceR != 0)
        frontRearWeightRepartition = RoundTo(normalForceF / (normalForceF + normalForceR), 2);

    // A quarter of the weight, positive because downward gravity.y is negative: 1200 kg at -9.81
    // gives 2943. With zlocalPosition at 0.1 the front then gets 3237.3 and the rear 2648.7.
    const float q = (body ? body->mass() : 0.f) * world_->gravity().y * -0.25f;  // world_ is set in Awake
    frontnforce = q * (zlocalPosition + 1.f);
    backnforce = q * (1.f - zlocalPosition);
    // factor1 is the measured front-to-rear ratio, factor2 the one expected from the centre of
    // mass; on a zero divisor either keeps its last value.
    if (normalForceR != 0) factor1 = normalForceF / normalForceR;
    if (backnforce != 0) factor2 = frontnforce / backnforce;
    // Draws the expected ratio a quarter of the way to 1: 1.2 becomes 1.15.
    factor3 = factor2 + (1.f - factor2) * 0.25f;
    deltaFactor = std::fabs(factor1 - factor3);
    // Falls as the measured ratio strays from factor3 either way: with factor3 at 1.15, ratios of
    // 0.85 and 1.45 both give 0.85.
    factor = engine::mathf::Clamp(factor3 - deltaFactor, 0.25f, 1.f);
}

void CarDynamics::FixedUpdate() {
    if (!drivetrain) return;
    // The centre of mass follows its marker.
    if (centerOfMass && body) body->SetCenterOfMass(centerOfMass->localPosition());
    // The rate scale of this step and the forward speed.
    RefreshStepScalars();
    // Sliding sideways adds nothing, and reversing counts as positive.
    if (body) velo = std::fabs(glm::dot(body->velocity(), transform().forward()));
    if (!axles) return;
    // Anti-roll.
    AntiRoll();
    // Load split and balance factor.
    LoadSplitAndBalance();
    // Force feedback: the mean aligning moment of the steered wheels.
    forceFeedback = 0;
    if (enableForceFeedback) {
        // Wheels that cannot steer are left out, so they do not thin the mean; with none steered
        // the result stays 0.
        float sum = 0;
        int n = 0;
        for (auto& w : axles->allWheels)
            if (w && w->maxSteeringAngle != 0) {
                sum += w->Mz;
                ++n;
            }
        if (n) forceFeedback = sum / float(n);
    }
}

float CarDynamics::GetCentrifugalAccel() const {
    if (!axles || !body || body->mass() <= 0) return 0;
    float sum = 0;
    for (auto& w : axles->allWheels)
        if (w) sum += w->Fy;
    // The mean lateral force per wheel over the mass, sign kept: four wheels at 3000 on 1200 kg
    // give 2.5.
    return sum * invAllWheelsLength / body->mass();
}

float CarDynamics::SlipVelo() const {
    if (!axles || axles->allWheels.empty()) return 0;
    float sum = 0;
    for (auto& w : axles->allWheels)
        if (w) sum += w->slipVelo;
    // An empty wheel slot adds no slip but still counts in the divisor.
    return sum / float(axles->allWheels.size());
}

// True as soon as one wheel touches the ground; false when none does or there are no axles.
bool CarDynamics::AllWheelsOnGround() const {
    if (!axles) return false;
    for (auto& w : axles->allWheels)
        if (w && w->onGroundDown) return true;
    return false;
}

float CarDynamics::RoundTo(float value, int digits) {
    // 0.125 to two digits scales to 12.5 and gives 0.12, while 0.375 scales to 37.5 and gives
    // 0.38.
    const double scale = std::pow(10.0, digits);
    // Round half to even (the default rounding mode).
    return float(std::nearbyint(double(value) * scale) / scale);
}
