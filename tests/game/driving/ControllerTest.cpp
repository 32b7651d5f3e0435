// The input controller: smoothing, the idle and rev-limit floors, the driver aids
// and their minimum speeds, automatic reversing, and the named-axes controller.
#include "DrivingFixture.h"
#include "engine/input/InputSystem.h"
#include "game/driving/AxisCarController.h"

namespace drivingtest {
namespace {

// A car without a body: its wheels keep whatever slips and loads a test gives
// them, so the aids can be fed exact values. Rear-wheel drive, first gear.
struct Rig {
    engine::SceneObject* object = nullptr;
    Axles* axles = nullptr;
    Drivetrain* drivetrain = nullptr;
    CarDynamics* dynamics = nullptr;
    ScriptedController* driver = nullptr;
    Wheel* wheels[4] = {};

    explicit Rig(testsupport::TestEngine& eng) {
        object = engine::CreateObject("rig");
        object->SetActive(false);
        const char* names[] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            auto* w = engine::CreateObject(names[i]);
            w->transform().SetParent(&object->transform(), false);
            wheels[i] = w->AddComponent<Wheel>();
        }
        auto* cog = engine::CreateObject("COG");
        cog->transform().SetParent(&object->transform(), false);
        axles = object->AddComponent<Axles>();
        axles->frontAxle.leftWheel = wheels[0];
        axles->frontAxle.rightWheel = wheels[1];
        axles->rearAxle.leftWheel = wheels[2];
        axles->rearAxle.rightWheel = wheels[3];
        dynamics = object->AddComponent<CarDynamics>();
        drivetrain = object->AddComponent<Drivetrain>();
        driver = object->AddComponent<ScriptedController>();
        object->SetActive(true);
        dynamics->SetController("external");
        dynamics->carController = driver;
        drivetrain->carController = driver;
        eng->Step(1);
        drivetrain->autoClutch = false;  // the clutch follows the pedal
        drivetrain->automatic = false;
        driver->in.clutch = 1;
        driver->gearRequest = drivetrain->first;
        for (Wheel* w : wheels) w->onGroundDown = true;
        eng->Step(2);
        driver->in.clutch = 0;  // released: closed
        eng->Step(1);
    }
    // The speed the controller reads, km/h.
    void SetSpeed(float kmh) { dynamics->velo = kmh / 3.6f; }
};

TEST(CarController, PedalsAreSmoothedAndNeverFallBelowIdle) {
    testsupport::TestEngine eng(kStep);
    Rig rig(eng);
    ASSERT_EQ(rig.drivetrain->gear, rig.drivetrain->first);
    // Pedal released: the throttle stays at the idle throttle (the engine idles).
    eng->Step(3);
    EXPECT_NEAR(rig.driver->throttle, rig.drivetrain->idlethrottle, 0.005f);
    // Pressed (read at the end of this frame, applied from the next step on): it
    // rises by one step over throttleTime (0.1 s) per step.
    rig.driver->in.throttle = 1;
    rig.driver->in.brake = 1;
    eng->Step(1);
    const float before = rig.driver->throttle;
    EXPECT_EQ(rig.driver->brake, 0);
    eng->Step(1);
    EXPECT_NEAR(rig.driver->throttle, before + 0.2f, 1e-4f);
    EXPECT_NEAR(rig.driver->brake, 0.2f, 1e-4f);
    eng->Step(5);
    EXPECT_FLOAT_EQ(rig.driver->throttle, 1);
    EXPECT_FLOAT_EQ(rig.driver->brake, 1);
    for (Wheel* w : rig.wheels) EXPECT_FLOAT_EQ(w->brake, 1);
    // Released again: it falls back by one step over the release time.
    rig.driver->in = {};
    eng->Step(2);
    EXPECT_NEAR(rig.driver->brake, 0.8f, 1e-4f);
    eng->Step(10);
    EXPECT_FLOAT_EQ(rig.driver->brake, 0);
    EXPECT_NEAR(rig.driver->throttle, rig.drivetrain->idlethrottle, 0.005f);
}

TEST(CarController, TheRevLimiterCutsTheThrottleEvenAtFullPedal) {
    testsupport::TestEngine eng(kStep);
    Rig rig(eng);
    rig.driver->in.throttle = 1;
    eng->Step(10);
    ASSERT_GT(rig.driver->throttle, 0.9f);
    rig.drivetrain->revLimiterTriggered = true;
    rig.drivetrain->timer = 0;
    eng->Step(1);
    EXPECT_EQ(rig.driver->throttle, 0);
    EXPECT_EQ(rig.drivetrain->throttle, 0);
}

TEST(CarController, TractionControlCutsFromOnceToTwiceThePeakSlip) {
    testsupport::TestEngine eng(kStep);
    Rig rig(eng);
    struct Case { float slip, external, maxThrottle; bool triggered; } cases[] = {
        {0.9f, 0, 1, false},
        {1.05f, 0, 1, false},   // a limit of 0.95 would be above 0.9: left unlimited
        {1.5f, 0, 0.5f, true},
        {1.8f, 0, 0.2f, true},
        {2.5f, 0, 0, true},     // beyond twice the peak: no throttle at all
        {1.5f, 0.3f, 0.8f, true},  // a tuned engine's threshold moves the cut
    };
    for (auto c : cases) {
        rig.driver->maxThrottle = 1;
        rig.driver->TCSTriggered = false;
        rig.driver->externalTCSThreshold = c.external;
        for (Wheel* w : rig.wheels) w->longitudinalSlip = w->lateralSlip = 0;
        rig.wheels[3]->longitudinalSlip = c.slip;  // one driven wheel spins
        rig.driver->DoTCS();
        EXPECT_NEAR(rig.driver->maxThrottle, c.maxThrottle, 1e-5f) << c.slip;
        EXPECT_EQ(rig.driver->TCSTriggered, c.triggered) << c.slip;
    }
    // A front wheel does not count: it is not driven.
    rig.driver->maxThrottle = 1;
    rig.driver->externalTCSThreshold = 0;
    rig.wheels[3]->longitudinalSlip = 0;
    rig.wheels[0]->longitudinalSlip = 3;
    rig.driver->DoTCS();
    EXPECT_EQ(rig.driver->maxThrottle, 1);
}

TEST(CarController, AntiLockReleasesTheWheelsBeyondTheirPeak) {
    testsupport::TestEngine eng(kStep);
    Rig rig(eng);
    rig.driver->brake = 0.8f;
    const float slips[] = {-0.5f, -1.2f, -1.0f, -0.2f};
    for (int i = 0; i < 4; ++i) rig.wheels[i]->longitudinalSlip = slips[i];
    rig.driver->DoABS();
    EXPECT_FLOAT_EQ(rig.wheels[0]->brake, 0.8f);
    EXPECT_FLOAT_EQ(rig.wheels[1]->brake, 0);
    EXPECT_FLOAT_EQ(rig.wheels[2]->brake, 0);  // exactly at the peak counts as locking
    EXPECT_FLOAT_EQ(rig.wheels[3]->brake, 0.8f);
    EXPECT_FALSE(rig.driver->ABSTriggered);  // the last wheel's verdict
    rig.wheels[3]->longitudinalSlip = -3;
    rig.driver->DoABS();
    EXPECT_TRUE(rig.driver->ABSTriggered);
}

TEST(CarController, NoAidActsBelowItsMinimumSpeed) {
    testsupport::TestEngine eng(kStep);
    Rig rig(eng);
    rig.driver->in.throttle = 1;
    rig.driver->in.brake = 1;
    rig.driver->in.steer = 1;
    eng->Step(6);
    auto feedSlips = [&] {
        for (Wheel* w : rig.wheels) {
            w->longitudinalSlip = -1.5f;  // locking
            w->lateralSlip = 0.8f;
        }
        rig.wheels[2]->longitudinalSlip = 1.6f;  // a driven wheel spinning
    };
    rig.SetSpeed(19);
    feedSlips();
    eng->Step(1);
    EXPECT_FALSE(rig.driver->TCSTriggered);
    EXPECT_FALSE(rig.driver->ABSTriggered);
    EXPECT_EQ(rig.driver->maxSteer, 1);
    EXPECT_EQ(rig.driver->steerTimer, 0);
    for (Wheel* w : rig.wheels) EXPECT_FLOAT_EQ(w->brake, 1);
    // Above 20 km/h traction control, anti-lock brakes and steer assistance act.
    rig.SetSpeed(25);
    feedSlips();
    eng->Step(1);
    EXPECT_TRUE(rig.driver->TCSTriggered);
    EXPECT_TRUE(rig.driver->ABSTriggered);
    EXPECT_FLOAT_EQ(rig.wheels[0]->brake, 0);
    EXPECT_LT(rig.driver->maxSteer, 1);
    EXPECT_GT(rig.driver->steerTimer, 0);
    EXPECT_LT(rig.driver->steering, 1);
}

TEST(CarController, TractionControlAndAntiLockNeedADrivenWheelOnTheGround) {
    testsupport::TestEngine eng(kStep);
    Rig rig(eng);
    rig.driver->in.throttle = 1;
    rig.driver->in.brake = 1;
    eng->Step(6);
    rig.SetSpeed(25);
    for (Wheel* w : rig.wheels) w->longitudinalSlip = -1.5f;  // locking
    rig.wheels[2]->longitudinalSlip = 1.6f;                   // a driven wheel spinning
    // Both driven (rear) wheels in the air: neither aid acts, every wheel keeps the pedal.
    rig.wheels[2]->onGroundDown = rig.wheels[3]->onGroundDown = false;
    eng->Step(1);
    EXPECT_FALSE(rig.driver->TCSTriggered);
    EXPECT_FALSE(rig.driver->ABSTriggered);
    for (Wheel* w : rig.wheels) EXPECT_FLOAT_EQ(w->brake, 1);
    // One driven wheel down again, the front ones still in the air: both act.
    rig.wheels[0]->onGroundDown = rig.wheels[1]->onGroundDown = false;
    rig.wheels[3]->onGroundDown = true;
    eng->Step(1);
    EXPECT_TRUE(rig.driver->TCSTriggered);
    EXPECT_TRUE(rig.driver->ABSTriggered);
    EXPECT_FLOAT_EQ(rig.wheels[0]->brake, 0);
}

TEST(CarController, SteerAssistanceLimitsTheLockAsTheTyresSlide) {
    testsupport::TestEngine eng(kStep);
    Rig rig(eng);
    rig.driver->steerTimer = 2;  // past its fade-in
    struct Case { float slip; bool limited; } cases[] = {{0, false}, {0.3f, true}, {0.9f, true}, {1.5f, true}};
    float last = 1;
    for (auto c : cases) {
        for (Wheel* w : rig.wheels) w->lateralSlip = c.slip;
        rig.driver->steering = 1;
        rig.driver->SteerAssistance();
        EXPECT_NEAR(rig.driver->maxSteer, 1 - c.slip, 1e-5f);
        if (c.limited) EXPECT_LT(rig.driver->steering, last) << c.slip;
        else EXPECT_FLOAT_EQ(rig.driver->steering, 1);
        EXPECT_TRUE(std::isfinite(rig.driver->steering));
        last = rig.driver->steering;
    }
    // Fading in: a fresh activation limits less than a settled one.
    for (Wheel* w : rig.wheels) w->lateralSlip = 0.5f;
    rig.driver->steerTimer = 0;
    rig.driver->steering = 1;
    rig.driver->SteerAssistance();
    EXPECT_GT(rig.driver->maxSteer, 0.98f);
}

TEST_F(DrivingTest, StabilityControlCutsTheThrottleWhenTheCarSlidesSideways) {
    Place();
    Settle();
    AccelerateTo(15);
    ASSERT_TRUE(RunUntil([&] { return !dr().changingGear; }, 2));
    // Moving at 20 m/s at 20 degrees to the heading.
    const engine::Vec3 f = car.object->transform().forward(), r = car.object->transform().right();
    car.body->SetVelocity((f * std::cos(0.35f) + r * std::sin(0.35f)) * 20.f);
    eng->Step(1);
    EXPECT_TRUE(car.driver->ESPTriggered);
    EXPECT_LT(car.driver->maxThrottle, 1 - 0.6f);  // 2 x 0.35 rad off the throttle
    // Within 0.1 rad nothing happens.
    car.body->SetVelocity((f * std::cos(0.05f) + r * std::sin(0.05f)) * 20.f);
    eng->Step(1);
    EXPECT_FALSE(car.driver->ESPTriggered);
}

TEST_F(DrivingTest, AutomaticReversingSwapsThePedalsAtAStandstill) {
    Place();
    Settle();
    car.driver->in.throttle = 0.3f;
    Run(0.5f);
    EXPECT_EQ(dr().gear, dr().first);
    car.driver->in = {};
    car.driver->in.brake = 1;
    ASSERT_TRUE(RunUntil([&] { return car.speed() < 0.5f; }, 5));
    // Held at a standstill, the brake pedal selects reverse and then drives backwards.
    Run(2);
    EXPECT_EQ(dr().gear, dr().firstReverse);
    EXPECT_TRUE(car.driver->reverse);
    EXPECT_LT(car.forwardSpeed(), -0.5f);
    // The throttle pedal now brakes ...
    car.driver->in = {};
    car.driver->in.throttle = 1;
    ASSERT_TRUE(RunUntil([&] { return car.speed() < 0.5f; }, 5));
    // ... and once stopped drives forward in first again.
    Run(2);
    EXPECT_EQ(dr().gear, dr().first);
    EXPECT_FALSE(car.driver->reverse);
    EXPECT_GT(car.forwardSpeed(), 0.5f);
}

TEST_F(DrivingTest, NamedAxesDriveTheCarAndShiftWithButtons) {
    auto& input = engine::InputSystem::Get();
    engine::AxisSpec pedal;
    pedal.positive = {engine::KeyCode::W};
    pedal.snap = false;
    input.DefineAxis("Throttle", pedal);
    pedal.positive = {engine::KeyCode::S};
    input.DefineAxis("Brake", pedal);
    input.DefineButton("ShiftUp", {engine::KeyCode::E});
    input.DefineButton("ShiftDown", {engine::KeyCode::Q});
    Place();
    auto* axis = car.object->AddComponent<AxisCarController>();
    car.dynamics->SetController("axis");
    ASSERT_EQ(car.dynamics->carController.get(), axis);
    EXPECT_EQ(car.dynamics->controller, CarDynamics::Controller::axis);
    EXPECT_TRUE(axis->enabled());
    car.driver->SetEnabled(false);  // the scripted driver steps aside
    Settle();
    input.KeyDown(engine::KeyCode::W);
    Run(3);
    EXPECT_EQ(axis->throttleInput, 1);
    EXPECT_GT(car.speed(), 5);
    input.KeyUp(engine::KeyCode::W);
    dr().automatic = false;
    Run(0.5f);
    const int gear = dr().gear;
    input.KeyPress(engine::KeyCode::E);
    Run(1);
    EXPECT_EQ(dr().gear, gear + 1);
    input.KeyPress(engine::KeyCode::Q);
    Run(1);
    EXPECT_EQ(dr().gear, gear);
    // With an H-pattern shifter the held gate button is the gear; none held is neutral.
    dr().shifter = true;
    input.DefineButton("third", {engine::KeyCode::Alpha3});
    input.KeyDown(engine::KeyCode::Alpha3);
    Run(0.2f);
    EXPECT_EQ(dr().gear, 4);
    input.KeyUp(engine::KeyCode::Alpha3);
    Run(0.2f);
    EXPECT_EQ(dr().gear, dr().neutral);
}

TEST_F(DrivingTest, ControllerChoiceByName) {
    Place();
    Settle(0.1f);
    // An unknown name changes nothing.
    car.dynamics->SetController("keyboard");
    EXPECT_EQ(car.dynamics->controller, CarDynamics::Controller::external);
    EXPECT_EQ(car.dynamics->carController.get(), car.driver);
    // "axis" adds the named-axes controller and hands it to the drivetrain.
    car.dynamics->SetController("axis");
    auto* axis = car.object->GetComponent<AxisCarController>();
    ASSERT_NE(axis, nullptr);
    EXPECT_TRUE(axis->enabled());
    EXPECT_EQ(car.drivetrain->carController.get(), axis);
    // "external" leaves no controller of the game's kinds on and the engine without throttle.
    car.dynamics->SetController("external");
    EXPECT_FALSE(axis->enabled());
    EXPECT_EQ(car.drivetrain->throttle, 0);
    EXPECT_EQ(axis->throttle, 0);
    EXPECT_EQ(car.dynamics->controller, CarDynamics::Controller::external);
}

} // namespace
} // namespace drivingtest
