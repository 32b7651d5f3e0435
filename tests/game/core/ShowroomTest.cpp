// The showroom of the main menu and the owned-car list: browsing in shop order,
// the car's table, buying for money, the rewarded free car and what survives a restart.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/kits/Decal.h"
#include "game/cars/SellCarValues.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/V.h"
#include "game/services/AdsControl.h"

using engine::Prefs;
using testgame::GameFixture;

namespace {

// The main menu with the shop's widgets made by the test.
struct Shop {
    // The engine and scene live in this member, while the pointers below are plain references to
    // objects created in that scene. They are usable only while the scene exists.
    GameFixture game;
    MainController* mc = nullptr;
    ui::Label* table = nullptr;
    ui::Label* caption = nullptr;
    engine::SceneObject* video = nullptr;

    // Money is stored before the menu is entered, so the scene starts with that balance. A
    // constructor cannot report failure by value, so an early return leaves mc null, and each test
    // asserts mc before using it.
    explicit Shop(float money) {
        Prefs::SetFloat("money", money);
        if (!game.Enter(testgame::kMainMenu)) return;
        mc = V::mainController.get();
        if (!mc) return;
        // The widgets are attached before any test calls OpenSellCars, which fills the table and
        // the caption.
        mc->carCountProgress = engine::CreateObject("bar")->AddComponent<ui::ProgressBar>();
        table = engine::CreateObject("table")->AddComponent<ui::Label>();
        caption = engine::CreateObject("caption")->AddComponent<ui::Label>();
        video = engine::CreateObject("video");
        mc->labelCarChar = table;
        mc->buyButtonLabel = caption;
        mc->SellCarRewardShowButton = video;
    }
    // Turns a shop position into a car number. The position is not checked, so callers must stay
    // within the shop order, whose last position is 94.
    int CarAt(int position) const { return MainController::ShopCarOrder()[size_t(position)]; }
};

} // namespace

TEST(OwnedCars, ListComesFromTheKeysAndAlwaysHoldsTheFirstFreeCar) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    auto& mc = *V::mainController;
    // Clears keys past 221 as well, so no car owned by default or set earlier can slip into the
    // lists compared below.
    for (int i = 0; i <= 230; ++i) Prefs::DeleteKey("car" + std::to_string(i));
    mc.LoadBoughtCars();
    EXPECT_EQ(mc.AvailableCars, std::vector<int>{V::firstFreeCar});
    Prefs::SetInt("car200", 1);
    Prefs::SetInt("car7", 1);
    Prefs::SetInt("car221", 1);  // above the last numbered key: never listed
    Prefs::SetInt("car9", 2);    // only 1 means owned
    mc.LoadBoughtCars();
    // The first free car depends on the language, so the expected list is built from it and then
    // sorted. With car 13 it becomes 7, 13, 200. Removing duplicates covers a free car that equals
    // one of the others.
    std::vector<int> expected{V::firstFreeCar, 7, 200};
    std::sort(expected.begin(), expected.end());
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(mc.AvailableCars, expected);
    // 200 is the highest owned number and the list is ascending, so it must sit at the last index.
    EXPECT_EQ(mc.getArrayIndexCar(200), int(expected.size()) - 1);
    EXPECT_EQ(mc.getArrayIndexCar(9), 0);  // not owned: the first owned car
}

TEST(Showroom, ArrowsAndBarBrowseTheShopOrderWithinItsEnds) {
    Shop shop(0);
    ASSERT_TRUE(shop.mc);
    auto& mc = *shop.mc;
    mc.SellCarToShowId = 0;
    mc.OpenSellCars();
    // Already at position 0, so stepping back must neither wrap round to 94 nor go negative.
    mc.SellCarPreviousCar();
    EXPECT_EQ(mc.SellCarToShowId, 0);
    mc.SellCarNextCar();
    EXPECT_EQ(mc.SellCarToShowId, 1);
    EXPECT_EQ(mc.idSellCarModel, shop.CarAt(1));
    mc.carCountProgress->SetValue(0.5f);  // 0.5 x 94 = 47
    EXPECT_EQ(mc.SellCarToShowId, 47);
    EXPECT_EQ(mc.idSellCarModel, shop.CarAt(47));
    // The full bar maps to 94, the last position, so the next arrow press has nowhere to go and
    // must not wrap to 0.
    mc.carCountProgress->SetValue(1.f);
    EXPECT_EQ(mc.SellCarToShowId, 94);
    mc.SellCarNextCar();
    EXPECT_EQ(mc.SellCarToShowId, 94);
    // The video button only for the first twelve positions.
    struct { int position; bool shown; } cases[] = {{0, true}, {11, true}, {12, false}, {94, false}};
    for (auto c : cases) {
        // Dividing by 94 reverses the bar's own mapping, so each case lands on its exact position.
        // Position 11 is a bar value of about 0.117, and 12, just above it, is the first without
        // the button.
        mc.carCountProgress->SetValue(float(c.position) / 94.f);
        EXPECT_EQ(shop.video->activeSelf(), c.shown) << c.position;
    }
}

TEST(Showroom, TableShowsPriceAndEightGears) {
    Shop shop(0);
    ASSERT_TRUE(shop.mc);
    auto& mc = *shop.mc;
    const int car = shop.CarAt(14);
    // Marked as not owned before the shop opens, because the caption depends on it: an owned car
    // reads "GET" instead of "Buy".
    Prefs::SetInt("car" + std::to_string(car), 0);
    mc.SellCarToShowId = 14;
    mc.OpenSellCars();
    const std::string& t = shop.table->text();
    // Searching backwards from index 0 can match only at the very start, so this checks that the
    // table begins with the price line rather than merely containing it.
    EXPECT_EQ(t.rfind("[99ff00]43,000[-]\n", 0), 0u) << t;
    EXPECT_NE(t.find("\nGears:8\n"), std::string::npos) << t;
    EXPECT_NE(t.find("hp\n"), std::string::npos);
    EXPECT_NE(t.find("Nm\n"), std::string::npos);
    EXPECT_EQ(shop.caption->text(), "Buy");
    EXPECT_FLOAT_EQ(mc.price, 43000);
}

TEST(Showroom, BuyingPosition14CostsItsPriceAndIsStoredThroughARestart) {
    Shop shop(50000);
    ASSERT_TRUE(shop.mc);
    auto& mc = *shop.mc;
    const int car = shop.CarAt(14);
    Prefs::SetInt("car" + std::to_string(car), 0);
    mc.SellCarToShowId = 14;
    mc.OpenSellCars();
    mc.BuyThisCar();
    // 50000 less 43000 leaves 7000. The money goes at once, while the change of menu car needs the
    // frames stepped below.
    EXPECT_FLOAT_EQ(V::money, 7000);
    shop.game.eng->Step(60);  // the menu car changes behind the loading screen
    EXPECT_EQ(V::carId, car);
    // This key holds the shop position, 14, and not the car number that V::carId holds.
    EXPECT_EQ(Prefs::GetInt("lastBoughtId", -1), 14);
    EXPECT_EQ(V::MenuIndex, 19);
    // Reopened at the bought car: "GET", and pressing it costs nothing.
    mc.OpenSellCars();
    EXPECT_EQ(shop.caption->text(), "GET");
    EXPECT_NE(shop.table->text().find("43,000"), std::string::npos);  // the table keeps the shop price
    mc.BuyThisCar();
    EXPECT_FLOAT_EQ(V::money, 7000);
    // From here on only stored preferences are read. The fallbacks of 0 and -1 differ from the
    // expected values, so a key lost in the restart fails the test.
    shop.game.eng.Restart();
    EXPECT_EQ(Prefs::GetInt("car" + std::to_string(car), 0), 1);
    EXPECT_EQ(Prefs::GetInt("lastBoughtId", -1), 14);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("money", -1), 7000);
}

TEST(Showroom, NotEnoughMoneyShowsTheNoticeAndBuysNothing) {
    // One unit below the price of 43000, the closest balance that must still be refused.
    Shop shop(42999);
    ASSERT_TRUE(shop.mc);
    auto& mc = *shop.mc;
    const int car = shop.CarAt(14);
    Prefs::SetInt("car" + std::to_string(car), 0);
    // A known earlier value, so that a refused purchase which still wrote its position would show
    // as 14 instead of 3.
    Prefs::SetInt("lastBoughtId", 3);
    const int carBefore = V::carId;
    mc.SellCarToShowId = 14;
    mc.OpenSellCars();
    mc.BuyThisCar();
    EXPECT_EQ(V::NotEnoughMonIndex, 1);
    EXPECT_EQ(V::MenuIndex, 13);
    // The same 60 frames a successful purchase is given, so a delayed change of car would be
    // noticed too.
    shop.game.eng->Step(60);
    EXPECT_FLOAT_EQ(V::money, 42999);
    EXPECT_EQ(Prefs::GetInt("car" + std::to_string(car), 0), 0);
    EXPECT_EQ(Prefs::GetInt("lastBoughtId", -1), 3);
    EXPECT_EQ(V::carId, carBefore);
}

TEST(Showroom, RewardedCarIsTheOneTheVideoWasStartedFor) {
    Shop shop(100);
    ASSERT_TRUE(shop.mc && V::adsControl);
    auto& mc = *shop.mc;
    // Both positions are among the first twelve, where the video button is offered, so either
    // could validly be the rewarded one.
    const int requested = shop.CarAt(5), shownLater = shop.CarAt(9);
    Prefs::SetInt("car" + std::to_string(requested), 0);
    Prefs::SetInt("car" + std::to_string(shownLater), 0);
    mc.SellCarToShowId = 5;
    mc.OpenSellCars();
    mc.WatchVideoForSellCar();
    // Moves the showroom to position 9 between the request and the reward. A grant based on the
    // car on display would give the wrong car, so the position has to be remembered when the video
    // starts.
    mc.carCountProgress->SetValue(9.f / 94.f);  // the player browses on while the video plays
    V::adsControl->RewardDelivered();
    shop.game.eng->Step(60);
    EXPECT_EQ(Prefs::GetInt("car" + std::to_string(requested), 0), 1);
    EXPECT_EQ(Prefs::GetInt("car" + std::to_string(shownLater), 0), 0);
    EXPECT_EQ(Prefs::GetInt("lastBoughtId", -1), 5);
    EXPECT_EQ(V::carId, requested);
    EXPECT_FLOAT_EQ(V::money, 100);  // free
    // A reward arriving with the shop closed grants nothing.
    mc.SellCarToShowId = 9;
    mc.OpenSellCars();
    mc.WatchVideoForSellCar();
    // Leaving the shop's menu index is the only difference from the successful run in kind: the
    // video was again requested for an unowned car, yet the reward must be dropped.
    V::MenuIndex = 0;
    V::adsControl->RewardDelivered();
    EXPECT_EQ(Prefs::GetInt("car" + std::to_string(shownLater), 0), 0);
}

TEST(Showroom, DisplayModelStandsOnItsSpotWithItsBodyTurnedWheelsAndTheShopShadow) {
    Shop shop(0);
    ASSERT_NE(shop.mc, nullptr);
    auto* spot = engine::CreateObject("spot");
    // The spot is off the origin and turned, so a model left at default placement would fail. The
    // expected height of 1.28 is the spot's 1 plus a lift of 0.28.
    spot->transform().SetPosition({3, 1, -2});
    spot->transform().SetEulerAngles({0, 40, 0});
    shop.mc->sellCarPos = &spot->transform();
    shop.mc->SellCarToShowId = 14;
    shop.mc->OpenSellCars();
    ASSERT_TRUE(shop.mc->sellCarShadow) << "the shop shadow is made on first use";
    EXPECT_TRUE(shop.mc->sellCarShadow->enabled());
    // Long enough for the shadow's one second to pass and for the model to be in place before it
    // is inspected.
    shop.game.eng->RunFor(1.2f);
    EXPECT_FALSE(shop.mc->sellCarShadow->enabled()) << "switched off a second later";

    engine::SceneObject* model = shop.mc->SellCarModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_NEAR(glm::length(model->transform().position() - engine::Vec3(3, 1.28f, -2)), 0, 1e-4f);
    EXPECT_NEAR(model->transform().eulerAngles().y, 40, 1e-3f);
    auto* values = model->GetComponent<SellCarValues>();
    ASSERT_TRUE(values && values->left && values->right);
    // Both front wheels turned by the same whole angle in -30..29, the rear ones not.
    const float steer = values->left->transform().localEulerAngles().y;
    // Euler angles may be read back as 0 to 360, so a wheel turned by -30 can appear as 330.
    // Subtracting 360 from values over 180 restores the sign before the range check.
    const float turned = steer > 180 ? steer - 360 : steer;
    EXPECT_GE(turned, -30.f);
    EXPECT_LE(turned, 29.f);
    EXPECT_NEAR(turned, std::round(turned), 1e-3f);
    EXPECT_NEAR(values->right->transform().localEulerAngles().y, steer, 1e-3f);
    EXPECT_EQ(model->transform().childCount(), 4 + 2) << "four wheels, the body and the shadow";
    EXPECT_EQ(shop.mc->sellCarShadow->transform().parent(), &model->transform());
    EXPECT_EQ(shop.mc->sellCarShadow->transform().localScale(), engine::Vec3(5.6f, 1, 2.6f));

    // The next car: the shadow survives the old model and goes under the new one.
    shop.mc->SellCarNextCar();
    shop.game.eng->RunFor(1.f);
    ASSERT_TRUE(shop.mc->sellCarShadow);
    ASSERT_TRUE(shop.mc->SellCarModel);
    // The old pointer is used only for its address here, since the model it pointed to has been
    // replaced.
    EXPECT_NE(shop.mc->SellCarModel.get(), model);
    EXPECT_EQ(shop.mc->sellCarShadow->transform().parent(), &shop.mc->SellCarModel->transform());
}

TEST(Showroom, AMissingDisplayModelIsLoggedAndShowsNothing) {
    Shop shop(0);
    ASSERT_NE(shop.mc, nullptr);
    engine::LogCapture log;
    // Set directly, because browsing would take the number from the shop order and replace this
    // one.
    shop.mc->idSellCarModel = 150;  // a number without a car: no display model
    shop.mc->LoadSellCarModel();
    shop.game.eng->RunFor(0.5f);
    EXPECT_FALSE(shop.mc->SellCarModel);
    EXPECT_TRUE(log.Contains("no display model \"sell model/150\""));
}
