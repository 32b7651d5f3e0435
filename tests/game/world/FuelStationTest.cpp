// Fuel pumps in free drive: who is served, what the player pays per whole litre,
// the nozzle's glide, and the tank charged after a change of car.
#include <gtest/gtest.h>

#include "WorldFixture.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/driving/FuelTank.h"
#include "game/levels/SceneMenu.h"
#include "game/world/FuelPlace.h"
#include "game/world/GasPistolMove.h"

using worldtest::FreeDrive;

namespace {

struct Pump {
    FuelPlace* place = nullptr;
    GasPistolMove* nozzle = nullptr;
};

// A pump with its nozzle at `at`.
Pump MakePump(const engine::Vec3& at) {
    Pump p;
    engine::SceneObject* root = engine::CreateObject("Station");
    root->transform().SetPosition(at);
    engine::SceneObject* trigger = engine::CreateObject("Fuel");
    trigger->transform().SetParent(&root->transform(), false);
    p.place = trigger->AddComponent<FuelPlace>();
    engine::SceneObject* nozzle = engine::CreateObject("Nozzle");
    nozzle->transform().SetParent(&root->transform(), false);
    nozzle->transform().SetLocalPosition({0, 1, 0});
    p.nozzle = nozzle->AddComponent<GasPistolMove>();
    // The place moves its nozzle through this link, so it has to be set before the first car is
    // served.
    p.place->gasPistolMove = p.nozzle;
    return p;
}

// Precondition: the car carries a CarDatas, since its result is used without a check.
FuelTank* TankOf(engine::SceneObject& car) { return car.GetComponent<CarDatas>()->fuelTank.get(); }

// A running free drive with a pump 3 m from the player's car along world x. The constructor waits
// for the driving menu, for at most 300 steps (6 s), before it reads V::car, because the pump's
// place and the tank both come from that car.
struct Station : FreeDrive {
    Station() : FreeDrive(0) {
        Start();
        for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) eng->Step(1);
        pump = MakePump(V::car->transform().position() + engine::Vec3{3, 0, 0});
        eng->Step(1);
        tank = TankOf(*V::car);
    }
    std::string Message() { return V::mainController->MessageLabel->text(); }
    Pump pump;
    // Taken once from the car driven at the start; it keeps pointing at that tank when V::car
    // changes later.
    FuelTank* tank = nullptr;
};

} // namespace

// The two limits differ in kind. The player is served from exactly 2 litres missing, so 1.99 is
// refused and 2 accepted; another car needs more than 1 litre, so 1 is refused and 1.01 accepted.
TEST(FuelStation, WhoIsServedByHowMuchTheTankLacks) {
    struct Case {
        bool otherCar;
        float missing;  // litres
        bool served;
    } cases[] = {
        {false, 1.99f, false}, {false, 2.f, true}, {false, 10.f, true},
        {true, 1.f, false},    {true, 1.01f, true}, {true, 6.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.otherCar << " " << c.missing);
        // A fresh game for each case, so that NowFilling and FullingFuel start unset and no
        // earlier service leaks in.
        Station game;
        game.tank->setCurrentFuel(game.tank->tankCapacity() - c.missing);
        // The same car is passed in every case. Only the flag says whether it counts as another
        // car, and with it set the nozzle still works while the tank's own filling stays off.
        game.pump.place->OnFuelEnter(*V::car, c.otherCar);
        EXPECT_EQ(game.pump.nozzle->NowFilling, c.served);
        EXPECT_EQ(game.tank->FullingFuel, c.served && !c.otherCar) << "only the player's own tank fills";
        if (!c.otherCar) {
            EXPECT_EQ(game.Message(), c.served ? "Refueling..." : "Tank is full");
        }
    }
}

// The litres taken are cut down to whole ones before the price of 2 is applied: 3.7 litres count
// as 3 and cost 6, and 0.9 counts as 0 and still shows "-0".
TEST(FuelStation, LeavingChargesTwoPerWholeLitre) {
    struct Case {
        float litres;
        float charged;
        const char* message;
    } cases[] = {{0.9f, 0, "-0"}, {3.7f, 6, "-6"}, {12.f, 24, "-24"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.litres);
        Station game;
        // Zeroed first so that the balance is exactly 1000 after the update, whatever the start of
        // the game loaded.
        V::money = 0;
        PlayerDatas::UpdateMoney(1000);
        const float start = game.tank->tankCapacity() - 20;
        game.tank->setCurrentFuel(start);
        game.pump.place->OnFuelEnter(*V::car, false);
        // The fuel is set by hand with no step between enter and exit, so the pump's own filling
        // cannot add to the amount under test.
        game.tank->setCurrentFuel(start + c.litres);
        game.pump.place->OnFuelExit();
        EXPECT_FLOAT_EQ(V::money, 1000 - c.charged);
        // The default of -1 makes a missing key fail, so this proves that the new balance was also
        // stored.
        EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("money", -1), 1000 - c.charged);
        EXPECT_EQ(game.Message(), c.message);
        EXPECT_FALSE(game.tank->FullingFuel);
        game.pump.place->OnFuelExit();
        EXPECT_FLOAT_EQ(V::money, 1000 - c.charged) << "a second exit charges nothing";
    }
}

TEST(FuelStation, TheNozzleGlidesAtTwoMetresASecondAndStopsAtTheFiller) {
    Station game;
    V::car->GetComponent<engine::Rigidbody>()->SetKinematic(true);  // a car standing still at the pump
    game.tank->setCurrentFuel(game.tank->tankCapacity() - 30);
    engine::Transform& nozzle = game.pump.nozzle->transform();
    const engine::Vec3 rest = nozzle.position();
    game.pump.place->OnFuelEnter(*V::car, false);
    // Read only after OnFuelEnter, which is what gives the nozzle the filler of the served car.
    engine::Transform* filler = game.pump.nozzle->CarFuelPlace.get();
    ASSERT_NE(filler, nullptr);
    float before = glm::length(filler->position() - nozzle.position());
    ASSERT_GT(before, 0.5f);
    // 400 steps are 8 s, enough for 16 m at 2 m/s. Each step may cover 0.04 m plus a millimetre
    // for rounding, and the distance left may not grow, which an overshoot would cause.
    for (int f = 0; f < 400; ++f) {
        const engine::Vec3 was = nozzle.position();
        game.eng->Step(1);
        EXPECT_LE(glm::length(nozzle.position() - was), 2.f * 0.02f + 1e-3f) << "frame " << f;
        const float now = glm::length(filler->position() - nozzle.position());
        EXPECT_LE(now, before + 1e-4f) << "never past or away from the filler";
        before = now;
    }
    EXPECT_LT(before, 1e-3f) << "at the filler";
    game.pump.place->OnFuelExit();
    game.eng->RunFor(8);
    EXPECT_LT(glm::length(nozzle.position() - rest), 1e-3f) << "back at rest";
}

TEST(FuelStation, TheTankThatWasFilledIsTheOneCharged) {
    Station game;
    V::money = 0;
    PlayerDatas::UpdateMoney(500);
    FuelTank* first = game.tank;
    const float start = first->tankCapacity() - 20;
    first->setCurrentFuel(start);
    game.pump.place->OnFuelEnter(*V::car, false);
    first->setCurrentFuel(start + 5.5f);
    // The player switches to another car before the pump is left.
    engine::SceneObject* other = engine::CreateObject("Other Car");
    auto* otherTank = other->AddComponent<FuelTank>();
    // The second tank is set filling on purpose: if leaving the pump acted on V::car instead of
    // the served car, this flag would be cleared and the check below would fail.
    otherTank->StartFullingFuel();
    V::car = other;
    game.pump.place->OnFuelExit();
    EXPECT_FALSE(first->FullingFuel) << "the served tank stopped";
    EXPECT_TRUE(otherTank->FullingFuel) << "the other car's own filling is untouched";
    // 5.5 litres count as 5, so 10 is taken from 500.
    EXPECT_FLOAT_EQ(V::money, 490) << "5 whole litres of the served tank";
}
