// The performance shop: buying an item as the player taps it, what each kind of
// item does to the live car and its stored keys, the exclusive groups, the turbo
// and power-kit formulas, and the shop's texts.
#include <gtest/gtest.h>

#include "TuningFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/cars/CarPrefs.h"

using engine::Prefs;
using tuning::Garage;

namespace {

// These readers return -1 for a key that was never written, which keeps "never touched" apart from
// a stored 0.
float Stored(const char* family, int car = 13) { return Prefs::GetFloat(CarPrefs::Key(family, car), -1); }
// 1 means fitted and 0 means displaced by another item of its group. Being fitted is separate from
// being bought: a displaced item keeps its bought key.
int Installed(int item, int car = 13) { return Prefs::GetInt(CarPrefs::PerformanceItemKey(item, car), -1); }
// The key is the item, an underscore and the car, such as "5_13".
int Bought(int item, int car = 13) { return Prefs::GetInt(std::to_string(item) + "_" + std::to_string(car), -1); }

// The first tap selects and previews the item, the second presses the buy button, which acts on
// the selected item. The order matters, and nothing here checks that the purchase succeeded.
void Buy(Garage& g, int item) {
    g.Tap(item);
    g.Tap(0);
}

} // namespace

TEST(PerformanceShop, EngineFiveIsBoughtOnlyWithItsPriceAndOnce) {
    struct Case {
        // Engine 5 costs 40000. The middle case has exactly that amount and must buy, leaving 0.
        float money;
        bool buys;
    } cases[] = {{25000, false}, {40000, true}, {50000, true}};
    for (const Case& c : cases) {
        // Each case needs its own engine and empty keys. If the purchase of the 40000 case were
        // still stored, the 50000 case would install the engine for nothing and the money check
        // would fail.
        testsupport::TestEngine eng;
        Garage g = tuning::MakeGarage(13, c.money);
        g.menu->ShowTuningMenu();
        // Power and masses are read before the purchase, because the refused case must leave power
        // as it was and the mass check works on a difference.
        const float power = g.drive().maxPower, mass = g.car->GetComponent<engine::Rigidbody>()->mass();
        const float engineMass = g.drive().EngineMass;
        Buy(g, 5);
        SCOPED_TRACE(c.money);
        if (!c.buys) {
            // A refusal moves to menu 13 and must leave no trace: money, live power and all the
            // keys checked here stay as they were.
            EXPECT_EQ(V::MenuIndex, 13);
            EXPECT_EQ(V::NotEnoughMonIndex, 0);
            EXPECT_FLOAT_EQ(V::money, c.money);
            EXPECT_FLOAT_EQ(g.drive().maxPower, power);
            EXPECT_FALSE(Prefs::HasKey("maxPower13"));
            EXPECT_EQ(Bought(5), -1);
            EXPECT_EQ(Installed(5), -1);
            continue;
        }
        EXPECT_EQ(V::MenuIndex, 5);
        EXPECT_FLOAT_EQ(V::money, c.money - 40000);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("money", -1), c.money - 40000);
        EXPECT_FLOAT_EQ(g.drive().maxPower, 360);
        EXPECT_FLOAT_EQ(g.drive().maxTorque, 500);
        EXPECT_FLOAT_EQ(g.drive().maxPowerRPM, 6300);
        EXPECT_FLOAT_EQ(g.drive().maxTorqueRPM, 3400);
        EXPECT_FLOAT_EQ(Stored(CarPrefs::maxPower), 360);
        EXPECT_FLOAT_EQ(Stored(CarPrefs::maxTorque), 500);
        EXPECT_FLOAT_EQ(Stored(CarPrefs::maxPowerRpm), 6300);
        EXPECT_FLOAT_EQ(Stored(CarPrefs::maxTorqueRPM), 3400);
        EXPECT_FLOAT_EQ(g.drive().EngineMass, 225);
        // The car's mass changes by the difference between the engines, so the old engine's mass
        // is taken off before 225 counts. Adding 225 alone would make the car heavier with every
        // swap.
        EXPECT_FLOAT_EQ(g.car->GetComponent<engine::Rigidbody>()->mass(), mass + 225 - engineMass);
        EXPECT_EQ(Installed(5), 1);
        // Buying one engine writes an explicit 0 for another of the group, not just a 1 for
        // itself.
        EXPECT_EQ(Installed(1), 0);
        EXPECT_EQ(Bought(5), 1);
        EXPECT_EQ(g.buyLabel->text(), "SET");
        // A second press applies nothing: no charge, and the engine's group rule does
        // not run again over a turbo installed since.
        Prefs::SetInt(CarPrefs::PerformanceItemKey(16, 13), 1);
        g.Tap(0);
        EXPECT_FLOAT_EQ(V::money, c.money - 40000);
        EXPECT_EQ(Installed(16), 1);
    }
}

TEST(PerformanceShop, TurboStagesAndPowerKitsFollowTheirFormulas) {
    struct Case {
        const char* what;
        // These decide which stage is divided out or which kit figures apply, so they are bought
        // through the shop to leave their real marks.
        std::vector<int> before;  // items installed first, in order
        float power, torque;      // live values when the item is previewed
        int item;
        float hp, nm;             // the previewed (and applied) values
    } cases[] = {
        {"stage 1 on no turbo is not rounded", {}, 150, 221, 16, 165, 265.2f},
        {"stage 2 over stage 1 starts from the turbo-less engine", {16}, 165, 265.2f, 17, 180, 287},
        {"stage 3 over stage 2", {17}, 240, 390, 28, 260, 420},
        {"kit 24 rounds halves to even", {}, 150, 250, 24, 154, 268},
        {"kit 25 with stage 2", {17}, 200, 300, 25, 213, 339},
        {"kit 27 with stage 1", {16}, 200, 300, 27, 210, 316},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        Garage g = tuning::MakeGarage(13, 1'000'000);
        g.menu->ShowTuningMenu();
        for (int item : c.before) Buy(g, item);
        // The live values are overwritten after the earlier purchases, which changed them too. The
        // formula then starts from the exact numbers in the table.
        g.drive().maxPower = c.power;
        g.drive().maxTorque = c.torque;
        g.Tap(c.item);
        // The preview is checked before the buy press and the drivetrain after it, so a formula
        // applied twice or computed differently on purchase would show.
        EXPECT_FLOAT_EQ(g.text->hpInput, c.hp);
        EXPECT_FLOAT_EQ(g.text->torqueInput, c.nm);
        g.Tap(0);
        EXPECT_FLOAT_EQ(g.drive().maxPower, c.hp);
        EXPECT_FLOAT_EQ(g.drive().maxTorque, c.nm);
        EXPECT_EQ(Installed(c.item), 1);
    }
}

TEST(PerformanceShop, InstalledOnceOnlyItemsPreviewNothingAndCostNothing) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13, 60000);
    g.menu->ShowTuningMenu();
    Buy(g, 17);
    Buy(g, 24);
    EXPECT_FLOAT_EQ(V::money, 60000 - 50000 - 1500);
    // The key holds the turbo stage, not a yes or no: item 17 is stage 2.
    EXPECT_EQ(Prefs::GetInt("hasTurbo13", -1), 2);
    // Read after both purchases, so it includes the gains of the turbo and the kit. Neither may be
    // added a second time.
    const float power = g.drive().maxPower;
    for (int item : {17, 24}) {
        g.Tap(item);
        EXPECT_FLOAT_EQ(g.text->hpInput, 0) << item;
        EXPECT_FLOAT_EQ(g.text->price, 0) << item;
        g.Tap(0);
        EXPECT_FLOAT_EQ(g.drive().maxPower, power) << item;
        EXPECT_FLOAT_EQ(V::money, 8500) << item;
    }
}

TEST(PerformanceShop, GroupsEngineSwapAndReinstallForNothing) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13, 1'000'000);
    g.menu->ShowTuningMenu();
    // The order matters: the engine comes first because a new engine clears the turbo and kit
    // marks. Gearbox 11 then displaces 13, and 23 displaces 18.
    for (int item : {1, 16, 24, 13, 11, 18, 23}) Buy(g, item);
    EXPECT_EQ(Installed(11), 1);
    EXPECT_EQ(Installed(13), 0);
    EXPECT_EQ(Installed(23), 1);
    EXPECT_EQ(Installed(18), 0);
    // Gearbox 11 keeps the quick shift of gearbox 13 and sets rear-wheel drive.
    EXPECT_FLOAT_EQ(g.drive().shiftTime, 0.15f);
    EXPECT_EQ(g.drive().transmission, Drivetrain::Transmissions::RWD);
    EXPECT_FLOAT_EQ(g.axles().frontAxle.forwardGripFactor, 1.5f);
    EXPECT_FLOAT_EQ(Stored(CarPrefs::GforwardGripFactor), 1.5f);
    // A new engine drops the turbo and kit marks but keeps the stored stage.
    Buy(g, 2);
    EXPECT_EQ(Installed(16), 0);
    EXPECT_EQ(Installed(24), 0);
    EXPECT_EQ(Installed(1), 0);
    EXPECT_EQ(Installed(2), 1);
    EXPECT_EQ(Prefs::GetInt("hasTurbo13", -1), 1);
    // The text says NO although stage 1 is still stored, so the stored stage alone does not decide
    // what the stats show.
    EXPECT_NE(g.stats[0]->text().find("TURBO: [-][ffffff]NO "), std::string::npos);
    // Engine 1 again: bought, so installed for nothing.
    const float money = V::money;
    Buy(g, 1);
    EXPECT_FLOAT_EQ(V::money, money);
    EXPECT_FLOAT_EQ(g.drive().maxPower, 150);
    EXPECT_EQ(Installed(1), 1);
}

TEST(PerformanceShop, BrakeUpgradeActsOnBothAxlesAndSurvivesSaving) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13, 10000);
    // Both axles start from the same known torque, so a change to only one of them would be seen.
    g.axles().frontAxle.brakeFrictionTorque = g.axles().rearAxle.brakeFrictionTorque = 1000;
    g.menu->ShowTuningMenu();
    Buy(g, 26);
    EXPECT_FLOAT_EQ(g.axles().frontAxle.brakeFrictionTorque, 3000);
    EXPECT_FLOAT_EQ(g.axles().rearAxle.brakeFrictionTorque, 3000);
    // Saving writes the live values back to the keys, so the upgrade has to be in the live car by
    // then or the save would lose it.
    g.setCar->SaveCarValues();
    EXPECT_FLOAT_EQ(Stored(CarPrefs::brake), 3000);
}

TEST(PerformanceShop, SoundItemsOnlySetTheirFlags) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13, 10000);
    g.menu->ShowTuningMenu();
    const float power = g.drive().maxPower;
    Buy(g, 30);
    Buy(g, 31);
    EXPECT_EQ(Prefs::GetInt("burble13", 0), 1);
    EXPECT_EQ(Prefs::GetInt("turboShot13", 0), 1);
    EXPECT_FLOAT_EQ(g.drive().maxPower, power);
    // The two items together use up the whole 10000, so both were charged although the car's power
    // did not change.
    EXPECT_FLOAT_EQ(V::money, 0);
}

// The cases run on one garage on purpose, so buttons hidden or shown for one car carry over to the
// next. Going from 59 to 43 must bring engines 5 to 10 back, and going from 43 to 55 must hide 7
// to 10 again.
TEST(PerformanceShop, EngineItemsOfferedByShowroomPosition) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13);
    struct Case {
        int car;
        int lastShown;
    } cases[] = {
        {43, 10},  // showroom position 24: every engine
        {13, 6},   // position 1
        {59, 4},   // position 0, its own limit
        {43, 10},
        {55, 6},   // position 14: the same rule, whatever the car before left shown
    };
    for (const Case& c : cases) {
        V::carId = c.car;
        g.menu->updateAlliTemes();
        for (int n = 1; n <= 10; ++n) EXPECT_EQ(g.item[n]->activeSelf(), n <= c.lastShown) << c.car << " engine " << n;
    }
}

TEST(PerformanceShop, ItemButtonsShowChosenBoughtAndTurboOnlyItems) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13, 5000);
    // Set before the menu opens, since opening it decides which buttons appear. This car has no
    // turbo, so the button is hidden.
    g.item[29]->GetComponent<isBought>()->requireTurbo = true;
    g.menu->ShowTuningMenu();
    EXPECT_FALSE(g.item[29]->activeSelf());
    auto tint = [&](int n) { return g.item[n]->GetComponent<ui::Sprite>()->color; };
    g.Tap(1);
    EXPECT_EQ(tint(1), engine::Color(0, 1, 1, 1));
    EXPECT_EQ(g.buyLabel->text(), "BUY");
    g.Tap(0);
    // Item 1 is still the selected one here, so the green of a bought item wins over the cyan of a
    // chosen one.
    EXPECT_EQ(tint(1), engine::Color(0, 1, 0, 1));
    g.Tap(2);
    EXPECT_EQ(tint(1), engine::Color(0, 1, 0, 1));
    // Selecting 3 releases item 2, which was only previewed and so falls back to grey, while the
    // bought item 1 stayed green when it was left.
    g.Tap(3);
    EXPECT_EQ(tint(2), engine::Color(0.5f, 0.5f, 0.5f, 1));
}
