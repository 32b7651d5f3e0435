// The car catalogue: stock and tuned figures, shift times, and independence of queries.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/cars/AllCarData.h"

using engine::Prefs;

namespace {
// AllCarData answers a query by overwriting its static fields, so comparing two queries needs a
// copy of the first answer. The defaulted comparison checks floats exactly, and the two Given
// flags take part in it, so an unset turbo level differs from a stated 0.
struct Figures {
    float hp, torque, maxRpm, mass, FG, RG, Cd, ScaleWheelSize, shiftTime;
    int hasTurbo;
    bool turboGiven, cdGiven;
    bool operator==(const Figures&) const = default;
};
// The values are matched to Figures by position: swapping two floats here would still compile and
// put them in the wrong fields. Call it before the next GetCarData, which replaces them.
Figures Read() {
    return {AllCarData::hp, AllCarData::torque, AllCarData::maxRpm, AllCarData::mass, AllCarData::FG, AllCarData::RG,
            AllCarData::Cd, AllCarData::ScaleWheelSize, AllCarData::shiftTime, AllCarData::hasTurbo,
            AllCarData::hasTurboGiven, AllCarData::CdGiven};
}
} // namespace

TEST(Catalogue, StockFiguresOfSeveralCars) {
    testsupport::TestEngine eng;
    struct Case {
        int car;
        float hp, torque, maxRpm, mass, FG, RG, Cd, wheel, shift;
        int turbo;
    } cases[] = {
        {13, 175, 260, 7000, 1050, 1, 1, 0.29f, 1, 0.7f, 0},
        {32, 1115, 1300, 8000, 1350, 1.2f, 1.5f, 0.33f, 1, 0.3f, 2},
        {70, 800, 1600, 6000, 3500, 1, 1.2f, 0.31f, 1, 0.3f, 1},
        {101, 220, 310, 8000, 1700, 1, 1.2f, 0.39f, 1, 0.5f, 1},  // shares its row with 37
        {68, 650, 850, 8000, 1550, 1.2f, 1.4f, 0.28f, 1.04f, 0.3f, 0},
        {126, 420, 500, 8000, 2050, 1.3f, 2.2f, 0.38f, 1.31f, 0.4f, 0},
    };
    for (auto c : cases) {
        // Stops at a missing row, since the fields would then hold only defaults and each check
        // below would fail for the same reason.
        ASSERT_TRUE(AllCarData::GetCarData(c.car, true));
        auto f = Read();
        EXPECT_FLOAT_EQ(f.hp, c.hp) << c.car;
        EXPECT_FLOAT_EQ(f.torque, c.torque) << c.car;
        EXPECT_FLOAT_EQ(f.maxRpm, c.maxRpm) << c.car;
        EXPECT_FLOAT_EQ(f.mass, c.mass) << c.car;
        EXPECT_FLOAT_EQ(f.FG, c.FG) << c.car;
        EXPECT_FLOAT_EQ(f.RG, c.RG) << c.car;
        EXPECT_FLOAT_EQ(f.Cd, c.Cd) << c.car;
        EXPECT_FLOAT_EQ(f.ScaleWheelSize, c.wheel) << c.car;
        EXPECT_FLOAT_EQ(f.shiftTime, c.shift) << c.car;
        EXPECT_EQ(f.hasTurbo, c.turbo) << c.car;
    }
}

TEST(Catalogue, TunedQueryOverlaysStoreAndLiftsRevLimit) {
    testsupport::TestEngine eng;
    AllCarData::GetCarData(70, false);
    // The stock figure for car 70 is 6000, so 8000 can only come from the tuned query.
    EXPECT_FLOAT_EQ(AllCarData::maxRpm, 8000) << "every tuned query has the 8000 rev limit";
    // Car 29 makes 310 hp stock; tuned to 600 without a stored shift time it keeps the stock one.
    Prefs::SetFloat("maxPower29", 600);
    // Store keys end in the car number, so these values reach car 29 alone.
    Prefs::SetFloat("FforwardGripFactor29", 1.5f);
    Prefs::SetInt("hasTurbo29", 3);
    AllCarData::GetCarData(29, false);
    EXPECT_FLOAT_EQ(AllCarData::hp, 600);
    // 310 hp falls in the 0.5 s band. Working the time out from the tuned 600 hp would give 0.3 s
    // instead.
    EXPECT_FLOAT_EQ(AllCarData::shiftTime, 0.5f);
    EXPECT_FLOAT_EQ(AllCarData::FG, 1.5f);
    EXPECT_EQ(AllCarData::hasTurbo, 3);
    Prefs::SetFloat("shiftTime29", 0.25f);
    AllCarData::GetCarData(29, false);
    EXPECT_FLOAT_EQ(AllCarData::shiftTime, 0.25f);
    // The tuned values are still in the store here; only the second argument differs from the
    // query before.
    AllCarData::GetCarData(29, true);
    EXPECT_FLOAT_EQ(AllCarData::hp, 310) << "a stock query ignores the tuning";
}

TEST(Catalogue, QueryAfterAnotherEqualsQueryAlone) {
    // Cars 0, 2 and 5 give no turbo level and car 9 no drag coefficient: those stay
    // unset instead of carrying the previous car's values.
    for (int car : {0, 2, 5, 9, 75, 200, -1}) {
        testsupport::TestEngine eng;
        AllCarData::GetCarData(car, true);
        const Figures alone = Read();
        // Fills the shared fields with values that would show up in the next result if a query
        // failed to reset them.
        AllCarData::GetCarData(27, true);  // turbo 3, Cd 0.34
        AllCarData::GetCarData(car, true);
        const Figures after = Read();
        EXPECT_TRUE(alone == after) << "car " << car;
    }
    AllCarData::GetCarData(9, true);
    EXPECT_FALSE(AllCarData::CdGiven);
    EXPECT_TRUE(AllCarData::hasTurboGiven);
    AllCarData::GetCarData(0, true);
    EXPECT_FALSE(AllCarData::hasTurboGiven);
    // The level reads 0 when none is given, so only the flag tells an unset level from a stated 0.
    EXPECT_EQ(AllCarData::hasTurbo, 0);
}

TEST(Catalogue, NumberWithoutRowIsReportedAndSetsOnlyDefaults) {
    testsupport::TestEngine eng;
    // Must exist before the queries, so that it catches what they log.
    engine::LogCapture log;
    for (int car : {75, 122, 130, -5}) {
        EXPECT_FALSE(AllCarData::GetCarData(car, true)) << car;
        EXPECT_FALSE(AllCarData::rowFound);
        EXPECT_FLOAT_EQ(AllCarData::mass, 1650);
        EXPECT_FLOAT_EQ(AllCarData::ScaleWheelSize, 1);
        EXPECT_FLOAT_EQ(AllCarData::hp, 0);
    }
    EXPECT_TRUE(log.Contains("car number 75 has no catalogue row"));
}

TEST(Catalogue, ShiftTimeBoundaries) {
    struct Case {
        float hp, shift;
    } cases[] = {{0, 0.7f}, {199.9f, 0.7f}, {200, 0.5f}, {399.9f, 0.5f}, {400, 0.4f}, {500, 0.3f}, {1115, 0.3f}};
    // A band includes its lower limit: 199.9 hp gives 0.7 s and 200 hp gives 0.5 s, just as 399.9
    // gives 0.5 s and 400 gives 0.4 s.
    for (auto c : cases) EXPECT_FLOAT_EQ(AllCarData::GetShiftTime(c.hp), c.shift) << c.hp;
}
