#pragma once
// A fresh engine stepping one physics step (0.02 s) per frame, a ground and the
// reference car on it, with helpers to drive for a while.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ReferenceCar.h"
#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/Arcader.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"

namespace drivingtest {

constexpr float kStep = 0.02f;
constexpr float k100Kmh = 100.f / 3.6f;

class DrivingTest : public ::testing::Test {
public:
    testsupport::TestEngine eng{kStep};
    refcar::Car car;

    // A ground of `material` tilted by pitch (nose up) and roll, and the car resting on it.
    void Place(const std::string& material = "track", float pitchDegrees = 0, float rollDegrees = 0) {
        refcar::MakeGround(material, pitchDegrees, rollDegrees);
        car = refcar::Spawn(refcar::RestPosition(pitchDegrees, rollDegrees),
                            engine::QuatFromEuler({-pitchDegrees, 0, rollDegrees}));
    }
    // Lets the car settle on its springs with the engine idling.
    void Settle(float seconds = 1.5f) { Run(seconds); }
    void Run(float seconds) { eng->Step(int(std::lround(seconds / kStep))); }
    // Steps until `done` holds; false when `maxSeconds` pass first. `elapsed` gets the time taken.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds, float* elapsed = nullptr) {
        const int steps = int(std::lround(maxSeconds / kStep));
        for (int i = 1; i <= steps; ++i) {
            eng->Step(1);
            if (done()) {
                if (elapsed) *elapsed = i * kStep;
                return true;
            }
        }
        return false;
    }
    // Full throttle from where the car stands until it reaches `speed` m/s; the time taken.
    float AccelerateTo(float speed, float maxSeconds = 40) {
        car.driver->in = {};
        car.driver->in.throttle = 1;
        float t = -1;
        EXPECT_TRUE(RunUntil([&] { return car.speed() >= speed; }, maxSeconds, &t)) << "never reached " << speed;
        return t;
    }
    Drivetrain& dr() { return *car.drivetrain; }
};

// Signed difference b - a of two yaw angles in degrees, in (-180, 180].
inline float YawDelta(float a, float b) {
    float d = std::fmod(b - a + 540.f, 360.f) - 180.f;
    return d;
}

} // namespace drivingtest
