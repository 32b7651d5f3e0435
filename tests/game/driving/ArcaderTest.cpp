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
    EXPECT_LT(marker.localPosition().y, home.y);
    EXPECT_NEAR(marker.localPosition().y, home.y - car.arcader->COGYShift, 1e-6f);
    EXPECT_NEAR(car.body->centerOfMass().y, home.y - car.arcader->COGYShift, 0.01f);  // the body follows its marker
    EXPECT_NEAR(car.wheel(2)->gripVelo, (car.arcader->veloKmh - 35) * 0.0015f * 0.5f, 1e-5f);
    EXPECT_GT(car.wheel(2)->gripSlip, 0);
    // Switched off, it puts everything back at once.
    car.arcader->SetEnabled(false);
    EXPECT_EQ(marker.localPosition(), home);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(car.wheel(i)->gripSlip, 0);
        EXPECT_EQ(car.wheel(i)->gripVelo, 0);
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
