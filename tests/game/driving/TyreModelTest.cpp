// The tyre model on its own: the cheap arctangent, tyre stiffness, peak-slip
// tables, the combined-slip forces and their relaxation.
#include <gtest/gtest.h>

#include <cmath>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/driving/TireParameters.h"
#include "game/driving/Wheel.h"

namespace {

// A started wheel on an object of its own, with the sport tyre tables.
Wheel* MakeWheel(testsupport::TestEngine& eng) {
    auto* w = engine::CreateObject("wheel")->AddComponent<Wheel>();
    eng->Step(1);  // starts: sizes the tyre
    TireParameters::Set set;
    EXPECT_TRUE(TireParameters::Find("sport_front", set));
    w->a = *set.a;
    w->b = *set.b;
    w->CalculateIdealSlipRatioIdealSlipAngle(20);
    return w;
}

// Runs the slip relaxation at a steady road speed, wheel surface speed and side
// speed until it settles; returns (Fx, Fy).
engine::Vec2 SteadyForces(Wheel& w, float load, float roadSpeed, float slipRatio, float sideSpeed) {
    w.velo = roadSpeed * 3.6f;
    w.wheelRoadVelo = roadSpeed;
    w.wheelRoadVeloLat = sideSpeed;
    w.angularVelocity = roadSpeed * (1 + slipRatio) / w.radiusLoaded;
    for (int i = 0; i < 400; ++i) w.CalcForces(load);
    return {w.Fx, w.Fy};
}

TEST(TyreModel, PseudoAtanIsACloseOddArctangent) {
    EXPECT_EQ(Wheel::PseudoAtan(0), 0);
    for (float x : {0.1f, 0.5f, 1.f, 2.f, 5.f, 20.f}) {
        EXPECT_NEAR(Wheel::PseudoAtan(x), std::atan(x), 0.02f) << x;
        EXPECT_FLOAT_EQ(Wheel::PseudoAtan(-x), -Wheel::PseudoAtan(x));
    }
    EXPECT_NEAR(Wheel::PseudoAtan(1e6f), 3.14159265f / 2, 1e-4f);
}

TEST(TyreModel, StiffnessFromSizeAndPressure) {
    testsupport::TestEngine eng(0.02f);
    Wheel* w = MakeWheel(eng);
    EXPECT_FLOAT_EQ(w->rimRadius, 0.735f * w->radius);
    EXPECT_GT(w->verticalTireStiffness, 0);
    EXPECT_FLOAT_EQ(w->longitudinalTireStiffness, 4 * w->lateralTireStiffness);
    // Harder tyres are stiffer.
    const float vertical = w->verticalTireStiffness;
    w->pressure = 300;
    w->SetTireStiffness();
    EXPECT_GT(w->verticalTireStiffness, vertical);
    // A tall sidewall on a wide tyre raises a small side stiffness to the floor.
    w->width = 0.5f;
    w->pressure = 5;
    w->optimalPressure = 5;
    w->SetTireStiffness();
    EXPECT_FLOAT_EQ(w->lateralTireStiffness, 20000);
    EXPECT_FLOAT_EQ(w->longitudinalTireStiffness, 80000);
    // No pressure, no tyre body.
    w->pressure = 0;
    w->SetTireStiffness();
    EXPECT_EQ(w->lateralTireStiffness, 0);
    EXPECT_EQ(w->longitudinalTireStiffness, 0);
}

TEST(TyreModel, PeakSlipTablesHoldThePeaksAndInterpolate) {
    testsupport::TestEngine eng(0.02f);
    Wheel* w = MakeWheel(eng);
    ASSERT_EQ(w->slipRatio_hat.size(), 20u);
    for (int i = 0; i < 20; i += 6) {
        const float load = (i + 1) * 0.5f;
        const float s = w->slipRatio_hat[i], a = w->slipAngle_hat[i];
        EXPECT_GT(s, 0);
        EXPECT_GT(a, 0);
        // The largest force of the searched range (slip ratio to 2, slip angle to 20 degrees).
        EXPECT_GE(w->CalcLongitudinalForce(load, s), w->CalcLongitudinalForce(load, s - 0.03f));
        if (s + 0.03f <= 2) {
            EXPECT_GE(w->CalcLongitudinalForce(load, s), w->CalcLongitudinalForce(load, s + 0.03f));
        }
        EXPECT_GE(w->CalcLateralForce(load, a, 0), w->CalcLateralForce(load, a - 0.5f, 0));
        if (a + 0.5f <= 20) {
            EXPECT_GE(w->CalcLateralForce(load, a, 0), w->CalcLateralForce(load, a + 0.5f, 0));
        }
    }
    struct Case { float load, ratio, angle; } cases[] = {
        {0.2f, w->slipRatio_hat[0], w->slipAngle_hat[0]},     // below the table: its first entry
        {0.5f, w->slipRatio_hat[0], w->slipAngle_hat[0]},
        {1.25f, (w->slipRatio_hat[1] + w->slipRatio_hat[2]) / 2, (w->slipAngle_hat[1] + w->slipAngle_hat[2]) / 2},
        {10.f, w->slipRatio_hat[19], w->slipAngle_hat[19]},   // at and above the top: its last entry
        {15.f, w->slipRatio_hat[19], w->slipAngle_hat[19]},
    };
    for (auto c : cases) {
        w->LookupIdealSlipRatioIdealSlipAngle(c.load);
        EXPECT_NEAR(w->idealSlipRatio, c.ratio, 1e-5f) << c.load;
        EXPECT_NEAR(w->idealSlipAngle, c.angle, 1e-4f) << c.load;
    }
}

TEST(TyreModel, PeakSlipLookUpReadsTablesWrittenSinceTheLastOne) {
    testsupport::TestEngine eng(0.02f);
    Wheel* w = MakeWheel(eng);
    auto expectMidway = [&](const char* when) {  // 1.25 kN: halfway between entries 1 and 2
        w->LookupIdealSlipRatioIdealSlipAngle(1.25f);
        EXPECT_NEAR(w->idealSlipRatio, (w->slipRatio_hat[1] + w->slipRatio_hat[2]) / 2, 1e-5f) << when;
        EXPECT_NEAR(w->idealSlipAngle, (w->slipAngle_hat[1] + w->slipAngle_hat[2]) / 2, 1e-4f) << when;
    };
    expectMidway("sport tyres");
    // Tables of another tyre kind, at the same load.
    const float sportRatio = w->slipRatio_hat[1], sportAngle = w->slipAngle_hat[1];
    TireParameters::Set set;
    ASSERT_TRUE(TireParameters::Find("truck_front", set));
    w->a = *set.a;
    w->b = *set.b;
    w->CalculateIdealSlipRatioIdealSlipAngle(20);
    ASSERT_NE(w->slipRatio_hat[1], sportRatio);
    ASSERT_NE(w->slipAngle_hat[1], sportAngle);
    expectMidway("truck tyres");
    // One entry searched again, for another load.
    const float before = w->slipAngle_hat[2];
    w->FindIdealSlipRatioIdealSlipAngle(10.f, 2, 400);
    ASSERT_NE(w->slipAngle_hat[2], before);
    expectMidway("entry 2 searched again");
    // A load under the first entry, then one halfway between the first two entries.
    w->LookupIdealSlipRatioIdealSlipAngle(0.3f);
    EXPECT_EQ(w->idealSlipRatio, w->slipRatio_hat[0]);
    w->LookupIdealSlipRatioIdealSlipAngle(0.75f);
    EXPECT_NEAR(w->idealSlipRatio, (w->slipRatio_hat[0] + w->slipRatio_hat[1]) / 2, 1e-5f) << "after a light load";
    EXPECT_NEAR(w->idealSlipAngle, (w->slipAngle_hat[0] + w->slipAngle_hat[1]) / 2, 1e-4f) << "after a light load";
}

TEST(TyreModel, WheelsReadTheirKindsOwnSetAndOtherValuesAsGiven) {
    testsupport::TestEngine eng(0.02f);
    Wheel* sport = MakeWheel(eng);
    Wheel* other = MakeWheel(eng);
    TireParameters::Set set;
    ASSERT_TRUE(TireParameters::Find("sport_front", set));
    // A kind's values are read from the kind's set itself, and the rear kind with the
    // same values as the front reads the same one.
    EXPECT_EQ(&sport->a.values(), set.a);
    EXPECT_EQ(&sport->b.values(), set.b);
    TireParameters::Set rear;
    ASSERT_TRUE(TireParameters::Find("sport_rear", rear));
    other->b = *rear.b;
    EXPECT_EQ(&other->b.values(), set.b);
    // Values of no kind (half the sport tyre's linear grip term b2) are the wheel's
    // own: its peak force D = b2 x Fz halves, the other wheel's stays.
    TireParameters::Longitudinal half = *set.b;
    half[2] *= 0.5f;
    other->b = half;
    EXPECT_EQ(other->b, half);
    EXPECT_NE(&other->b.values(), set.b);
    sport->CalcLongitudinalForce(3.5f, 0.1f);
    other->CalcLongitudinalForce(3.5f, 0.1f);
    EXPECT_FLOAT_EQ(sport->maxFy, 1690 * 3.5f);
    EXPECT_FLOAT_EQ(other->maxFy, 845 * 3.5f);
    EXPECT_EQ(sport->b, *set.b);
}

TEST(TyreModel, SteadySlipGivesThePeakForceAndCombinedSlipShares) {
    testsupport::TestEngine eng(0.02f);
    Wheel* w = MakeWheel(eng);
    const float load = 3500;
    w->LookupIdealSlipRatioIdealSlipAngle(load * 0.001f);
    const float peakRatio = w->idealSlipRatio;
    // Driving at the peak slip ratio: the relaxed slip settles there and the force
    // is the peak longitudinal force, forward.
    const engine::Vec2 drive = SteadyForces(*w, load, 20, peakRatio, 0);
    EXPECT_NEAR(w->slipRatio, peakRatio, 0.01f);
    EXPECT_NEAR(w->longitudinalSlip, 1, 0.05f);
    EXPECT_NEAR(drive.x, w->CalcLongitudinalForce(3.5f, peakRatio), 60);
    EXPECT_GT(drive.x, 1.5f * load);  // about 1.7 g of grip on sport tyres
    // Braking mirrors it.
    const engine::Vec2 braking = SteadyForces(*w, load, 20, -peakRatio, 0);
    EXPECT_NEAR(braking.x, -drive.x, 0.05f * drive.x);
    // Sliding sideways to the right, the tyre pushes to the left.
    const engine::Vec2 side = SteadyForces(*w, load, 20, 0, 1.5f);
    EXPECT_LT(side.y, -0.5f * load);
    EXPECT_LT(w->slipAngle, 0);
    // Both at once: each is less than alone (one friction budget).
    const engine::Vec2 both = SteadyForces(*w, load, 20, peakRatio, 1.5f);
    EXPECT_LT(both.x, drive.x);
    EXPECT_GT(both.y, side.y);
}

TEST(TyreModel, LoadBeyondTwentyKilonewtonsGrowsGripNotTheFormulaLoad) {
    testsupport::TestEngine eng(0.02f);
    Wheel* w = MakeWheel(eng);
    w->LookupIdealSlipRatioIdealSlipAngle(20);
    const float peak = w->idealSlipRatio;
    SteadyForces(*w, 20000, 20, peak, 0);
    const float peakAt20 = w->maxFy;  // the longitudinal peak force D of the formula
    EXPECT_FLOAT_EQ(w->m_gripMaterial, 1);
    const float at30 = SteadyForces(*w, 30000, 20, peak, 0).x;
    EXPECT_FLOAT_EQ(w->m_gripMaterial, 1.5f);
    EXPECT_NEAR(w->maxFy, 1.5f * peakAt20, 1e-3f * peakAt20);  // the formula load stayed at 20 kN
    EXPECT_GT(at30, 1.2f * peakAt20 * 0.9f);
    SteadyForces(*w, 60000, 20, peak, 0);
    EXPECT_FLOAT_EQ(w->m_gripMaterial, 2);  // at most twice
}

TEST(TyreModel, NoGripNoTablesAndStandstillStayFinite) {
    testsupport::TestEngine eng(0.02f);
    Wheel* w = MakeWheel(eng);
    // No grip at all: no force, and no division by zero in the shape factor.
    w->gripMaterial = 0;
    engine::Vec2 f = SteadyForces(*w, 3500, 20, 0.1f, 1);
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.y, 0);
    // No peak-slip tables (and no peak values): slips read as zero, forces finite.
    w->gripMaterial = 1;
    w->slipRatio_hat.clear();
    w->slipAngle_hat.clear();
    w->idealSlipRatio = 0;
    w->idealSlipAngle = 0;
    f = SteadyForces(*w, 3500, 20, 0.1f, 1);
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y));
    EXPECT_TRUE(std::isfinite(w->longitudinalSlip) && std::isfinite(w->lateralSlip));
    // Standing still with no load.
    w->CalculateIdealSlipRatioIdealSlipAngle(20);
    f = SteadyForces(*w, 0, 0, 0, 0);
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.y, 0);
}

TEST(TyreModel, EveryTyreKindLoadsAndUnknownNamesAreRefused) {
    const char* kinds[] = {"competition_front", "competition_rear", "supersport_front", "supersport_rear",
                           "sport_front",       "sport_rear",       "touring_front",    "touring_rear",
                           "offroad_front",     "offroad_rear",     "truck_front",      "truck_rear"};
    for (const char* k : kinds) {
        TireParameters::Set set;
        ASSERT_TRUE(TireParameters::Find(k, set)) << k;
        EXPECT_GT((*set.a)[2], 0) << k;  // every kind has lateral grip
        EXPECT_GT((*set.b)[2], 0) << k;
        EXPECT_EQ(set.c != nullptr, std::string(k).rfind("competition", 0) == 0) << k;
    }
    TireParameters::Set set;
    EXPECT_FALSE(TireParameters::Find("slicks", set));
}

} // namespace
