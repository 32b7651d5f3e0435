/*
 * Builds the car and the ground that driving tests run on, from fixed figures, so that results can
 * be compared between tests. Spawn() assembles the car while it is inactive, activates it, then
 * hands control to the scripted driver and returns pointers to the parts. From then on a test
 * writes pedals and gear requests into that driver, GetInput() passes them on, and the small
 * readers of Car report the motion. MakeGround() and RestPosition() must use the same tilt, or the
 * car starts above or inside the slope.
 */
#include "ReferenceCar.h"

#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/AerodynamicResistance.h"
#include "game/driving/Arcader.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/CarStepOrder.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/PhysicMaterials.h"
#include "game/driving/Wheel.h"

// Registers the driver under the step order for controllers, so that it takes a controller's place
// in the car's step.
ENGINE_REGISTER_COMPONENT_ORDER(ScriptedController, carstep::Controller);

void ScriptedController::GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                                  float& clutchInput, bool& startEngineInput, int& targetGear) {
    throttleInput = in.throttle;
    brakeInput = in.brake;
    steerInput = in.steer;
    handbrakeInput = in.handbrake;
    clutchInput = in.clutch;
    startEngineInput = in.startEngine;
    // A requested gear is asked for until the gearbox is in it.
    if (gearRequest >= 0 && drivetrain && drivetrain->gear == gearRequest) gearRequest = -1;
    // The caller's target gear is left alone unless a request is open. With a request for 3 and
    // the gearbox in 2, the target becomes 3; once the gearbox is in 3, the request falls back to
    // -1 and the target is no longer written.
    if (gearRequest >= 0) targetGear = gearRequest;
}

namespace refcar {

namespace {
engine::SceneObject* Child(engine::SceneObject& parent, const std::string& name, const engine::Vec3& local) {
    engine::SceneObject* o = engine::CreateObject(name);
    o->transform().SetParent(&parent.transform(), false);
    // Set after parenting, so the position counts from the parent and follows wherever the car is
    // placed.
    o->transform().SetLocalPosition(local);
    return o;
}
} // namespace

// The index runs from 0 to 3: the first two are the front axle, and even numbers are on the left,
// so 2 is rear left.
Wheel* Car::wheel(int i) const {
    Axle& a = i < 2 ? axles->frontAxle : axles->rearAxle;
    return (i % 2 == 0 ? a.leftWheel : a.rightWheel).get();
}

// Length of the whole velocity, so sliding sideways and falling count too; forwardSpeed() keeps
// only the part along the nose and is negative in reverse.
float Car::speed() const { return glm::length(body->velocity()); }
float Car::forwardSpeed() const { return glm::dot(body->velocity(), object->transform().forward()); }
engine::Vec3 Car::position() const { return object->transform().position(); }
float Car::yawDegrees() const {
    const engine::Vec3 f = object->transform().forward();
    // 0 faces +z and 90 faces +x. The result jumps between 180 and -180 when the car faces -z, so
    // differences across that point need care.
    return std::atan2(f.x, f.z) * 57.29578f;
}

Car Spawn(const engine::Vec3& position, const engine::Quat& rotation) {
    engine::SceneObject* root = engine::CreateObject("RefCar");
    // Built inactive, so that every part is created in the car's own order on activation.
    root->SetActive(false);
    root->transform().SetPositionAndRotation(position, rotation);

    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(kMass);

    // The box is centred 0.2 m above the origin and is 0.9 m high, so its underside is 0.25 m
    // below the origin, about 0.24 m clear of the ground at ride height.
    engine::SceneObject* collider = Child(*root, "Collider", kBodyCenter);
    collider->SetLayer(31);
    collider->SetTag("Car");
    collider->AddComponent<engine::BoxCollider>()->SetSize(kBodySize);

    Child(*root, "COG", kCog);

    struct WheelPlace {
        const char* name;
        float x, z;
    };
    // This order is shared with the axle links below and with Car::wheel(); change one and the
    // others must follow.
    const WheelPlace places[] = {{"FL", -kHalfTrack, kFrontAxleZ},
                                 {"FR", kHalfTrack, kFrontAxleZ},
                                 {"RL", -kHalfTrack, kRearAxleZ},
                                 {"RR", kHalfTrack, kRearAxleZ}};
    Wheel* wheels[4];
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* w = Child(*root, places[i].name, {places[i].x, kWheelY, places[i].z});
        wheels[i] = w->AddComponent<Wheel>();
        wheels[i]->radius = kWheelRadius;
        wheels[i]->width = 0.22f;
    }

    auto* axles = root->AddComponent<Axles>();
    // Both axles get the same springs, dampers and anti-roll bars; steering, brakes and tyres are
    // set apart further down.
    for (Axle* a : {&axles->frontAxle, &axles->rearAxle}) {
        a->suspensionTravel = 0.2f;
        a->suspensionRate = 35000;
        a->bumpRate = 4000;
        a->reboundRate = 4000;
        a->antiRollBarRate = 10000;
    }
    axles->frontAxle.leftWheel = wheels[0];
    axles->frontAxle.rightWheel = wheels[1];
    axles->rearAxle.leftWheel = wheels[2];
    axles->rearAxle.rightWheel = wheels[3];
    axles->frontAxle.maxSteeringAngle = 33;
    axles->frontAxle.brakeFrictionTorque = 3000;
    axles->rearAxle.brakeFrictionTorque = 1500;
    axles->rearAxle.handbrakeFrictionTorque = 3000;
    axles->frontAxle.tires = CarDynamics::Tires::sport_front;
    axles->rearAxle.tires = CarDynamics::Tires::sport_rear;

    root->AddComponent<PhysicMaterials>();
    auto* dynamics = root->AddComponent<CarDynamics>();
    auto* drivetrain = root->AddComponent<Drivetrain>();
    drivetrain->transmission = Drivetrain::Transmissions::AWD;
    auto* drag = root->AddComponent<AerodynamicResistance>();
    auto* arcader = root->AddComponent<Arcader>();
    auto* driver = root->AddComponent<ScriptedController>();

    // Comes after the wheels are linked to their axles and every component is added, so start-up
    // code finds a complete car.
    root->SetActive(true);
    // The scripted driver takes the wheel: every controller of the game's kinds is
    // switched off and this one is the active one.
    dynamics->SetController("external");
    // The dynamics and the drivetrain each hold their own pointer to the controller, so both have
    // to be set to the scripted driver.
    dynamics->carController = driver;
    drivetrain->carController = driver;

    // Only pointers are handed out: copying a Car gives a second handle on the same car, and none
    // of them may be used after the object is gone.
    Car car;
    car.object = root;
    car.dynamics = dynamics;
    car.drivetrain = drivetrain;
    car.axles = axles;
    car.body = rb;
    car.drag = drag;
    car.arcader = arcader;
    car.driver = driver;
    return car;
}

engine::SceneObject* MakeGround(const std::string& material, float pitchDegrees, float rollDegrees) {
    // A flat static triangle mesh of 100 m squares (ray casts against one huge box
    // lose precision).
    constexpr int kQuads = 40;
    constexpr float kSide = 4000.f;
    std::vector<engine::Vec3> vertices;
    std::vector<int> triangles;
    // 41 by 41 points, row by row along x, from -2000 to 2000 m, so the middle point lies exactly
    // at the origin.
    for (int j = 0; j <= kQuads; ++j)
        for (int i = 0; i <= kQuads; ++i)
            vertices.push_back({-kSide / 2 + i * kSide / kQuads, 0, -kSide / 2 + j * kSide / kQuads});
    for (int j = 0; j < kQuads; ++j)
        for (int i = 0; i < kQuads; ++i) {
            // Corners of one square; the first has a = 0, b = 1, c = 41, d = 42. Both triangles,
            // 0-41-1 and 1-41-42, wind the same way, so the whole surface faces up.
            const int a = j * (kQuads + 1) + i, b = a + 1, c = a + kQuads + 1, d = c + 1;
            triangles.insert(triangles.end(), {a, c, b, b, c, d});
        }
    engine::SceneObject* ground = engine::CreateObject("Ground");
    // The turn is about the origin, which therefore stays on the surface. The pitch is negated
    // because a positive turn about x would lower the +z side.
    ground->transform().SetRotation(engine::QuatFromEuler({-pitchDegrees, 0, rollDegrees}));
    auto* mesh = ground->AddComponent<engine::MeshCollider>();
    mesh->SetMesh(std::move(vertices), std::move(triangles));
    mesh->SetMaterial(material);
    return ground;
}

engine::Vec3 RestPosition(float pitchDegrees, float rollDegrees) {
    const engine::Quat q = engine::QuatFromEuler({-pitchDegrees, 0, rollDegrees});
    // The ride height is measured along the ground's normal, not straight up: at 10 degrees of
    // pitch the origin rests at about y 0.483 and z -0.085.
    return q * engine::Vec3(0, kRideHeight, 0);
}

} // namespace refcar
