// Every car of the shop order spawns as the player's car, drives 10 s under full
// throttle and stops under braking, with no non-finite value in its body,
// engine or wheels at any physics step.
#include <gtest/gtest.h>

#include <cmath>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/MainController.h"
#include "game/driving/Axles.h"
#include "game/driving/Wheel.h"

namespace {

class ShopCarDrives : public ::testing::TestWithParam<int> {};

// Every value of the car that a fault in the model would turn non-finite.
std::string NonFinite(engine::SceneObject& car) {
    auto& body = *car.GetComponent<engine::Rigidbody>();
    auto& d = *car.GetComponent<Drivetrain>();
    if (!assembly::Finite(car.transform().position())) return "position";
    const engine::Quat q = car.transform().rotation();
    if (!std::isfinite(q.w) || !std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return "rotation";
    if (!assembly::Finite(body.velocity())) return "velocity";
    if (!assembly::Finite(body.angularVelocity())) return "angular velocity";
    for (float v : {d.rpm, d.engineAngularVelo, d.torque, d.differentialSpeed, d.clutchPosition})
        if (!std::isfinite(v)) return "drivetrain";
    for (const auto& w : car.GetComponent<Axles>()->allWheels)
        for (float v : {w->angularVelocity, w->compression, w->normalForce, w->Fx, w->Fy, w->slipRatio, w->slipAngle})
            if (!std::isfinite(v)) return "wheel " + w->gameObject().name();
    return "";
}

} // namespace

TEST_P(ShopCarDrives, SpawnsDrivesAndStops) {
    const int id = GetParam();
    testsupport::TestEngine eng(0.02f);  // one physics step per frame
    assembly::EnterScene({.buildIndex = 13, .freeDrive = true});
    assembly::MakeGround();
    assembly::WithDriver(id);
    const engine::Vec3 start{0, 1.2f, 0};
    PlayerDatas::LoadCarFromResource(id, start);
    ASSERT_TRUE(V::car);
    engine::SceneObject& car = *V::car;
    TestDriver* driver = assembly::TakeWheel(car);
    ASSERT_TRUE(driver);
    auto& body = *car.GetComponent<engine::Rigidbody>();
    auto run = [&](float seconds, const std::function<void()>& each) {
        for (int step = 0; step < int(seconds / 0.02f); ++step) {
            eng->Step(1);
            const std::string bad = NonFinite(car);
            ASSERT_EQ(bad, "") << "non-finite " << bad << " at t = " << engine::Time::time();
            each();
        }
    };
    // Settles on its wheels.
    run(1.5f, [] {});
    EXPECT_LT(glm::length(body.velocity()), 0.5f);
    const engine::Vec3 settled = car.transform().position();
    EXPECT_GT(settled.y, 0.1f);  // on its wheels, not its belly

    driver->throttlePedal = 1;
    run(10, [] {});
    const float speed = glm::length(body.velocity());
    const float forward = glm::dot(car.transform().position() - settled, car.transform().forward());
    EXPECT_GT(speed, 10) << "speed after 10 s";
    EXPECT_GT(forward, 50) << "metres driven";
    EXPECT_GT(car.transform().up().y, 0.9f) << "still on its wheels";

    driver->throttlePedal = 0;
    driver->brakePedal = 1;
    float slowest = speed;
    run(12, [&] { slowest = std::min(slowest, glm::length(body.velocity())); });
    EXPECT_LT(slowest, 0.5f) << "never stopped under braking";
}

INSTANTIATE_TEST_SUITE_P(ShopOrder, ShopCarDrives, ::testing::ValuesIn(MainController::ShopCarOrder()),
                         [](const auto& info) { return "car" + std::to_string(info.param); });
