// The engine, clutch and gearbox in the reference car: idle, rev limiter, the
// timeline of a shift, stalling and restarting, downshifts and the odometer.
#include <vector>

#include "DrivingFixture.h"
#include "engine/core/Time.h"

namespace drivingtest {
namespace {

TEST_F(DrivingTest, IdleSettlesJustAboveTheIdleSpeed) {
    Place();
    EXPECT_NEAR(dr().rpm, 0, 1);  // not started before the first step
    Run(0.1f);
    EXPECT_GT(dr().rpm, 1300);  // it starts at 1.5 x idle
    Run(4);
    float lo = 1e9f, hi = 0;
    for (int i = 0; i < 50; ++i) {
        Run(kStep);
        lo = std::min(lo, dr().rpm);
        hi = std::max(hi, dr().rpm);
    }
    EXPECT_GE(lo, 1000);
    EXPECT_LE(hi, 1100);
    EXPECT_EQ(dr().gear, dr().neutral);
    EXPECT_GT(car.driver->throttle, 0);  // the idle throttle, not the pedal
}

// Full throttle in neutral: the highest rpm and whether the limiter cut in.
struct Revving {
    float peak = 0;
    bool cut = false;
    bool throttleZeroWhileCut = true;
};
Revving RevInNeutral(DrivingTest& t) {
    t.dr().autoReverse = false;  // the pedal must not select first
    t.car.driver->in.throttle = 1;
    Revving r;
    bool cutBefore = false;
    for (int i = 0; i < 150; ++i) {
        t.eng->Step(1);
        r.peak = std::max(r.peak, t.dr().rpm);
        // The controller runs first in a step: it sees a cut from the step before.
        if (cutBefore && t.dr().revLimiterTriggered && t.dr().throttle != 0) r.throttleZeroWhileCut = false;
        cutBefore = t.dr().revLimiterTriggered;
        r.cut |= cutBefore;
    }
    return r;
}

TEST_F(DrivingTest, RevLimiterHoldsTheEngineAtItsLimit) {
    Place();
    Settle();
    const Revving timed = RevInNeutral(*this);
    EXPECT_TRUE(timed.cut);
    EXPECT_TRUE(timed.throttleZeroWhileCut);
    // A timed cut is seen by the controller in the next step: the engine may rise
    // two steps (about 100 rpm each in neutral) beyond the limit, no more.
    EXPECT_LE(timed.peak, dr().maxRPM * 1.04f);
    EXPECT_GT(timed.peak, dr().maxRPM - 100);
}

TEST_F(DrivingTest, RevLimiterWithoutCutTimeHoldsExactly) {
    Place();
    Settle();
    dr().revLimiterTime = 0;
    const Revving held = RevInNeutral(*this);
    EXPECT_LE(held.peak, dr().maxRPM + 0.5f);
    EXPECT_GT(held.peak, dr().maxRPM - 1);
}

TEST_F(DrivingTest, AutomaticUpshiftTimeline) {
    Place();
    Settle();
    car.driver->in.throttle = 1;
    const int from = dr().first, to = dr().first + 1;
    ASSERT_TRUE(RunUntil([&] { return dr().changingGear && dr().nextGear == to; }, 10));
    // The shift's clock starts at the first step with the throttle lifted.
    ASSERT_TRUE(RunUntil([&] { return dr().lastShiftTime > 0; }, 1));
    const float start = dr().lastShiftTime;
    float neutralAt = -1, landedAt = -1, closedAt = -1;
    bool throttleLifted = true, clutchHeldOpen = true;
    while (dr().changingGear && engine::Time::time() - start < 1) {
        eng->Step(1);
        const float t = engine::Time::time() - start;
        if (dr().changingGear && dr().throttle != 0) throttleLifted = false;
        if (neutralAt < 0 && dr().gear == dr().neutral) neutralAt = t;
        if (landedAt < 0 && dr().gear == to) landedAt = t;
        if (t < dr().shiftTime - 1e-4f && dr().clutch->GetClutchPosition() != 0) clutchHeldOpen = false;
        if (closedAt < 0 && landedAt > 0 && dr().clutch->GetClutchPosition() >= 1) closedAt = t;
    }
    const float T = dr().shiftTime;
    EXPECT_TRUE(throttleLifted);
    EXPECT_TRUE(clutchHeldOpen);
    // Neutral from a third of the shift time, the new gear from two thirds, closed after it.
    EXPECT_NEAR(neutralAt, 0.33f * T, kStep + 1e-4f);
    EXPECT_NEAR(landedAt, 0.66f * T, kStep + 1e-4f);
    EXPECT_GE(closedAt, T - 1e-4f);
    EXPECT_LE(closedAt, T + 0.15f);
    EXPECT_FALSE(dr().changingGear);
    EXPECT_EQ(dr().gear, to);
    EXPECT_NE(from, to);
}

TEST(DrivetrainAlone, AnAutomaticShiftWaitsForTheThrottleToLift) {
    testsupport::TestEngine eng(kStep);
    auto* dr = engine::CreateObject("engine")->AddComponent<Drivetrain>();
    dr->autoClutch = false;  // the automatic clutch would close on the revving engine and end the shift
    eng->Step(1);
    dr->Shift(dr->first);
    eng->Step(1);
    ASSERT_EQ(dr->gear, dr->first);
    dr->throttle = 1;  // nothing lifts it: no controller
    dr->Shift(dr->first + 1);
    eng->Step(25);
    EXPECT_TRUE(dr->changingGear);
    EXPECT_EQ(dr->gear, dr->first);
    dr->throttle = 0;
    eng->Step(30);  // the shift time from the first step with the throttle lifted, and a little
    EXPECT_EQ(dr->gear, dr->first + 1);
    EXPECT_FALSE(dr->changingGear);
}

TEST_F(DrivingTest, StallsWhenTheClutchDragsItDownAndRestartsWithTheStarter) {
    Place();
    dr().automatic = false;
    dr().autoClutch = false;
    dr().canStall = true;
    car.driver->in.clutch = 1;  // pedal down
    Settle();
    car.driver->gearRequest = dr().first;
    car.driver->in.brake = 1;
    Run(0.2f);
    ASSERT_EQ(dr().gear, dr().first);
    car.driver->in.clutch = 0;  // dropped with the brakes on
    Run(1);
    EXPECT_EQ(dr().rpm, 0);
    EXPECT_LT(car.speed(), 0.2f);
    // Stalled it stays stalled.
    Run(1);
    EXPECT_EQ(dr().rpm, 0);
    // Clutch in, starter held: bursts of the starter bring it back to idle.
    car.driver->in.clutch = 1;
    car.driver->in.startEngine = true;
    ASSERT_TRUE(RunUntil([&] { return dr().rpm >= dr().minRPM; }, 3));
    car.driver->in.startEngine = false;
    Run(4);
    EXPECT_GE(dr().rpm, 1000);
    EXPECT_LE(dr().rpm, 1100);
}

TEST_F(DrivingTest, WithoutFuelItSlowsToIdleUnlessItMayStall) {
    Place();
    Settle();
    dr().autoReverse = false;
    car.driver->in.throttle = 1;
    Run(1);
    ASSERT_GT(dr().rpm, 3000);
    dr().switchOffEngine = true;  // no fuel: no torque, friction still acts
    Run(5);
    EXPECT_NEAR(dr().rpm, dr().minRPM, 1);
    EXPECT_EQ(dr().torque, 0);
    dr().canStall = true;
    Run(3);
    EXPECT_EQ(dr().rpm, 0);
}

TEST_F(DrivingTest, SlowingDownTheGearboxDropsToFirst) {
    Place();
    Settle();
    AccelerateTo(20);
    // Off the throttle (a last upshift may still come), then braking gently, then
    // rolling slowly with no pedal at all.
    car.driver->in = {};
    Run(1.5f);
    ASSERT_FALSE(dr().changingGear);
    ASSERT_GE(dr().gear, dr().first + 2);
    car.driver->in.brake = 0.3f;
    std::vector<int> gears{dr().gear};
    auto note = [&] {
        if (dr().gear != gears.back() && dr().gear != dr().neutral) gears.push_back(dr().gear);
    };
    ASSERT_TRUE(RunUntil([&] {
        note();
        return car.speed() < 2.5f;
    }, 15));
    car.driver->in.brake = 0;
    for (int i = 0; i < 100; ++i) {
        eng->Step(1);
        note();
    }
    EXPECT_EQ(gears.back(), dr().first) << "rolling in gear " << gears.back();
    EXPECT_GE(gears.size(), 2u);
    for (size_t i = 1; i < gears.size(); ++i) EXPECT_LT(gears[i], gears[i - 1]) << "every shift went down";
}

TEST_F(DrivingTest, OdometerCountsTheDriveButNotATeleport) {
    Place();
    Settle();
    const engine::Vec3 start = car.position();
    AccelerateTo(15);
    car.driver->in.throttle = 0.3f;
    Run(5);
    const float driven = glm::length(car.position() - start) * 0.001f;
    EXPECT_NEAR(dr().distanceTravelled, driven, 0.01f);  // km, counted every 7th step
    // Moved 150 km away at once: not a drive.
    const float before = dr().distanceTravelled;
    car.object->transform().SetPosition(car.position() + engine::Vec3(150000, 0, 0));
    Run(0.5f);
    EXPECT_LT(dr().distanceTravelled - before, 0.05f);
}

} // namespace
} // namespace drivingtest
