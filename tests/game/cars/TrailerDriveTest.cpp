// Trailers on the road: the big truck pulls its own trailer at full throttle for a
// minute, every trailer of the table rolls behind car 55 where a level hitches it,
// and the truck's gearbox tops out at 2.0 with every lower gear above it.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Instantiate.h"
#include "game/driving/Wheel.h"

namespace {

constexpr int kTruck = 70;

// The lowest point of the trailer's collider box in the world.
float LowestPoint(engine::SceneObject& trailer) {
    engine::SceneObject& c = trailer.transform().Find("Collider")->gameObject();
    auto* box = c.GetComponent<engine::BoxCollider>();
    float lowest = 1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 sign{corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f, corner & 4 ? 1.f : -1.f};
        lowest = std::min(lowest, c.transform().TransformPoint(box->center() + box->size() * 0.5f * sign).y);
    }
    return lowest;
}

int WheelsOnGround(engine::SceneObject& trailer) {
    int n = 0;
    for (Wheel* w : trailer.GetComponentsInChildren<Wheel>()) n += w->onGroundDown ? 1 : 0;
    return n;
}

// A level scene whose level keeps the truck's trailer (with a level controller) or
// spawns its own, the car spawned as the player's and settled.
TestDriver* SpawnInLevel(int carId, const engine::Vec3& at, bool levelController) {
    assembly::EnterScene({.buildIndex = 2, .level = true, .levelController = levelController, .withTrailer = true});
    assembly::MakeGround(4000);
    assembly::WithDriver(carId);
    PlayerDatas::LoadCarFromResource(carId, at);
    if (!V::car) return nullptr;
    TestDriver* driver = assembly::TakeWheel(*V::car);
    engine::Engine::Current().RunFor(1.5f);
    return driver;
}

} // namespace

TEST(TrailerDrive, TruckPullsItsTrailerAtFullThrottleForAMinute) {
    testsupport::TestEngine eng(0.02f);
    TestDriver* driver = SpawnInLevel(kTruck, {0, 1.2f, -3000}, true);
    ASSERT_TRUE(driver);
    engine::SceneObject& truck = *V::car;
    ASSERT_TRUE(V::Trailer);
    engine::SceneObject& trailer = *V::Trailer;
    auto& body = *truck.GetComponent<engine::Rigidbody>();
    const float hitchDistance = glm::distance(truck.transform().position(), trailer.transform().position());
    EXPECT_EQ(WheelsOnGround(trailer), 2);

    driver->throttlePedal = 1;
    float last = 0;
    for (int second = 1; second <= 60; ++second) {
        eng->RunFor(1.f);
        const float kmh = glm::length(body.velocity()) * 3.6f;
        SCOPED_TRACE("at " + std::to_string(second) + " s, " + std::to_string(kmh) + " km/h");
        // A gear change may cost a little speed; a stall or a drag costs much more.
        ASSERT_TRUE(second <= 2 || kmh > last - 3.f);
        ASSERT_GT(LowestPoint(trailer), 0.2f) << "the trailer drags on the ground";
        ASSERT_EQ(WheelsOnGround(trailer), 2);
        ASSERT_NEAR(glm::distance(truck.transform().position(), trailer.transform().position()), hitchDistance, 0.3f);
        ASSERT_GT(truck.transform().up().y, 0.95f);
        last = std::max(last, kmh);
    }
    EXPECT_GT(last, 120.f);
}

TEST(TrailerDrive, EveryTrailerRollsBehindCar55) {
    for (int number = 0; number < 3; ++number) {
        SCOPED_TRACE("trailer " + std::to_string(number));
        testsupport::TestEngine eng(0.02f);
        assembly::EnterScene({.buildIndex = 2, .level = true});
        assembly::MakeGround();
        assembly::WithDriver(55);
        // As a level sets up: the car spawned where it stands, its trailer 2 m
        // behind it and 1.2 m below its origin, turned as the car, and hitched.
        PlayerDatas::LoadCarFromResource(55, {0, 0.72f, 0});
        ASSERT_TRUE(V::car);
        engine::SceneObject& car = *V::car;
        TestDriver* driver = assembly::TakeWheel(car);
        auto* hitch = car.GetComponent<engine::CharacterJoint>();
        ASSERT_TRUE(driver && hitch);
        const engine::Vec3 at = car.transform().position() - car.transform().forward() * 2.f + engine::Vec3{0, -1.2f, 0};
        engine::SceneObject* trailer = PlayerDatas::loadTrailerFromResource(at, car.transform().eulerAngles(), number);
        ASSERT_TRUE(trailer);
        hitch->SetConnectedBody(trailer->GetComponent<engine::Rigidbody>());
        eng->RunFor(1.5f);
        EXPECT_EQ(WheelsOnGround(*trailer), 2);
        EXPECT_GT(LowestPoint(*trailer), 0.2f);
        EXPECT_GT(car.transform().forward().z, 0.995f) << "the car stands level";

        driver->throttlePedal = 1;
        eng->RunFor(10.f);
        auto& trailerBody = *trailer->GetComponent<engine::Rigidbody>();
        const float carSpeed = glm::length(car.GetComponent<engine::Rigidbody>()->velocity());
        EXPECT_GT(carSpeed, 15.f);
        EXPECT_NEAR(glm::length(trailerBody.velocity()), carSpeed, 0.5f);
        EXPECT_EQ(WheelsOnGround(*trailer), 2);
        EXPECT_GT(LowestPoint(*trailer), 0.2f) << "the trailer drags on the ground";
        EXPECT_GT(trailer->transform().up().y, 0.98f);
    }
}

TEST(TrailerDrive, TruckTopGearIsTwoWithEveryLowerGearAboveIt) {
    for (bool level : {true, false}) {
        SCOPED_TRACE(level ? "level scene" : "free drive");
        testsupport::TestEngine eng(0.02f);
        assembly::EnterScene({.buildIndex = level ? 2 : 13, .level = level, .freeDrive = !level});
        PlayerDatas::LoadCarFromResource(kTruck, {0, 1.2f, 0});
        ASSERT_TRUE(V::car);
        const std::vector<float>& ratios = V::car->GetComponent<Drivetrain>()->gearRatios;
        ASSERT_EQ(ratios.size(), 9u);
        EXPECT_FLOAT_EQ(ratios[8], 2.f);
        for (size_t gear = 2; gear < 8; ++gear) EXPECT_GT(ratios[gear], ratios[gear + 1]) << "gear index " << gear;
    }
}
