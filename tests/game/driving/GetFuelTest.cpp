// The get-fuel window of free drive: the price of each purchase (1000 steps up to
// 10000, kept across runs), buying with and without enough money, on foot for the
// car left behind, and the rewarded-video path with its cancel.
#include <gtest/gtest.h>

#include "../world/WorldFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/driving/FuelTank.h"
#include "game/driving/getFuel.h"
#include "game/levels/SceneMenu.h"
#include "game/services/AdsControl.h"

using engine::Prefs;

namespace {

// Plays the real free drive scene and checks what the get-fuel window does to the money, the tank,
// the menu and the stored purchase count. Drive starts the scene and fetches the window and the
// tank of the player's car, so it must come before Open, which empties the tank and shows the
// window. From there a test either buys fuel directly or asks for a video, whose outcome it plays
// itself by calling the ads control or the window.
struct FuelDrive : worldtest::FreeDrive {
    FuelDrive() : FreeDrive(0) {}
    getFuel* window = nullptr;
    FuelTank* tank = nullptr;
    void Drive(int count = 0) {
        // Stored before the scene starts, because the window has its price ready before it is ever
        // opened: a count of 5 already shows 5000. With 0 the key stays missing, as on a first
        // run.
        if (count > 0) Prefs::SetInt("buyFuelCount", count);
        ASSERT_NE(Start(), nullptr);
        eng->RunFor(3.f);
        ASSERT_TRUE(V::getFuel && V::car);
        window = V::getFuel.get();
        tank = V::car->GetComponent<CarDatas>()->fuelTank.get();
        ASSERT_NE(tank, nullptr);
    }
    void Open() {
        tank->setCurrentFuel(0);
        V::freeDriveControl->ShowGetFuelMenu();
        ASSERT_EQ(V::MenuIndex, int(SceneMenu::GetFuel));
        ASSERT_TRUE(window->mainContent->activeInHierarchy());
    }
};

} // namespace

TEST(GetFuel, EachPurchaseCostsAThousandMoreUpToTenThousand) {
    struct Case {
        // A missing count acts as 1: price 1000, then 2 is stored and the next price is 2000. With
        // 14 the price stays at 10000, although the count still rises to 15.
        int count, price, nextPrice;
    } cases[] = {{0, 1000, 2000}, {5, 5000, 6000}, {10, 10000, 10000}, {14, 10000, 10000}};
    for (auto c : cases) {
        SCOPED_TRACE(c.count);
        FuelDrive game;
        game.Drive(c.count);
        EXPECT_EQ(game.window->fuelPrice, c.price);
        EXPECT_EQ(game.window->buyFuelLabel->text(), "BUY\n" + std::to_string(c.price));
        V::money = 20000;
        game.Open();
        game.window->BuyFuel();
        EXPECT_FLOAT_EQ(V::money, 20000.f - float(c.price));
        EXPECT_FLOAT_EQ(game.tank->currentFuel(), game.tank->tankCapacity());
        EXPECT_EQ(Prefs::GetInt("buyFuelCount", -1), (c.count == 0 ? 1 : c.count) + 1);
        EXPECT_EQ(game.window->fuelPrice, c.nextPrice);
        // After a purchase the label has a space behind the line break, which the text set at the
        // start does not have.
        EXPECT_EQ(game.window->buyFuelLabel->text(), "BUY\n " + std::to_string(c.nextPrice));
        EXPECT_EQ(V::MenuIndex, int(SceneMenu::Driving)) << "back to driving";
    }
}

TEST(GetFuel, NotEnoughMoneyShowsThePanelAndChangesNothing) {
    FuelDrive game;
    game.Drive();
    // One below the first price of 1000, the closest whole amount that must be refused.
    V::money = 999;
    game.Open();
    game.window->BuyFuel();
    EXPECT_FLOAT_EQ(V::money, 999);
    EXPECT_FLOAT_EQ(game.tank->currentFuel(), 0);
    EXPECT_FALSE(Prefs::HasKey("buyFuelCount"));
    EXPECT_TRUE(game.window->NotEnoughMoneyWindow->activeInHierarchy());
    EXPECT_FALSE(game.window->mainContent->activeInHierarchy());
    // Open itself asserts that the main content is active again, so only the hidden panel is left
    // to check.
    game.Open();  // opened again it shows its offers
    EXPECT_FALSE(game.window->NotEnoughMoneyWindow->activeInHierarchy());
}

TEST(GetFuel, OnFootItFillsTheCarLeftBehind) {
    FuelDrive game;
    game.Drive();
    engine::SceneObject* car = V::car.get();
    // With no current car the purchase goes to lastUsedCar; the tank pointer taken in Drive still
    // refers to that car. The first price of 1000 leaves 4000 of the 5000.
    V::lastUsedCar = car;
    V::car = nullptr;
    V::money = 5000;
    game.tank->setCurrentFuel(0);
    game.window->BuyFuel();
    EXPECT_FLOAT_EQ(game.tank->currentFuel(), game.tank->tankCapacity());
    EXPECT_FLOAT_EQ(V::money, 4000);
    V::lastUsedCar = nullptr;
    game.window->BuyFuel();  // no car at all: nothing happens
    EXPECT_FLOAT_EQ(V::money, 4000);
    V::car = car;
}

TEST(GetFuel, ARewardedVideoFillsTheTankAndACancelledOneDoesNot) {
    FuelDrive game;
    game.Drive();
    ASSERT_TRUE(V::adsControl);
    // Without money no purchase can succeed, so a full tank can only come from the video.
    V::money = 0;
    game.Open();
    game.window->WatchAndGetFuel();
    EXPECT_FALSE(game.window->HideWhenLoadingRewarded->activeInHierarchy());
    EXPECT_TRUE(game.window->RewardedLoading->activeInHierarchy());
    EXPECT_EQ(engine::Time::timeScale(), 0.f) << "the game waits for the video";
    V::adsControl->RewardDelivered();
    EXPECT_FLOAT_EQ(game.tank->currentFuel(), game.tank->tankCapacity());
    EXPECT_EQ(V::MenuIndex, int(SceneMenu::Driving));
    EXPECT_FALSE(Prefs::HasKey("buyFuelCount")) << "a video costs no purchase";

    game.Open();
    game.window->WatchAndGetFuel();
    // Closing the video returns to the offers and drops the pending reward, which is why the late
    // delivery below leaves the tank at 0.
    game.window->OnRewardedClosed();
    EXPECT_EQ(V::MenuIndex, int(SceneMenu::GetFuel));
    EXPECT_TRUE(game.window->mainContent->activeInHierarchy());
    V::adsControl->RewardDelivered();  // the cancelled video arrives late
    EXPECT_FLOAT_EQ(game.tank->currentFuel(), 0);

    // A video that cannot load in free drive still fills the tank.
    game.window->WatchAndGetFuel();
    // This answers the new request made just above. The tank is still at 0 from the last Open, so
    // the full level comes from this call.
    V::adsControl->RewardedVideoFailedToLoad();
    EXPECT_FLOAT_EQ(game.tank->currentFuel(), game.tank->tankCapacity());
}
