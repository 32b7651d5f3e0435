// The arcade aid: above its minimum speed it lowers the centre of mass and adds
// grip as the tyres slide; below it, or switched off, everything goes back.
#include "DrivingFixture.h"
#include "game/core/V.h"

namespace drivingtest {
namespace {

TEST_F(DrivingTest, ArcadeAidActsAboveItsSpeedAndUndoesItselfBelow) {
    Place();
    Settle();
    engine::Transform& marker = *car.dynamics->centerOfMass;
    const engine::Vec3 home = marker.localPosition();
    EXPECT_EQ(home, refcar::kCog);
    // At 30 km/h it does nothing.
    AccelerateTo(30 / 3.6f);
    Run(kStep);
    EXPECT_EQ(car.wheel(0)->gripVelo, 0);
    EXPECT_EQ(marker.localPosition(), home);
    // Cornering hard at speed: the tyres slide, the car sits lower and grips more.
    AccelerateTo(20);
    car.driver->in.throttle = 0.5f;
    car.driver->in.steer = 1;
    Run(1);
    const float kmh = car.dynamics->velo * 3.6f;
    ASSERT_GT(kmh, car.arcader->minVelocity);
    EXPECT_GT(car.arcader->absLateralSlip, 0.1f);
    // Lower by at most 0.35 m x strength 0.5, and the body follows its marker.
    EXPECT_LT(marker.localPosition().y, home.y);
    EXPECT_GE(marker.localPosition().y, home.y - 0.175f - 1e-6f);
    EXPECT_NEAR(car.body->centerOfMass().y, marker.localPosition().y, 0.01f);
    // Extra grip from speed: 0.0015 per km/h above 35, times 0.5; the car is slower than 72 km/h now.
    EXPECT_GT(car.wheel(2)->gripVelo, 0);
    EXPECT_LT(car.wheel(2)->gripVelo, (72 - 35) * 0.0015f * 0.5f);
    EXPECT_GT(car.wheel(2)->gripSlip, 0);
    // Switched off, it puts everything back at once.
    car.arcader->SetEnabled(false);
    EXPECT_EQ(marker.localPosition(), home);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.wheel(i)->gripSlip, 0);
        EXPECT_EQ(car.wheel(i)->gripVelo, 0);
    }
}

TEST_F(DrivingTest, ArcadeAidHelpersAtChosenSlipsAndSpeeds) {
    Place();
    engine::Transform& marker = *car.dynamics->centerOfMass;
    const float homeY = marker.localPosition().y;
    // Strength 0.5 (the default); worked by hand: grip from slip = min(|slip|, 1) x 0.5,
    // grip from speed = (km/h - 35) x 0.0015 x 0.5, lowering = min(|slip|, 1) x 0.35 x 0.5,
    // straightening torque = (|slip| - 1) x sign x 10000 x 0.5.
    struct Case {
        float kmh, slip;
        float gripSlip, gripVelo, lower, torque;
    } cases[] = {
        {100, 0.4f, 0.2f, 0.04875f, 0.07f, -3000},
        {60, -1.5f, 0.5f, 0.01875f, 0.175f, -2500},
        {35, 0, 0, 0, 0, -5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kmh << " km/h, slip " << c.slip);
        Arcader& a = *car.arcader;
        a.veloKmh = c.kmh;
        float gripSlip = 0, gripVelo = 0, lower = 0, torque = 0;
        a.GripHelper(gripSlip, gripVelo, std::fabs(c.slip), 0.5f);
        a.COGHelper(lower, std::fabs(c.slip), 0.5f);
        a.TorqueHelper(torque, std::fabs(c.slip), c.slip, 0.5f);
        EXPECT_NEAR(gripSlip, c.gripSlip, 1e-6f);
        EXPECT_NEAR(gripVelo, c.gripVelo, 1e-6f);
        EXPECT_NEAR(car.wheel(3)->gripVelo, c.gripVelo, 1e-6f);
        EXPECT_NEAR(lower, c.lower, 1e-6f);
        EXPECT_NEAR(marker.localPosition().y, homeY - c.lower, 1e-5f);
        EXPECT_NEAR(torque, c.torque, 1e-2f);
    }
}

TEST_F(DrivingTest, ArcadeAidRestsInDriftMode) {
    Place();
    Settle();
    V::driftMode = true;
    AccelerateTo(20);
    car.driver->in.steer = 1;
    Run(1);
    V::driftMode = false;
    EXPECT_EQ(car.wheel(0)->gripVelo, 0);
    EXPECT_EQ(car.dynamics->centerOfMass->localPosition(), refcar::kCog);
}

} // namespace
} // namespace drivingtest
