#pragma once
// The reference car of the driving tests and benchmarks, the grounds it drives on,
// and a scripted driver.
//
// The car: a 1300 kg four-wheel-drive saloon, 4.4 x 1.8 m body box, wheelbase
// 2.65 m, track 1.56 m, 0.35 m wheels on sport tyres, the drivetrain's own engine and
// gearbox (210 hp at 5000 rpm, 360 N·m at 2500 rpm, five forward gears, automatic),
// 3000 N·m front brakes and rear handbrake, centre of gravity 0.1 m ahead of the
// middle of the wheelbase.
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"
#include "game/driving/CarController.h"

namespace engine {
class Rigidbody;
}
class CarDynamics;
class Drivetrain;
class Axles;
class Wheel;
class AerodynamicResistance;
class Arcader;

// A driver whose pedals, wheel and gear requests a test sets.
class ScriptedController : public CarController {
public:
    struct Pedals {
        float throttle = 0, brake = 0, steer = 0, handbrake = 0, clutch = 0;
        bool startEngine = false;
    } in;
    int gearRequest = -1;  // a gear index to ask for until the gearbox is in it, or -1

    void GetInput(float& throttleInput, float& brakeInput, float& steerInput, float& handbrakeInput,
                  float& clutchInput, bool& startEngineInput, int& targetGear) override;
};

namespace refcar {

// Figures of the reference car (car space: x right, y up, z forward; origin at the
// middle of the body box).
inline constexpr float kMass = 1300;
inline constexpr float kWheelRadius = 0.35f;
inline constexpr float kFrontAxleZ = 1.35f;
inline constexpr float kRearAxleZ = -1.30f;
inline constexpr float kHalfTrack = 0.78f;
inline constexpr float kWheelY = -0.05f;       // top of the suspension travel
inline const engine::Vec3 kCog{0, 0.0f, 0.1f};
inline const engine::Vec3 kBodySize{1.8f, 0.9f, 4.4f};
inline const engine::Vec3 kBodyCenter{0, 0.2f, 0};
inline constexpr float kRideHeight = 0.49f;    // origin above the ground at rest, about

struct Car {
    engine::SceneObject* object = nullptr;
    CarDynamics* dynamics = nullptr;
    Drivetrain* drivetrain = nullptr;
    Axles* axles = nullptr;
    engine::Rigidbody* body = nullptr;
    AerodynamicResistance* drag = nullptr;
    Arcader* arcader = nullptr;
    ScriptedController* driver = nullptr;
    Wheel* wheel(int i) const;  // 0 FL, 1 FR, 2 RL, 3 RR

    float speed() const;         // m/s
    float forwardSpeed() const;  // m/s, signed
    engine::Vec3 position() const;
    float yawDegrees() const;
};

// Builds the car at `position` (the origin; use GroundY() + kRideHeight on a flat
// ground) with the scripted driver as its active controller.
Car Spawn(const engine::Vec3& position, const engine::Quat& rotation = engine::Quat(1, 0, 0, 0));

// A 4 km square static ground whose top passes through the origin, of the given
// physic material, tilted by `pitchDegrees` about x (nose up for a car facing +z)
// and `rollDegrees` about z.
engine::SceneObject* MakeGround(const std::string& material = "track", float pitchDegrees = 0, float rollDegrees = 0);

// Where the car's origin rests on a ground tilted as MakeGround was, above the origin.
engine::Vec3 RestPosition(float pitchDegrees, float rollDegrees);

} // namespace refcar
