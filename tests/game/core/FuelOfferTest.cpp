// The empty-tank offer of the free-drive HUD is for the player driving the car:
// on foot or as a passenger the "Get Fuel!" action button stays hidden.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/FuelTank.h"

TEST(FuelOffer, OnlyTheDriverIsOfferedFuel) {
    testgame::GameFixture game(0.05f);
    ASSERT_NE(game.Enter(testgame::kFreeDrive), nullptr);
    game.eng->RunFor(3.f);
    MenuLevelParent& root = *V::menuLelveParent;
    ASSERT_TRUE(V::car && root.ActionButton && root.ActionButtonText);
    auto* datas = V::car->GetComponent<CarDatas>();
    ASSERT_TRUE(datas->fuelTank);
    ASSERT_FALSE(root.ActionButton->activeSelf());
    // The tank refills itself below half, so each check is made right after emptying it.
    struct Case {
        const char* who;
        bool onFoot, passenger, offered;
    } cases[] = {{"on foot", true, false, false}, {"passenger", false, true, false}, {"driver", false, false, true}};
    for (const Case& c : cases) {
        V::OutOfCar = c.onFoot;
        V::isPassenger = c.passenger;
        datas->fuelTank->setCurrentFuel(0);
        root.UpdateYelloIcon();
        EXPECT_EQ(root.ActionButton->activeSelf(), c.offered) << c.who;
    }
    EXPECT_EQ(root.ActionButtonText->text(), "Get Fuel!");
    V::OutOfCar = false;
    V::isPassenger = false;
}
