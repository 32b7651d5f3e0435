// The fuel tank: burning the drivetrain's consumption, the start level of the
// player's car with its top-up, paid filling at a pump, and an empty tank.
#include <cmath>

#include "DrivingFixture.h"
#include "game/core/GameFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/cars/CarFixture.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/FuelTank.h"

namespace drivingtest {
namespace {

// The reference car with a tank of its own (not the player's car: no top-up).
FuelTank* FitTank(refcar::Car& car, float litres) {
    auto* object = engine::CreateObject("Fuel Tank");
    object->transform().SetParent(&car.object->transform(), false);
    auto* tank = object->AddComponent<FuelTank>();
    tank->drivetrain = car.drivetrain;
    car.drivetrain->fuelTank = tank;
    tank->setCurrentFuel(litres);
    return tank;
}

TEST_F(DrivingTest, SteadyDrivingBurnsTheDrivetrainsConsumption) {
    Place();
    FuelTank* tank = FitTank(car, 70);
    Settle();
    car.driver->in.throttle = 0.35f;
    Run(15);  // up to a steady cruise
    const float before = tank->currentFuel();
    // The consumption law in litres per second, from the engine's own readings of each step.
    double expected = 0;
    for (int i = 0; i < int(60 / kStep); ++i) {
        const float rpm = dr().rpm, throttle = dr().throttle;
        const float kmh = std::max(dr().velo * 3.6f, 50.f);
        const double perSecond = std::pow(kmh / 50.0, 2) * rpm * throttle * dr().fuelConsumptionAtCostantSpeed() /
                                 (dr().RPMAtSpeedInLastGear * dr().secondsToCover100Km);
        expected += std::clamp(perSecond, 0.0, 0.3) * kStep;
        Run(kStep);
    }
    EXPECT_GT(car.speed(), 10) << "a real drive";
    EXPECT_GT(expected, 0.05) << "enough burnt to compare";
    EXPECT_NEAR(before - tank->currentFuel(), expected, expected * 0.01);
}

TEST_F(DrivingTest, AnEmptyTankGivesTheEngineNoTorqueUntilItIsFilled) {
    Place();
    FuelTank* tank = FitTank(car, 0);
    Settle();
    car.driver->in.throttle = 1;
    Run(3);
    EXPECT_FALSE(dr().fuel);
    EXPECT_FLOAT_EQ(dr().torque, 0);
    EXPECT_LT(car.speed(), 1);
    tank->FullFuelImmediately();
    EXPECT_FLOAT_EQ(tank->currentFuel(), 80);
    Run(3);
    EXPECT_TRUE(dr().fuel);
    EXPECT_GT(car.speed(), 5) << "a full tank drives again";
}

TEST_F(DrivingTest, TankPropertiesKeepTheirLimits) {
    Place();
    FuelTank* tank = FitTank(car, 30);
    tank->setCurrentFuel(-4);
    EXPECT_FLOAT_EQ(tank->currentFuel(), 0);
    tank->setCurrentFuel(95);
    EXPECT_FLOAT_EQ(tank->currentFuel(), 80);
    tank->setTankCapacity(50);
    EXPECT_FLOAT_EQ(tank->currentFuel(), 50) << "a smaller tank lowers the fuel";
    tank->setTankCapacity(-1);
    EXPECT_FLOAT_EQ(tank->tankCapacity(), 0);
    tank->setTankWeight(0);
    EXPECT_FLOAT_EQ(tank->tankWeight(), 0.001f);
    tank->setFuelDensity(-2);
    EXPECT_FLOAT_EQ(tank->fuelDensity(), 0);
}

} // namespace
} // namespace drivingtest

namespace {

// The player's own car in free drive, spawned as the game spawns cars.
struct PlayerCar : testgame::GameFixture {
    PlayerCar() : GameFixture(0.02f) {
        Enter(testgame::kFreeDrive);
        eng->RunFor(1.5f);  // through free drive's loading menu, which holds the game time
    }
    FuelTank* Spawn() {
        engine::SceneObject* car = carfixture::SpawnCar({.vehicle = true});
        V::car = car;  // the spawn sets V.car after creation
        auto* cd = car->GetComponent<CarDatas>();
        return cd->fuelTank.get();
    }
};

TEST(FuelTankPlayer, StartsFromTheStoredLevelAndIsToppedUpWhileDriven) {
    struct Case {
        float stored;  // < 0: no stored key
        float atStart, driven;
    } cases[] = {
        {-1, 40, 40},     // missing key: 40, which is not below half
        {2.5f, 5, 80},    // at least 5 at start, then filled by the top-up
        {120, 80, 80},    // no more than the capacity
        {39.5f, 39.5f, 80},
    };
    for (auto c : cases) {
        PlayerCar game;
        if (c.stored >= 0) engine::Prefs::SetFloat("CurrentFuel13", c.stored);
        V::OutOfCar = true;  // on foot: no top-up
        V::isPassenger = false;
        FuelTank* tank = game.Spawn();
        ASSERT_NE(tank, nullptr);
        game.eng->Step(1);
        EXPECT_NEAR(tank->currentFuel(), c.atStart, 0.01) << c.stored;
        V::OutOfCar = false;
        game.eng->Step(1);
        EXPECT_NEAR(tank->currentFuel(), c.driven, 0.01) << c.stored;
    }
}

TEST(FuelTankPlayer, PumpVisitsChargeTwoPerWholeLitre) {
    struct Case {
        const char* what;
        float start;
        float leaveAt;  // < 0: filled to the top
        const char* message;
        float paid;
    } cases[] = {
        {"filled to the top", 50.7f, -1, "Tank is full\n-58", 58},
        {"left the pump", 50.7f, 60.2f, "-18", 18},
        {"left at once", 50.7f, 50.7f, "-0", 0},
    };
    for (auto c : cases) {
        PlayerCar game;
        V::OutOfCar = true;  // keeps the top-up out of the way; the pump serves the tank alone
        FuelTank* tank = game.Spawn();
        game.eng->Step(1);
        tank->setCurrentFuel(c.start);
        V::money = 1000;
        tank->StartFullingFuel();
        if (c.leaveAt < 0) {
            game.eng->RunFor(10.f);
            EXPECT_TRUE(tank->FullingFuel) << c.what;
            EXPECT_NEAR(tank->currentFuel(), c.start + 20, 0.1) << "2 litres per second";
            game.eng->RunFor(5.f);
        } else {
            tank->setCurrentFuel(c.leaveAt);
            tank->StopFullingFuel();
        }
        EXPECT_FALSE(tank->FullingFuel) << c.what;
        EXPECT_FLOAT_EQ(V::money, 1000 - c.paid) << c.what;
        EXPECT_EQ(V::mainController->MessageLabel->text(), c.message) << c.what;
    }
}

TEST(FuelTankPlayer, BecomingAPassengerEndsTheFilling) {
    PlayerCar game;
    V::OutOfCar = true;
    FuelTank* tank = game.Spawn();
    game.eng->Step(1);
    tank->setCurrentFuel(20);
    V::money = 1000;
    tank->StartFullingFuel();
    game.eng->RunFor(3.f);
    V::isPassenger = true;
    game.eng->Step(1);
    EXPECT_FALSE(tank->FullingFuel);
    const float level = tank->currentFuel();
    game.eng->RunFor(3.f);
    EXPECT_NEAR(tank->currentFuel(), level, 0.01) << "no more fuel flows";
    EXPECT_FLOAT_EQ(V::money, 1000 - 2 * 6) << "the 6 whole litres that went in are paid";
    tank->StartFullingFuel();
    EXPECT_FALSE(tank->FullingFuel) << "a passenger cannot start a filling";
    V::isPassenger = false;
}

TEST(FuelTankPlayer, TheOwnFreeDriveCarStoresItsFuel) {
    PlayerCar game;
    FuelTank* tank = game.Spawn();
    V::FirstCarMultiPlayer = V::car;
    game.eng->Step(1);
    tank->setCurrentFuel(63.5f);
    V::car->GetComponent<CarDatas>()->CarSavePrefs();
    EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("CurrentFuel13", -1), 63.5f);
}

} // namespace
