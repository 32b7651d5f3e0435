// The engine's torque curve, friction, idle throttle, clutch impulse and the
// gearbox rules that need no moving car.
#include <gtest/gtest.h>

#include <cmath>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/driving/Clutch.h"
#include "game/driving/Drivetrain.h"

namespace {

// A drivetrain with its curve built, on an object of its own.
Drivetrain* MakeEngine(testsupport::TestEngine& eng) {
    auto* o = engine::CreateObject("engine");
    auto* dr = o->AddComponent<Drivetrain>();
    dr->CalcValues(1, false);
    dr->CalcIdleThrottle();
    return dr;
}

TEST(EngineCurve, TorqueAtChosenRpmsOfTheDefaultEngine) {
    testsupport::TestEngine eng(0.02f);
    Drivetrain* dr = MakeEngine(eng);
    // 210 hp at 5000 rpm, 360 N·m at 2500 rpm.
    struct Case { float rpm, torque, tolerance; } cases[] = {
        {0, 0, 1e-3f},
        {1250, 270, 1e-2f},
        {2500, 360, 1e-3f},
        {5000, 210 * 735.8f / 523.599f, 0.05f},  // the rated power at 5000 rpm, about 295 N·m
        {-100, 0, 0},                            // no torque below zero
        {20000, 0, 0},                           // far beyond the parabola's root: held at zero
    };
    for (auto c : cases) EXPECT_NEAR(dr->CalcEngineTorque(1, c.rpm), c.torque, c.tolerance) << c.rpm << " rpm";
    // Between the two figures the curve falls smoothly from the peak.
    EXPECT_LT(dr->CalcEngineTorque(1, 3500), 360);
    EXPECT_GT(dr->CalcEngineTorque(1, 3500), dr->CalcEngineTorque(1, 5000));
    // The factor scales the result.
    EXPECT_NEAR(dr->CalcEngineTorque(2, 2500), 720, 1e-3f);
    // A flat top around the torque peak when asked for.
    dr->extendTorqueRpm = 500;
    EXPECT_FLOAT_EQ(dr->CalcEngineTorque(1, 2100), 360);
    EXPECT_FLOAT_EQ(dr->CalcEngineTorque(1, 2999), 360);
    EXPECT_LT(dr->CalcEngineTorque(1, 3001), 360);
}

TEST(EngineCurve, FrictionGrowsTowardStandstillAndPowerIsNet) {
    testsupport::TestEngine eng(0.02f);
    Drivetrain* dr = MakeEngine(eng);
    // Worked by hand for the default engine: 210 hp at 5000 rpm is 295 N·m there; a
    // quarter of it, 73.75 N·m, is the friction at full scale (6000 rpm), 0.1 of it
    // plus 0.9 x rpm / 6000 from idle (1000 rpm) up, and growing to all of it at 0.
    struct Case { float rpm, friction; } cases[] = {
        {0, 73.75f}, {500, 43.33f}, {1000, 18.44f}, {3000, 40.56f}, {6000, 73.75f},
    };
    for (auto c : cases) EXPECT_NEAR(dr->CalcEngineFrictionTorque(1, c.rpm), c.friction, 0.1f) << c.rpm << " rpm";
    // Gross power at the rated rpm is the rated power; net of friction (62.7 N·m there) 165 hp.
    EXPECT_NEAR(dr->CalcEnginePower(5000, false, 1), 210, 0.5f);
    EXPECT_NEAR(dr->CalcEnginePower(5000, true, 1), 165.4f, 0.5f);
    EXPECT_GT(dr->maxNetPowerRPM, dr->maxTorqueRPM);
    EXPECT_LE(dr->maxNetPowerRPM, dr->maxRPM);
}

TEST(EngineCurve, IdleThrottleIsTheSmallestThatBeatsIdleFriction) {
    testsupport::TestEngine eng(0.02f);
    Drivetrain* dr = MakeEngine(eng);
    // At idle (1000 rpm) the curve gives 360 x (1 - 0.6^2) = 230.4 N·m against 18.44 N·m
    // of friction: 18.44 / 230.4 = 0.08003, so 0.0801 in steps of 0.0001.
    EXPECT_NEAR(dr->idlethrottle, 0.0801f, 1e-5f);
    EXPECT_NEAR(dr->idlethrottleMinRPMDown, 0.0801f, 1e-5f);
    EXPECT_NEAR(dr->idleNetTorque, 230.4f - 18.44f, 0.1f);
    dr->CalcClutchTorque();
    EXPECT_EQ(dr->clutchMaxTorque, 2500);
    ASSERT_TRUE(dr->clutch);
    EXPECT_EQ(dr->clutch->maxTorque, 2500);
}

TEST(EngineCurve, UnbuiltOrDegenerateCurvesStayFinite) {
    testsupport::TestEngine eng(0.02f);
    auto* dr = engine::CreateObject("engine")->AddComponent<Drivetrain>();
    // Before CalcValues (no rated-power speed yet), and with equal rpm figures.
    for (float rpm : {0.f, 1000.f, 2500.f, 2500.5f, 6000.f}) EXPECT_TRUE(std::isfinite(dr->CalcEngineTorque(1, rpm)));
    dr->maxPowerRPM = dr->maxTorqueRPM;
    dr->CalcValues(1, false);
    for (float rpm : {0.f, 1000.f, 2500.f, 2500.5f, 6000.f}) EXPECT_TRUE(std::isfinite(dr->CalcEngineTorque(1, rpm)));
    EXPECT_FLOAT_EQ(dr->CalcEngineTorque(1, 2500), 360);
}

TEST(EngineCurve, ClutchImpulseLocksBothSidesWithinItsLimit) {
    testsupport::TestEngine eng(0.02f);
    eng->Step(1);  // a step length to read
    Clutch clutch;
    clutch.maxTorque = 2500;
    clutch.SetClutchPosition(1);
    const float dt = engine::Time::deltaTime();
    const float Ie = 0.3f, Id = 6.f, ratio = 10.f, engineSpeed = 200, driveSpeed = 150, wheelImpulse = -2,
                engineImpulse = 3;
    const float x = clutch.GetDragImpulse(engineSpeed, driveSpeed, Ie, Id, ratio, wheelImpulse, engineImpulse);
    EXPECT_FLOAT_EQ(clutch.speedDiff, 50);
    EXPECT_FLOAT_EQ(clutch.impulseLimit, 2500 * dt);
    // Applying it as the drivetrain does leaves both sides at one speed, unless clamped.
    const float engineAfter = engineSpeed + (engineImpulse - x) / Ie;
    const float driveAfter = (driveSpeed / ratio + (wheelImpulse + x * ratio) / Id) * ratio;
    if (std::fabs(x) < clutch.impulseLimit) EXPECT_NEAR(engineAfter, driveAfter, 1e-2f);
    else EXPECT_FLOAT_EQ(std::fabs(x), clutch.impulseLimit);
    // A slipping clutch carries no more than its position allows.
    clutch.SetClutchPosition(0.01f);
    const float slipping = clutch.GetDragImpulse(600, 0, Ie, Id, ratio, 0, 0);
    EXPECT_FLOAT_EQ(slipping, 0.01f * 2500 * dt);
    // No ratio: nothing passes, and nothing divides by zero.
    EXPECT_EQ(clutch.GetDragImpulse(600, 0, Ie, Id, 0, 0, 0), 0);
    EXPECT_EQ(clutch.GetDragImpulse(600, 0, 0, 0, 5, 0, 0), 0);
}

TEST(EngineCurve, NeutralFirstAndReverseComeFromTheZeroRatio) {
    testsupport::TestEngine eng(0.02f);
    auto* dr = engine::CreateObject("car")->AddComponent<Drivetrain>();
    dr->gearRatios = {-2.66f, 0, 2.66f, 1.91f};
    eng->Step(1);
    EXPECT_EQ(dr->neutral, 1);
    EXPECT_EQ(dr->first, 2);
    EXPECT_EQ(dr->firstReverse, 0);
    EXPECT_EQ(dr->shiftUpRPM, dr->maxPowerRPM);

    engine::LogCapture log;
    auto* bad = engine::CreateObject("noNeutral")->AddComponent<Drivetrain>();
    bad->gearRatios = {-2.66f, 2.66f, 1.91f};
    eng->Step(1);
    EXPECT_TRUE(log.Contains("Veltrano: Neutral gear (a gear with value 0) is missing in gearRatios array. "
                             "Neutral gear is mandatory (noNeutral)"));
    EXPECT_EQ(bad->neutral, 1);  // kept
}

TEST(EngineCurve, ShiftRequestsThatAreRefusedOrImmediate) {
    testsupport::TestEngine eng(0.02f);
    auto* dr = engine::CreateObject("car")->AddComponent<Drivetrain>();
    eng->Step(1);
    ASSERT_EQ(dr->gear, dr->neutral);
    // Out of range: ignored.
    dr->Shift(-1);
    dr->Shift(int(dr->gearRatios.size()));
    EXPECT_FALSE(dr->changingGear);
    // Neutral to first (or first reverse) is immediate, first to second is not.
    dr->Shift(dr->first);
    EXPECT_TRUE(dr->changingGear);
    EXPECT_TRUE(dr->shiftImmediately);
    dr->Shift(dr->first + 1);  // a shift in progress refuses another
    EXPECT_EQ(dr->nextGear, dr->first);
    eng->Step(1);
    EXPECT_EQ(dr->gear, dr->first);
    EXPECT_FALSE(dr->changingGear);
    dr->Shift(dr->first + 1);
    EXPECT_FALSE(dr->shiftImmediately);
    // Without the automatic clutch the driver must press the pedal first.
    auto* manual = engine::CreateObject("manual")->AddComponent<Drivetrain>();
    manual->autoClutch = false;
    eng->Step(1);
    manual->clutch->SetClutchPosition(0.5f);
    manual->Shift(manual->first);
    EXPECT_FALSE(manual->changingGear);
    manual->clutch->SetClutchPosition(0);
    manual->Shift(manual->first);
    EXPECT_TRUE(manual->changingGear);
}

TEST(EngineCurve, RpmAtSpeedInLastGearNeedsAWheel) {
    testsupport::TestEngine eng(0.02f);
    auto* dr = engine::CreateObject("car")->AddComponent<Drivetrain>();
    // No axles, so no wheel size: no such rpm, and no division by zero.
    EXPECT_EQ(dr->CalcRPMAtSpeedInLastGear(50), 0);
    EXPECT_EQ(dr->CalcRPMAtSpeedInLastGear(0), 0);
}

} // namespace
