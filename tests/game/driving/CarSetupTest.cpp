// What the body dynamics and the axles push into the wheels, what they report when
// a car is incomplete, and a car copied from its template.
#include "DrivingFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/driving/AerodynamicResistance.h"

namespace drivingtest {
namespace {

TEST_F(DrivingTest, BrakeTorquesAreSharedByTheBalances) {
    Place();
    Settle(0.1f);
    // 0.65 to the front: front wheels get 2 x 0.5 of their axle's torque, rear 2 x 0.35;
    // a handbrake balance of 0 leaves the front wheels without handbrake.
    EXPECT_FLOAT_EQ(car.wheel(0)->brakeFrictionTorque, 3000 * 1.0f);
    EXPECT_FLOAT_EQ(car.wheel(2)->brakeFrictionTorque, 1500 * 0.7f);
    EXPECT_FLOAT_EQ(car.wheel(0)->handbrakeFrictionTorque, 0);
    EXPECT_FLOAT_EQ(car.wheel(3)->handbrakeFrictionTorque, 3000);
    // Balances are held to 0..1.
    car.dynamics->frontRearBrakeBalance = 1.5f;
    car.dynamics->frontRearHandBrakeBalance = -1;
    car.dynamics->SetBrakes();
    EXPECT_FLOAT_EQ(car.dynamics->frontRearBrakeBalance, 1);
    EXPECT_FLOAT_EQ(car.wheel(0)->brakeFrictionTorque, 3000);
    EXPECT_FLOAT_EQ(car.wheel(2)->brakeFrictionTorque, 0);
    EXPECT_FLOAT_EQ(car.wheel(3)->handbrakeFrictionTorque, 3000);
}

TEST_F(DrivingTest, AxleSettingsReachTheWheelsOnlyWhenPushed) {
    Place();
    Settle(0.1f);
    Axle& front = car.axles->frontAxle;
    Axle& rear = car.axles->rearAxle;
    front.camber = -2;
    front.sidewaysGripFactor = 1.3f;
    rear.maxSteeringAngle = 5;
    rear.suspensionRate = 50000;
    rear.tiresPressure = 100;
    EXPECT_EQ(car.wheel(0)->camber, 0);  // not yet
    car.dynamics->SetWheelsParams();
    // The right-hand wheel gets the negated camber; rear wheels steer the other way.
    EXPECT_FLOAT_EQ(car.wheel(0)->camber, -2);
    EXPECT_FLOAT_EQ(car.wheel(1)->camber, 2);
    EXPECT_FLOAT_EQ(car.wheel(0)->maxSteeringAngle, 33);
    EXPECT_FLOAT_EQ(car.wheel(2)->maxSteeringAngle, -5);
    EXPECT_FLOAT_EQ(car.wheel(1)->sidewaysGripFactor, 1.3f);
    EXPECT_FLOAT_EQ(car.wheel(3)->suspensionRate, 50000);
    EXPECT_EQ(car.wheel(3)->axlesNumber, 2);
    EXPECT_EQ(car.wheel(3)->axleWheelsLength, 2);
    // Half the optimal pressure: a factor of 0.5 and the square root of it as grip.
    Run(0.1f);
    EXPECT_FLOAT_EQ(car.wheel(2)->pressureFactor, 0.5f);
    EXPECT_NEAR(car.wheel(2)->gripPressure, 0.7071f, 1e-4f);
    EXPECT_FLOAT_EQ(car.wheel(0)->gripPressure, 1);
}

TEST_F(DrivingTest, LoadSplitEqualLoadsAndNoGround) {
    Place();
    Settle(0.1f);
    for (int i = 0; i < 4; ++i) car.wheel(i)->normalForce = 2000;
    car.dynamics->FixedUpdate();
    EXPECT_FLOAT_EQ(car.dynamics->frontRearWeightRepartition, 0.5f);
    // Lifted off the ground: the split keeps its last value.
    car.body->SetUseGravity(false);
    car.object->transform().SetPosition(car.position() + engine::Vec3(0, 5, 0));
    Run(0.2f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(car.wheel(i)->normalForce, 0);
    EXPECT_FLOAT_EQ(car.dynamics->frontRearWeightRepartition, 0.5f);
    EXPECT_FALSE(car.dynamics->AllWheelsOnGround());
}

TEST_F(DrivingTest, AWheelInTheAirSpinsOnAndSlowsOnlyByItsFriction) {
    Place();
    Settle(0.1f);
    car.body->SetUseGravity(false);
    car.object->transform().SetPosition(car.position() + engine::Vec3(0, 3, 0));
    Run(0.1f);
    dr().SetTransmission(Drivetrain::Transmissions::RWD);  // the front wheels roll free
    Wheel& w = *car.wheel(0);
    w.angularVelocity = 50;
    eng->Step(1);
    const float before = w.angularVelocity;
    eng->Step(10);
    EXPECT_GT(w.angularVelocity, 0);
    EXPECT_LT(w.angularVelocity, before);
    EXPECT_GT(w.angularVelocity, before - 1);  // only the bearing friction of 0.5 N·m
    EXPECT_EQ(w.normalForce, 0);
    EXPECT_EQ(w.Fx, 0);
    EXPECT_EQ(w.lastSkid, -1);
}

TEST_F(DrivingTest, AnAxleWithoutItsLeftWheelGetsNoAntiRoll) {
    Place();
    Settle(0.1f);
    car.axles->rearAxle.leftWheel = nullptr;
    car.wheel(3)->antiRollBarForce = 0;
    car.wheel(0)->compression = 0.15f;
    car.wheel(1)->compression = 0.05f;
    car.dynamics->FixedUpdate();
    EXPECT_FLOAT_EQ(car.wheel(0)->antiRollBarForce, 0.1f * car.axles->frontAxle.antiRollBarRate);
    EXPECT_FLOAT_EQ(car.wheel(1)->antiRollBarForce, -0.1f * car.axles->frontAxle.antiRollBarRate);
    EXPECT_EQ(car.wheel(3)->antiRollBarForce, 0);
}

TEST_F(DrivingTest, UnknownSurfacesKeepTheLastGripAndDragFollowsSpeedSquared) {
    Place("grass");
    Settle(0.5f);
    EXPECT_FLOAT_EQ(car.wheel(0)->gripMaterial, 0.6f);
    EXPECT_FLOAT_EQ(car.wheel(0)->rollingFrictionCoefficient, 0.05f);
    EXPECT_FALSE(car.wheel(0)->isSkidSmoke);
    EXPECT_TRUE(car.wheel(0)->sandsmoke);
    // The same ground turned to a material the car does not know.
    auto* ground = eng->scenes().activeScene().Find("Ground");
    ASSERT_NE(ground, nullptr);
    ground->GetComponent<engine::Collider>()->SetMaterial("ice");
    Run(0.2f);
    EXPECT_FLOAT_EQ(car.wheel(0)->gripMaterial, 0.6f);
    // Drag: 0.5 Cx A rho v².
    AccelerateTo(20);
    const float v = car.speed();
    Run(kStep);
    EXPECT_NEAR(car.drag->dragForce, 0.5f * 0.3f * 1.858f * 1.2041f * v * v, 0.05f * car.drag->dragForce);
}

TEST_F(DrivingTest, DegenerateFiguresNeverGiveNonFiniteValues) {
    Place();
    Settle(0.3f);
    // Every figure that some formula divides by, at zero.
    dr().engineInertia = 0;
    dr().drivetrainInertia = 0;
    dr().shiftTime = 0;
    dr().maxPowerRPM = dr().maxTorqueRPM;
    dr().CalcValues(1, false);
    for (Axle* a : {&car.axles->frontAxle, &car.axles->rearAxle}) {
        a->optimalTiresPressure = 0;
        a->forwardGripFactor = 0;
        a->sidewaysGripFactor = 0;
    }
    car.dynamics->SetWheelsParams();
    dr().SetTransmission(Drivetrain::Transmissions::XWD);  // no axle marked: nothing driven
    for (Axle* a : {&car.axles->frontAxle, &car.axles->rearAxle}) a->powered = false;
    dr().SetTransmission(Drivetrain::Transmissions::XWD);
    EXPECT_EQ(dr().drivetrainFraction, 0);
    car.driver->throttleTime = car.driver->brakesTime = car.driver->throttleReleaseTime = 0;
    car.driver->in.throttle = 1;
    car.driver->in.steer = 1;
    auto finite = [&] {
        const engine::Vec3 p = car.position(), v = car.body->velocity();
        bool ok = std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z) && std::isfinite(dr().rpm) &&
                  std::isfinite(dr().differentialSpeed) && std::isfinite(car.driver->throttle) &&
                  std::isfinite(car.driver->steering);
        for (int i = 0; i < 4; ++i) {
            const Wheel& w = *car.wheel(i);
            ok = ok && std::isfinite(w.Fx + w.Fy + w.slipRatio + w.slipAngle + w.longitudinalSlip + w.lateralSlip +
                                     w.angularVelocity + w.normalForce + w.gripPressure);
        }
        return ok;
    };
    for (int i = 0; i < 100; ++i) {
        eng->Step(1);
        ASSERT_TRUE(finite()) << "step " << i;
    }
    car.driver->in = {};
    car.driver->in.brake = 1;
    for (int i = 0; i < 100; ++i) {
        eng->Step(1);
        ASSERT_TRUE(finite()) << "braking, step " << i;
    }
}

TEST(CarSetup, MissingWheelsAndTyreKindsAreReported) {
    testsupport::TestEngine eng(kStep);
    engine::LogCapture log;
    auto* car = engine::CreateObject("halfcar");
    car->SetActive(false);
    auto* w = engine::CreateObject("FR");
    w->transform().SetParent(&car->transform(), false);
    auto* axles = car->AddComponent<Axles>();
    axles->frontAxle.rightWheel = w->AddComponent<Wheel>();
    axles->frontAxle.tires = CarDynamics::Tires(12);  // not a kind
    auto* cog = engine::CreateObject("COG");
    cog->transform().SetParent(&car->transform(), false);
    car->AddComponent<CarDynamics>();
    car->AddComponent<Drivetrain>();
    car->SetActive(true);
    eng->Step(20);  // the rear tyres load 0.2 s after the start
    EXPECT_TRUE(log.Contains("Veltrano: front left wheel not assigned  (halfcar)"));
    EXPECT_FALSE(log.Contains("front right wheel not assigned"));  // only the first missing one
    // (The message names the rear axle whichever axle it is about.)
    EXPECT_TRUE(log.Contains("Veltrano: Tires \"unknown\" not found. Using standard tires data on rear axle (halfcar)"));
    EXPECT_EQ(axles->frontAxle.rightWheel->a, TireParameters::aDefault);  // the wheel keeps its own set
    EXPECT_EQ(axles->allWheels.size(), 1u);
    EXPECT_FLOAT_EQ(car->GetComponent<CarDynamics>()->invAllWheelsLength, 1);
}

TEST(CarSetup, ACopyOfACarDrivesLikeTheOriginal) {
    testsupport::TestEngine eng(kStep);
    refcar::MakeGround();
    refcar::Car original = refcar::Spawn(refcar::RestPosition(0, 0));
    original.axles->frontAxle.sidewaysGripFactor = 1.2f;
    original.drivetrain->maxPower = 250;
    engine::SceneObject* copy = engine::Instantiate(*original.object, {10, refcar::kRideHeight, 0}, {1, 0, 0, 0});
    auto* axles = copy->GetComponent<Axles>();
    ASSERT_NE(axles, nullptr);
    // The axle's wheel references point into the copy.
    ASSERT_TRUE(axles->frontAxle.leftWheel);
    EXPECT_EQ(&axles->frontAxle.leftWheel->gameObject(), copy->Find("FL"));
    EXPECT_EQ(axles->allWheels.size(), 4u);
    EXPECT_EQ(axles->frontAxle.tires, CarDynamics::Tires::sport_front);
    EXPECT_FLOAT_EQ(axles->frontAxle.sidewaysGripFactor, 1.2f);
    EXPECT_FLOAT_EQ(copy->GetComponent<Drivetrain>()->maxPower, 250);
    EXPECT_EQ(copy->GetComponent<Drivetrain>()->transmission, Drivetrain::Transmissions::AWD);
    EXPECT_FLOAT_EQ(copy->Find("FL")->GetComponent<Wheel>()->radius, refcar::kWheelRadius);
    eng->Step(100);
    // Both rest at the same height on their springs.
    EXPECT_NEAR(copy->transform().position().y, original.position().y, 1e-3f);
    EXPECT_GT(copy->Find("FL")->GetComponent<Wheel>()->normalForce, 1000);
}

} // namespace
} // namespace drivingtest
