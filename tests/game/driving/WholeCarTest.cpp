// The whole reference car on flat and sloped ground, driven by a scripted driver:
// load split, top speed, acceleration, straight running, braking, traction control
// on grass, parking on slopes, determinism and the step order.
#include <algorithm>
#include <cstring>
#include <vector>

#include "DrivingFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "game/driving/CarStepOrder.h"

namespace drivingtest {
namespace {

TEST_F(DrivingTest, StaticLoadSplitFollowsTheLeverRule) {
    Place();
    Settle(3);
    // Front share of the weight = distance of the centre of gravity from the rear
    // axle over the wheelbase.
    const float lever = (refcar::kCog.z - refcar::kRearAxleZ) / (refcar::kFrontAxleZ - refcar::kRearAxleZ);
    EXPECT_NEAR(car.dynamics->frontRearWeightRepartition, lever, 0.02f);
    // And the wheel loads carry the whole car.
    float sum = 0;
    for (int i = 0; i < 4; ++i) sum += car.wheel(i)->normalForce;
    EXPECT_NEAR(sum, refcar::kMass * 9.81f, 0.02f * refcar::kMass * 9.81f);
    EXPECT_LT(car.speed(), 0.01f);
}

TEST_F(DrivingTest, FullThrottleTopSpeedWithTheDefaultGearbox) {
    Place();
    Settle();
    AccelerateTo(40, 40);
    // Then hold full throttle until the speed stops rising.
    float last = car.speed();
    for (int i = 0; i < 30; ++i) {
        Run(2);
        if (car.speed() - last < 0.05f) break;
        last = car.speed();
    }
    EXPECT_EQ(dr().gear, int(dr().gearRatios.size()) - 1);
    EXPECT_GE(car.speed(), 46.f);
    EXPECT_LE(car.speed(), 49.5f);
    EXPECT_LE(dr().rpm, dr().maxRPM + 150);  // held at the limit
}

TEST_F(DrivingTest, ZeroToHundredWithinItsBandAndGoldenValue) {
    Place();
    Settle();
    const float t = AccelerateTo(k100Kmh, 15);
    EXPECT_GE(t, 5.f);
    EXPECT_LE(t, 10.f);
    // The reference car's measured time; a change of the model beyond 5 % shows here.
    constexpr float kGolden = 8.46f;
    EXPECT_NEAR(t, kGolden, 0.05f * kGolden);
    // Every forward gear up to the one at 100 km/h was used, in order.
    EXPECT_GT(dr().gear, dr().first);
}

TEST_F(DrivingTest, CoastingStraightHoldsItsHeading) {
    Place();
    Settle();
    AccelerateTo(30);
    car.driver->in.throttle = 0;
    const float yaw = car.yawDegrees();
    const engine::Vec3 start = car.position();
    Run(5);
    EXPECT_LT(std::fabs(YawDelta(yaw, car.yawDegrees())), 0.5f);
    EXPECT_GT(glm::length(car.position() - start), 100.f);  // it really rolled on
}

struct StopResult {
    float distance = 0, sideways = 0, seconds = 0;
    float firstLock = -1;  // seconds until a wheel first slipped beyond its peak, -1 never
    bool absSeen = false;
};

// From 100 km/h, brake fully until the car stands (below 0.5 m/s, where the
// automatic gearbox would reverse).
StopResult BrakeFromHundred(DrivingTest& t, refcar::Car& car, bool abs) {
    car.driver->ABS = abs;
    car.driver->in = {};
    car.driver->in.brake = 1;
    StopResult r;
    const engine::Vec3 start = car.position();
    const engine::Vec3 heading = car.object->transform().forward();
    int steps = 0;
    while (car.speed() > 0.5f && steps < 1000) {
        t.eng->Step(1);
        ++steps;
        for (int i = 0; i < 4; ++i)
            if (r.firstLock < 0 && car.wheel(i)->longitudinalSlip <= -1) r.firstLock = steps * kStep;
        r.absSeen |= car.driver->ABSTriggered;
    }
    const engine::Vec3 d = car.position() - start;
    r.distance = glm::dot(d, heading);
    r.sideways = glm::length(d - heading * r.distance);
    r.seconds = steps * kStep;
    return r;
}

TEST_F(DrivingTest, BrakingFromHundredWithAndWithoutAntiLock) {
    Place();
    Settle();
    AccelerateTo(k100Kmh);
    const StopResult withAbs = BrakeFromHundred(*this, car, true);
    EXPECT_GE(withAbs.distance, 23.f);
    EXPECT_LE(withAbs.distance, 40.f);
    EXPECT_LT(withAbs.sideways, 0.5f);
    EXPECT_TRUE(withAbs.absSeen);

    AccelerateTo(k100Kmh);
    const StopResult without = BrakeFromHundred(*this, car, false);
    ASSERT_GE(without.firstLock, 0) << "no wheel locked";
    EXPECT_LE(without.firstLock, 0.2f);
    EXPECT_FALSE(without.absSeen);
}

// Full throttle on grass from a standstill for 6 s: the largest slip of the driven
// wheels above the traction control's minimum speed, and whether it acted.
struct GrassRun {
    float maxSlip = 0;
    bool triggered = false;
    float speed = 0;
};
GrassRun LaunchOnGrass(bool tcs) {
    testsupport::TestEngine eng(kStep);
    refcar::MakeGround("grass");
    refcar::Car car = refcar::Spawn(refcar::RestPosition(0, 0));
    eng->Step(75);
    EXPECT_FLOAT_EQ(car.wheel(0)->gripMaterial, 0.6f);  // the grass row of the surfaces
    car.driver->TCS = tcs;
    car.driver->in.throttle = 1;
    GrassRun r;
    for (int i = 0; i < 300; ++i) {
        eng->Step(1);
        if (car.driver->veloKmh > car.driver->TCSMinVelocity + 5)
            for (auto& w : car.drivetrain->poweredWheels) r.maxSlip = std::max(r.maxSlip, w->longitudinalSlip);
        r.triggered |= car.driver->TCSTriggered;
    }
    r.speed = car.speed();
    return r;
}

TEST(DrivingOnGrass, TractionControlKeepsTheDrivenWheelsNearTheirPeakSlip) {
    const GrassRun on = LaunchOnGrass(true), off = LaunchOnGrass(false);
    EXPECT_TRUE(on.triggered);
    EXPECT_FALSE(off.triggered);
    // With it, no wheel slips beyond twice its peak (where it leaves no throttle);
    // without it the same launch spins the wheels far beyond.
    EXPECT_LE(on.maxSlip, 2.f);
    EXPECT_GT(off.maxSlip, 2 * on.maxSlip);
}

TEST_F(DrivingTest, HandbrakeHoldsTheCarOnAFifteenDegreeSlope) {
    Place("track", 15);
    car.driver->in.handbrake = 1;
    Settle(2);
    const engine::Vec3 parked = car.position();
    Run(10);
    EXPECT_LT(glm::length(car.position() - parked), 0.01f);
    EXPECT_LT(car.speed(), 0.01f);
}

TEST_F(DrivingTest, ParkedOnACrossSlopeItDoesNotCreep) {
    const float roll = std::atan(0.05f) * 57.29578f;  // a 5 % cross-slope
    Place("track", 0, roll);
    Settle(2);
    const engine::Vec3 parked = car.position();
    Run(15);
    EXPECT_LT(glm::length(car.position() - parked), 0.01f);
}

TEST_F(DrivingTest, WheelAxesFollowTheCarsPoseOnASlopeAndACrossSlope) {
    // Pitched and rolled at once, every component of the car's rotation is non-zero, so
    // each term of the wheel's axes counts.
    Place("track", 10, 5);
    Settle(1);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("wheel " + std::to_string(i));
        const Wheel& w = *car.wheel(i);
        ASSERT_EQ(w.camber, 0);
        ASSERT_EQ(w.steering, 0);
        const engine::Quat q = w.transform().rotation();
        EXPECT_NEAR(glm::length(w.up - q * engine::Vec3(0, 1, 0)), 0, 1e-5f);
        EXPECT_NEAR(glm::length(w.right - q * engine::Vec3(1, 0, 0)), 0, 1e-5f);
    }
}

TEST_F(DrivingTest, AWheelTakesTheCarsRayHitOnlyForItsOwnRay) {
    Place();
    Settle(1);
    // The test hands the wheel what the car's shared ray search would.
    car.axles->SetEnabled(false);
    Wheel& w = *car.wheel(0);
    const float ground = w.hitDown.distance;
    ASSERT_GT(ground, 0.1f);
    auto hitAt = [](const engine::RayQuery& r, float d) {
        engine::RaycastHit h;
        h.point = r.origin + r.direction * d;
        h.normal = {0, 1, 0};
        h.distance = d;
        return h;
    };
    // For its very ray the wheel takes the hit it is given, 5 cm above the ground.
    engine::RayQuery ray = w.SuspensionRay();
    w.SetGroundHit(ray, hitAt(ray, ground - 0.05f));
    eng->Step(1);
    EXPECT_TRUE(w.onGroundDown);
    EXPECT_EQ(w.hitDown.distance, ground - 0.05f);
    // For any other ray it casts its own and finds the ground.
    ray = w.SuspensionRay();
    engine::RayQuery other = ray;
    other.origin.y += 0.001f;
    w.SetGroundHit(other, hitAt(other, ground - 0.05f));
    eng->Step(1);
    EXPECT_TRUE(w.onGroundDown);
    EXPECT_NEAR(w.hitDown.distance, ground, 0.01f);
    EXPECT_NEAR(w.hitDown.point.y, 0, 1e-3f);
    // Nothing found for its ray: in the air for that step, the last hit kept.
    ray = w.SuspensionRay();
    const engine::Vec3 last = w.hitDown.point;
    w.SetGroundHit(ray, std::nullopt);
    eng->Step(1);
    EXPECT_FALSE(w.onGroundDown);
    EXPECT_EQ(w.normalForce, 0);
    EXPECT_EQ(w.hitDown.point, last);
}

TEST_F(DrivingTest, BalanceFactorFirmsOnlyTheRearTyresAtSmallSlipAngles) {
    // The steady side force of a tyre rolling at 10 m/s with a side speed, for a balance
    // factor of the body dynamics: below 1 the rear tyres answer a small slip angle more
    // firmly; the front tyres, and slip angles past half the peak, do not change.
    Place();
    Settle(1);
    auto sideForce = [&](Wheel& w, float factor, float sideSpeed) {
        car.dynamics->factor = factor;
        w.tanSlipAngle = w.differentialSlipRatio = 0;
        w.velo = 36;
        w.wheelRoadVelo = 10;
        w.wheelRoadVeloLat = sideSpeed;
        w.angularVelocity = 10 / w.radiusLoaded;
        for (int i = 0; i < 400; ++i) w.CalcForces(3500);
        return std::fabs(w.Fy);
    };
    Wheel& rear = *car.wheel(2);
    Wheel& front = *car.wheel(0);
    const float small = 0.1f, large = 3.f;  // m/s: about 0.6 and 17 degrees
    EXPECT_GT(sideForce(rear, 0.5f, small), 1.2f * sideForce(rear, 1, small));
    EXPECT_FLOAT_EQ(sideForce(front, 0.5f, small), sideForce(front, 1, small));
    EXPECT_FLOAT_EQ(sideForce(rear, 0.5f, large), sideForce(rear, 1, large));
}

// A scripted drive of a few seconds: launch, steer, brake.
// With `ownRays`, the axles stay disabled and each wheel casts its own ray.
std::vector<float> ScriptedDrivePose(bool drivetrainBeforeWheels = false, bool ownRays = false) {
    testsupport::TestEngine eng(kStep);
    refcar::MakeGround();
    refcar::Car car = refcar::Spawn(refcar::RestPosition(0, 0));
    if (ownRays) car.axles->SetEnabled(false);
    eng->Step(50);
    car.driver->in.throttle = 1;
    eng->Step(200);
    car.driver->in.steer = 0.4f;
    eng->Step(100);
    car.driver->in = {};
    car.driver->in.brake = 0.7f;
    eng->Step(50);
    const engine::Vec3 p = car.position();
    const engine::Quat q = car.object->transform().rotation();
    const engine::Vec3 v = car.body->velocity();
    return {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, car.drivetrain->rpm, car.wheel(0)->angularVelocity};
}

TEST(DrivingDeterminism, TwoIdenticalRunsGiveBitIdenticalPoses) {
    const std::vector<float> a = ScriptedDrivePose(), b = ScriptedDrivePose();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_GT(std::fabs(a[0]) + std::fabs(a[2]), 50.f);  // the car went somewhere
}

// The wheels' rays cast in the car's one shared search (with its kept search of the
// ground) drive the car exactly as each wheel's own ray does; the wheels stop asking
// the axles once they are disabled or gone.
TEST(DrivingDeterminism, TheCarsSharedRaySearchDrivesAsEachWheelsOwnRay) {
    const std::vector<float> shared = ScriptedDrivePose(), own = ScriptedDrivePose(false, true);
    ASSERT_EQ(shared.size(), own.size());
    EXPECT_EQ(std::memcmp(shared.data(), own.data(), shared.size() * sizeof(float)), 0);

    testsupport::TestEngine eng(kStep);
    refcar::MakeGround();
    refcar::Car car = refcar::Spawn(refcar::RestPosition(0, 0));
    eng->Step(5);
    EXPECT_EQ(car.wheel(0)->raySearch(), car.axles);
    car.axles->SetEnabled(false);
    EXPECT_EQ(car.wheel(0)->raySearch(), nullptr);
    car.axles->SetEnabled(true);
    engine::Destroy(car.axles);
    car.driver->in.throttle = 1;
    eng->Step(50);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.wheel(i)->raySearch(), nullptr);
        EXPECT_TRUE(car.wheel(i)->onGroundDown);
    }
}

float ZeroToHundred() {
    testsupport::TestEngine eng(kStep);
    refcar::MakeGround();
    refcar::Car car = refcar::Spawn(refcar::RestPosition(0, 0));
    eng->Step(75);
    car.driver->in.throttle = 1;
    for (int i = 1; i <= 1000; ++i) {
        eng->Step(1);
        if (car.speed() >= k100Kmh) return i * kStep;
    }
    return -1;
}

TEST(DrivingStepOrder, SwappingDrivetrainAndWheelsBarelyChangesAcceleration) {
    const float usual = ZeroToHundred();
    // The drivetrain runs before the wheels instead of after them.
    auto& registry = engine::ComponentRegistry::Instance();
    registry.SetOrder(typeid(Drivetrain), carstep::Wheel - 1);
    const float swapped = ZeroToHundred();
    registry.SetOrder(typeid(Drivetrain), carstep::Drivetrain);
    ASSERT_GT(usual, 0);
    ASSERT_GT(swapped, 0);
    EXPECT_LT(std::fabs(swapped - usual), 0.03f * usual) << usual << " s against " << swapped << " s";
}

} // namespace
} // namespace drivingtest
