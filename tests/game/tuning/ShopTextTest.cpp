// The shop's comparison text and the garage's stats text, letter for letter.
#include <gtest/gtest.h>

#include "TuningFixture.h"

using engine::Prefs;

namespace {

// Fixes each figure the expected texts print, so the literals rest on these numbers and not on car
// 13's own setup. The fractions are there to show rounding: torque 240.5 reads 240Nm in the stats
// text but 240.5Nm in the comparison.
void HandValues(tuning::Garage& g) {
    Drivetrain& d = g.drive();
    d.maxPower = 175;
    d.maxPowerRPM = 6000;
    d.maxTorque = 240.5f;
    d.maxTorqueRPM = 4500;
    d.maxRPM = 8000;
    d.shiftTime = 0.5f;
    d.transmission = Drivetrain::Transmissions::RWD;
    g.axles().frontAxle.forwardGripFactor = 1;
    g.axles().rearAxle.forwardGripFactor = 1.1f;
    g.axles().frontAxle.brakeFrictionTorque = 4000;
    g.car->GetComponent<AerodynamicResistance>()->Cx = 0.3f;
}

} // namespace

TEST(ShopTexts, StatsAndComparisonTextsMatchTheirLiterals) {
    testsupport::TestEngine eng;
    tuning::Garage g = tuning::MakeGarage(13);
    // Printed with one decimal, so 1234.56 becomes 1234.6.
    Prefs::SetFloat("mileage13", 1234.56f);
    HandValues(g);
    g.text->Label_set();
    const std::string stats =
        "[F4FA58]HP:[-][ffffff]175hp(6000) [-]"
        "[F4FA58] \nTorque: [-][ffffff]240Nm(4500) [-]"
        "[F4FA58] \nFront Grip: [-][ffffff]1 [-]"
        "[F4FA58] \nRear Grip: [-][ffffff]1.1 [-]"
        "[F4FA58] \nCd: [-][ffffff]0.3 [-]"
        "[F4FA58] \nDriving Wheel: [-][ffffff]RWD [-]"
        "[F4FA58] \nBrake: [-][ffffff]4000 [-]"
        "[F4FA58] \nShift Time: [-][ffffff]0.5s [-]"
        "[F4FA58] \nTURBO: [-][ffffff]NO [-]"
        "[F4FA58] \nMileage: [-][ffffff]1234.6 KM [-]";
    EXPECT_EQ(g.stats[0]->text(), stats);
    EXPECT_EQ(g.stats[1]->text(), stats);

    g.menu->ShowTuningMenu();
    // The bracketed amounts are differences from the current values: 175 + 185 makes 360 hp, and
    // 240.5 + 259.5 makes 500 Nm. Rows without a difference still carry an empty colour pair,
    // which the literal must include.
    g.Tap(5);
    EXPECT_EQ(g.stats[0]->text(),
              "[ffffff]HP:[-][F4FA58]175hp [-][99ff00](+185)[-]"
              "[ffffff]\nTorque:[-][F4FA58]240.5Nm [-][99ff00](+259.5)[-]"
              "[ffffff]\nMaxRPM: [-][F4FA58]8000   [-][99ff00][-]"
              "[ffffff] \nFront Grip: [-][F4FA58]1[-][F4FA58][-]"
              "[ffffff] \nRear Grip: [-][F4FA58]1.1[-][F4FA58][-]"
              "[ffffff] \nCd: [-][F4FA58]0.3[-][F4FA58][-]"
              "[ffffff] \nDriving Wheel: [-][F4FA58]RWD[-]"
              "[ffffff] \nBrake: [-][F4FA58]4000[-][F4FA58][-]"
              "[ffffff] \nShift Time: [-][F4FA58]0.5s[-][F4FA58][-]");
    // A loss is red and keeps its minus sign. Only the brake row is compared here, and the second
    // label must show its HP row without a difference.
    g.Tap(26);
    const std::string brakeLine = "[ffffff] \nBrake: [-][F4FA58]4000[-][ff0000](-1000)[-]";
    EXPECT_NE(g.stats[0]->text().find(brakeLine), std::string::npos) << g.stats[0]->text();
    EXPECT_NE(g.stats[1]->text().find("[ffffff]HP:[-][F4FA58]175hp [-][F4FA58][-]"), std::string::npos);
}

TEST(ShopTexts, MileageWithoutAStoredValueIsAWholeNumberFromFiveToTwentyTwo) {
    testsupport::TestEngine eng;
    tuning::Garage g = tuning::MakeGarage(13);
    Prefs::DeleteKey("mileage13");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        // The key is deleted once, before the loop, so the values can only vary if this call
        // doesn't store the mileage it draws.
        g.text->Label_set();
        const std::string& t = g.stats[0]->text();
        // The searched text is 20 characters long, so this lands on the number's first digit.
        const auto at = t.find("Mileage: [-][ffffff]") + 20;
        const std::string km = t.substr(at, t.find(" KM", at) - at);
        const int whole = std::stoi(km);
        EXPECT_GE(whole, 5);
        EXPECT_LE(whole, 22);
        // stoi stops at the point, so 7.4 would pass the range checks as 7 and is caught only
        // here.
        EXPECT_EQ(km, std::to_string(whole) + ".0");
        seen.insert(km);
    }
    // Five to 22 gives 18 possible values; 200 draws should show well over ten of them.
    EXPECT_GT(seen.size(), 10u);
}
