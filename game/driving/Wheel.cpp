// The wheel's set-up and its physics step: ground contact, suspension, tyre forces
// and spin.
#include "game/driving/Wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/CarStepOrder.h"
#include "game/core/MainController.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/PhysicMaterials.h"
#include "game/driving/Skidmarks.h"

ENGINE_REGISTER_COMPONENT_ORDER(Wheel, carstep::Wheel);

namespace {
constexpr float kRad2Deg = 57.2958f;

// A rotation's images of the unit axes. The quaternion-vector product
// v + 2 (w (q x v) + q x (q x v)) with only the terms that are not products with a
// zero of the axis: the same numbers in a third of the work (the compiler may not
// drop a product with zero itself, as it would be wrong for infinite values).
engine::Vec3 RightOf(const engine::Quat& q) {
    return {1.f + (q.y * -q.y - q.z * q.z) * 2.f, (q.z * q.w + q.y * q.x) * 2.f, (q.x * q.z - q.y * q.w) * 2.f};
}
engine::Vec3 UpOf(const engine::Quat& q) {
    return {(q.y * q.x - q.z * q.w) * 2.f, 1.f + (q.z * -q.z - q.x * q.x) * 2.f, (q.x * q.w + q.z * q.y) * 2.f};
}
engine::Vec3 ForwardOf(const engine::Quat& q) {
    return {(q.y * q.w + q.x * q.z) * 2.f, (q.z * q.y - q.x * q.w) * 2.f, 1.f + (q.x * -q.x - q.y * q.y) * 2.f};
}
} // namespace

void Wheel::Fields(engine::FieldVisitor& f) {
    f("wheelPos", wheelPos);
    f("model", model);
    f("modelTransform", modelTransform);
    f("caliperModel", caliperModel);
    f("caliperModelTransform", caliperModelTransform);
    f("offsetWheel", offsetWheel);
    f("skidSmoke", skidSmoke);
    f("radius", radius);
    f("rimRadius", rimRadius);
    f("width", width);
    f("mass", mass);
    f("rotationalInertia", rotationalInertia);
    f("suspensionTravel", suspensionTravel);
    f("suspensionRate", suspensionRate);
    f("bumpRate", bumpRate);
    f("reboundRate", reboundRate);
    f("fastBumpFactor", fastBumpFactor);
    f("fastReboundFactor", fastReboundFactor);
    f("pressure", pressure);
    f("optimalPressure", optimalPressure);
    f("tirePressureEnabled", tirePressureEnabled);
    f("tirePuncture", tirePuncture);
    f("brakeFrictionTorque", brakeFrictionTorque);
    f("handbrakeFrictionTorque", handbrakeFrictionTorque);
    f("wheelFrictionTorque", wheelFrictionTorque);
    f("rollingFrictionCoefficient", rollingFrictionCoefficient);
    f("staticFrictionCoefficient", staticFrictionCoefficient);
    f("gripMaterial", gripMaterial);
    f("forwardGripFactor", forwardGripFactor);
    f("sidewaysGripFactor", sidewaysGripFactor);
    f("maxSteeringAngle", maxSteeringAngle);
    f("camber", camber);
    f("OwnCarWheel", OwnCarWheel);
    f("use3dWheel", use3dWheel);
}

float Wheel::FixedTimeStepScalar() const {
    if (cardynamics) return cardynamics->fixedTimeStepScalar;
    const float step = engine::Time::inFixedTimeStep() ? engine::Time::deltaTime() : engine::Time::fixedDeltaTime();
    return step > 0 ? 0.02f / step : 1.f;
}

Drivetrain* Wheel::CurrentDrivetrain() const {
    if (Drivetrain* dr = drivetrain.get()) return dr;
    return V::car ? V::car->GetComponent<Drivetrain>() : nullptr;
}

float Wheel::InvFixedTimeStepScalar() const { return 1.f / FixedTimeStepScalar(); }

Wheel::Step Wheel::StepValues() const {
    // The body dynamics are looked up once: they give the scalar and the step reads them.
    CarDynamics* dynamics = cardynamics.get();
    const float scalar = dynamics ? dynamics->fixedTimeStepScalar : FixedTimeStepScalar();
    return {engine::Time::deltaTime(), 1.f / scalar, CurrentDrivetrain(), dynamics};
}

float Wheel::Gravity() const { return world_ ? world_->gravity().y : engine::Physics::gravity().y; }

// (Inline: the car's search and the step each work it out once per wheel, and
// without camber it is a handful of products.)
inline engine::Vec3 Wheel::UpAxis(const engine::Quat& rotation) const {
    const engine::Vec3 wheelUp = UpOf(rotation);
    if (camber == 0) return wheelUp;
    return engine::AngleAxis(-camber, forwardNormal) * wheelUp;
}

const Wheel::Pose& Wheel::WorldPose() const {
    const engine::Transform& t = OwnTransform();
    const uint64_t v = t.version();
    if (v != pose_.version) {
        pose_.version = v;
        pose_.position = t.position();
        pose_.rotation = t.rotation();
    }
    return pose_;
}

engine::RayQuery Wheel::SuspensionRayFrom(const engine::Vec3& position, const engine::Vec3& wheelUp) const {
    return {position, -wheelUp, suspensionTravel + radiusLoaded};
}

engine::RayQuery Wheel::SuspensionRay() const {
    const Pose& p = WorldPose();
    return SuspensionRayFrom(p.position, UpAxis(p.rotation));
}

void Wheel::SetGroundHit(const engine::RayQuery& ray, const std::optional<engine::RaycastHit>& hit) {
    groundHit_.step = world_ ? world_->stepCount() : -1;
    groundHit_.ray = ray;
    groundHit_.found = hit.has_value();
    if (hit) hitDown = *hit;
}

const engine::RaycastHit* Wheel::CastSuspensionRay(const engine::RayQuery& ray) {
    GroundHit& g = groundHit_;
    const int64_t step = world_ ? world_->stepCount() : -1;
    if (g.step != step && raySearch_) raySearch_->CastWheelRays();
    if (g.step == step && g.ray.origin == ray.origin && g.ray.direction == ray.direction &&
        g.ray.maxDistance == ray.maxDistance) [[likely]]
        return g.found ? &hitDown : nullptr;
    g.step = step;
    g.ray = ray;
    const std::optional<engine::RaycastHit> own =
        world_ ? world_->Raycast(ray.origin, ray.direction, ray.maxDistance, layerMask, engine::QueryTriggers::Ignore)
               : std::nullopt;
    g.found = own.has_value();
    if (own) hitDown = *own;
    return g.found ? &hitDown : nullptr;
}

void Wheel::Awake() {
    ownTransform_ = &transform();
    m_gripMaterial = gripMaterial;
    if (V::isMultiFree) OwnCarWheel = false;
}

void Wheel::Start() {
    // The car is the nearest parent with the rigid body.
    engine::SceneObject* car = nullptr;
    for (engine::Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<engine::Rigidbody>()) {
            car = &t->gameObject();
            break;
        }
    if (car) {
        physicMaterials = car->GetComponent<PhysicMaterials>();
        cardynamics = car->GetComponent<CarDynamics>();
        drivetrain = car->GetComponent<Drivetrain>();
        carDatas = car->GetComponent<CarDatas>();
        axles = car->GetComponent<Axles>();
        body = car->GetComponent<engine::Rigidbody>();
        mb = car->GetComponent<MobileCarController>();
    }
    particleLimit = 2500;
    if (V::mainController && V::mainController->sandSmoke) sandSmoke = V::mainController->sandSmoke;
    const float parentScale = transform().parent() ? transform().parent()->localScale().y : 1.f;
    const float ownScale = transform().localScale().y;
    scaleFactor_ = parentScale * ownScale != 0 ? 1.f / (parentScale * ownScale) : 1.f;
    layerMask = ~(1u << 31);
    radiusLoaded = radius;
    if (rimRadius == 0) rimRadius = 0.735f * radius;
    sidewallHeight = radius - rimRadius;
    mass = std::max(mass, 50.f * InvFixedTimeStepScalar());
    rotationalInertia = std::max(rotationalInertia, radius * radius * mass * 0.5f);
    if (engine::Transform* w = transform().Find("w")) {
        model = w;
    } else if (!model) {
        engine::SceneObject* w = engine::CreateObject("w");
        w->transform().SetParent(&transform(), false);
        model = &w->transform();
    }
    up = camber != 0 ? engine::AngleAxis(-camber, transform().forward()) * transform().up() : transform().up();
    // The suspension starts extended, as in the air.
    springLength = suspensionTravel;
    SetTireStiffness();
    world_ = &engine::PhysicsWorld::Current();
}

float Wheel::CalcWheelImpulse(float tfti, float rti, float tri, float w) {
    return -(engine::mathf::Clamp(tri * w, -tfti, tfti) + rti);
}

engine::Vec3 Wheel::RoadForce(float N, const engine::Vec3& n) {
    return RoadForce(N, n, WorldPose().rotation * engine::vec::Right, StepValues());
}

engine::Vec3 Wheel::RoadForce(float N, const engine::Vec3& n, engine::Vec3 wheelRight, const Step& s) {
    const float dt = s.dt;
    // A remote online copy is moved by the network, not by its tyres.
    if (Drivetrain* dr = s.drivetrain; dr && dr->onLineCar) [[unlikely]] {
        Fx = Fy = Mz = 0;
        longForce = latForce = totalForce = engine::vec::Zero;
        roadTorqueImpulse = wheelImpulse = 0;
        return totalForce;
    }
    // The surface under the wheel.
    isSkidSmoke = true;
    sandsmoke = false;
    if (PhysicMaterials* pm = physicMaterials.get()) {
        const std::string& surface = hitDown.materialName();  // "" without a collider
        physicMaterial = surface;
        auto row = [&](float grip, float rolling, float stat) {
            gripMaterial = grip;
            rollingFrictionCoefficient = rolling;
            staticFrictionCoefficient = stat;
        };
        if (surface.empty() || surface == pm->track) {
            row(pm->trackGrip, pm->trackRollingFriction, pm->trackStaticFriction);
        } else if (surface == pm->grass || surface == pm->sand || surface == pm->offRoad) {
            if (surface == pm->grass) row(pm->grassGrip, pm->grassRollingFriction, pm->grassStaticFriction);
            else if (surface == pm->sand) row(pm->sandGrip, pm->sandRollingFriction, pm->sandStaticFriction);
            else row(pm->offRoadGrip, pm->offRoadRollingFriction, pm->offRoadStaticFriction);
            isSkidSmoke = false;
            sandsmoke = true;
        }
    }
    if (carDatas && carDatas->Towing) isSkidSmoke = false;
    // Geometry of the steered wheel on the ground.
    const float steerAngle = maxSteeringAngle * steering;
    localRotation = steerAngle != 0 ? engine::AngleAxis(steerAngle, up) : engine::Quat(1, 0, 0, 0);
    right = steerAngle != 0 ? localRotation * wheelRight : wheelRight;
    const float inclination_sin = glm::dot(right, n);
    rightNormal = right - n * inclination_sin;
    forwardNormal = glm::cross(rightNormal, n);
    inclination = engine::mathf::Clamp(
        -(std::asin(engine::mathf::Clamp(inclination_sin, -1.f, 1.f)) * kRad2Deg + camber), -15.f, 15.f);
    // The contact point's speed along and across the wheel.
    wheelRoadVelo = glm::dot(wheelVelo, forwardNormal);
    wheelRoadVeloLat = glm::dot(wheelVelo, rightNormal);
    // Tyre forces along and across the wheel.
    CalcForces(N, s);
    longForce = forwardNormal * Fx;
    latForce = rightNormal * Fy;
    totalForce = longForce + latForce;
    // What the wheel hands to the drivetrain.
    roadTorqueImpulse = Fx * radiusLoaded * dt;
    wheelImpulse = 0;
    if (Drivetrain* dr = s.drivetrain; dr && dr->clutch && dr->clutch->GetClutchPosition() != 0 && dr->ratio != 0)
        wheelImpulse = CalcWheelImpulse(totalFrictionTorqueImpulse, roadTorqueImpulse, totalRotationalInertia,
                                        angularVelocity);
    return totalForce;
}

void Wheel::SpinWithFriction() {
    if (totalRotationalInertia > 0) angularVelocity += (lockingTorqueImpulse - roadTorqueImpulse) / totalRotationalInertia;
    if (std::fabs(angularVelocity) < frictionAngularDelta) angularVelocity = 0;
    else angularVelocity -= frictionAngularDelta * (angularVelocity > 0 ? 1.f : -1.f);
}

void Wheel::InAir(float dt) {
    onGroundDown = false;
    normalForce = 0;
    compression = 0;
    overTravel = 0;
    springForce = 0;
    suspensionForce = 0;
    bumpStopForce = 0;
    tireForce = 0;
    normalVelocity = 0;
    deltaVelocity = 0;
    lastNormalVelocity_ = 0;
    roadTorqueImpulse = 0;
    wheelImpulse = 0;
    wheelRoadVelo = 0;
    wheelRoadVeloLat = 0;
    absRoadVelo = 0;
    Fx = Fy = Mz = 0;
    longForce = latForce = totalForce = roadForce = engine::Vec3(0);
    slipRatio = slipAngle = longitudinalSlip = lateralSlip = 0;
    differentialSlipRatio = tanSlipAngle = 0;
    slipVelo = slipVeloSmoke = longitunalSlipVelo = lateralSlipVelo = 0;
    springLength = suspensionTravel;
    radiusLoaded = radius;
    lastSkid = -1;
    lastSkid2 = -1;
    rimScraping = false;
    SpinWithFriction();
}

void Wheel::FixedUpdate() {
    // A wheel without a drivetrain borrows the player's.
    const Step s = StepValues();
    const float dt = s.dt;
    if (!s.drivetrain || !body) [[unlikely]] return;
    const bool towed = carDatas && carDatas->Towing;
    engine::Rigidbody& rb = *body;
    const engine::Transform& t = OwnTransform();
    // The wheel's pose and the body's motion, read once for the whole step.
    const Pose& pose = WorldPose();
    const engine::Quat rotation = pose.rotation;
    const engine::Vec3 pos = pose.position;
    const engine::Vec3 wheelRight = RightOf(rotation);
    const engine::Vec3 bodyVelocity = rb.velocity();
    velo = glm::length(bodyVelocity) * 3.6f;
    up = UpAxis(rotation);

    // Motion and friction of this step.
    wheelVelo = rb.GetPointVelocity(pos);
    rollingResistanceTorque = normalForce * rollingFrictionCoefficient * radiusLoaded;
    if (s.dynamics) dampAbsRoadVelo = s.dynamics->dampAbsRoadVelo;
    totalRotationalInertia = rotationalInertia + drivetrainInertia;
    totalFrictionTorque = wheelFrictionTorque + rollingResistanceTorque + 2.f * brakeFrictionTorque * brake +
                          2.f * handbrakeFrictionTorque * handbrake;
    totalFrictionTorqueImpulse = totalFrictionTorque * dt;
    frictionAngularDelta = totalRotationalInertia > 0 ? totalFrictionTorque * dt / totalRotationalInertia : 0.f;

    // Peak-slip values from the wheel's own coefficients until the car loads its
    // tyre kind (the rear tyres load 0.2 s after the start): without them every
    // slip would be divided by zero.
    if (slipRatio_hat.empty()) [[unlikely]] CalculateIdealSlipRatioIdealSlipAngle(20);

    // The ray along the suspension.
    const engine::RaycastHit* hit = CastSuspensionRay(SuspensionRayFrom(pos, up));
    // In the air: the wheel spins free and slows by its friction.
    if (!hit) [[unlikely]] {
        InAir(dt);
        if (towed) angularVelocity = 0;
        return;
    }
    // On the ground.
    onGroundDown = true;
    groundNormal = hit->normal;
    cos = glm::dot(groundNormal, up);
    normalVelocity = -(cos >= 0.99f ? glm::dot(wheelVelo, groundNormal) * cos : glm::dot(wheelVelo, up));
    deltaVelocity = normalVelocity - lastNormalVelocity_;
    accel = dt > 0 ? deltaVelocity / dt : 0.f;
    nextVelocity = normalVelocity + accel * dt;
    lastNormalVelocity_ = normalVelocity;
    // Tyre pressure.
    if (tirePuncture) [[unlikely]] {
        gripPressure = 0.1f;
        radiusLoaded = radius - sidewallHeight;
        rimScraping = true;
    } else if (pressureModel()) {
        pressureFactor = optimalPressure != 0 ? std::max(pressure / optimalPressure, 0.5f) : 1.f;
        gripPressure = std::min(std::sqrt(pressureFactor), 1.f);
        rimScraping = false;
    }
    // Compression.
    if (!pressureModel()) {
        if (!tirePuncture) radiusLoaded = radius;  // a rigid tyre
        springLength = hitDown.distance - radiusLoaded;
    }
    compression = suspensionTravel - springLength;
    overTravel = compression - suspensionTravel;
    nextCompression = compression + nextVelocity * dt;
    compression = engine::mathf::Clamp(compression, 0.f, suspensionTravel);
    if (pressureModel()) TireForce();
    // Spring, damper and bump stop.
    SuspensionForce(compression, s);
    bumpStopForce = 0;
    if (overTravel >= 0 || nextCompression >= suspensionTravel) [[unlikely]] {
        bumpStopForce = std::max(BumpStopForce(overTravel) - suspensionForce, 0.f);
        if (!std::isfinite(bumpStopForce)) [[unlikely]] bumpStopForce = 0;
    }
    normalForce = suspensionForce + bumpStopForce;
    // Tyre forces.
    roadForce = RoadForce(normalForce, groundNormal, wheelRight, s);
    // Spin, with strong damping of each step's change at 50 Hz.
    oldAngularVelocity = angularVelocity;
    SpinWithFriction();
    angularVelocity += (angularVelocity - oldAngularVelocity) * -0.85f * engine::mathf::Clamp01(s.invScalar);
    if (towed) angularVelocity = 0;
    // Tyre deflection under side force tips the car.
    if (pressureModel() && lateralTireStiffness != 0) {
        lateralTireDeflection = Fy / lateralTireStiffness;
        if (std::fabs(lateralTireDeflection) > 0.0001f) {
            overTurningMoment = -lateralTireDeflection * normalForce;
            rb.AddTorque(forwardNormal * overTurningMoment);
            Mz += Fx * lateralTireDeflection;
        }
    }
    // Forces at the visual wheel's mount: where the model sits before the visual
    // suspension drop and offset (the place the vehicle model is tuned with).
    // (A visual wheel at the wheel's own origin acts there: no need to ask it.)
    // Unchanged since the frame placed it (its transform would have said so), the
    // visual wheel sits at its place: the mount is the wheel's origin.
    engine::Vec3 at = pos;
    if (visualMoved_) [[unlikely]] {
        engine::Transform* visual = model.get();
        const engine::Vec3 mount = visual ? visual->localPosition() - visualPlace_ : engine::vec::Zero;
        if (mount != engine::vec::Zero && visual->parent()) at = visual->parent()->TransformPoint(mount);
    }
    const engine::Vec3 suspension = groundNormal * suspensionForce;
    engine::Vec3 force = towed ? suspension : roadForce + suspension;
    // (The bump stop acts along up at the wheel; where the visual wheel is there too,
    // the forces go to the body together.)
    const engine::Vec3 bumpStop = up * bumpStopForce;
    if (at == pos) force += bumpStop;
    else if (bumpStopForce > 0) [[unlikely]] rb.AddForceAtPosition(bumpStop, pos);
    // Parking hold.
    force += ParkingHold(bodyVelocity, ForwardOf(rotation));
    rb.AddForceAtPosition(force, at);
    // Slip speeds.
    longitunalSlipVelo = std::fabs(wheelTireVelo - wheelRoadVelo);
    const bool alignedWithCar = t.parent() == &rb.transform() && t.localRotation() == engine::QuatIdentity();
    const engine::Vec3 carRight = alignedWithCar ? wheelRight : rb.transform().right();
    lateralSlipVelo = glm::dot(wheelVelo, carRight);
    slipVelo = std::sqrt(lateralSlipVelo * lateralSlipVelo + longitunalSlipVelo * longitunalSlipVelo);
    slipVeloSmoke = std::sqrt(longitunalSlipVelo * longitunalSlipVelo + 0.001f * std::fabs(lateralSlipVelo));
    if (skidmarks) CalcSkidmarks();
}
