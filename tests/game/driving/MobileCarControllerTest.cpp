// The player's input controller on the reference car: the on-screen wheel worked by
// scripted touches, the arrows' smoothing, the pedal rules, and a slalom driven
// with tilt, stick and arrows.
#include <cmath>
#include <vector>

#include "DrivingFixture.h"
#include "engine/core/DeviceProfile.h"
#include "engine/input/InputAxesFile.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Display.h"
#include "engine/render/Texture.h"
#include "game/core/V.h"
#include "game/driving/MobileCarController.h"

namespace drivingtest {
namespace {

constexpr float kPi = 3.14159265f;

class MobileTest : public DrivingTest {
public:
    MobileCarController* mobile = nullptr;

    void SetUpCar() {
        LoadKeys();
        Place();
        car.driver->SetEnabled(false);
        car.dynamics->SetController("mobile");
        mobile = car.object->GetComponent<MobileCarController>();
        ASSERT_NE(mobile, nullptr);
        V::car = car.object;
    }
    engine::InputSystem& input() { return engine::InputSystem::Get(); }
    void LoadKeys() {
        std::string error;
        ASSERT_TRUE(engine::LoadInputAxes(input(), eng->contentDir() / "input" / "axes.json", error)) << error;
    }
};

TEST_F(MobileTest, ScriptedTouchesTurnTheOnScreenWheel) {
    // Wheel centres worked out by hand from the layout rule for each screen.
    struct Case {
        int w, h;
        float cx, cy;        // centre of the wheel, touch coordinates
        float radius;        // of the finger's circle
        float sweep;         // degrees, clockwise positive
        float sensitivity;
        float steering;
    } cases[] = {
        {1920, 1080, 371.5f, 108.5f, 100, 108, 0.5f, 0.5f},      // full lock 216 degrees
        {1920, 1080, 371.5f, 108.5f, 100, -54, 0.5f, -0.25f},    // anticlockwise steers left
        {1920, 1080, 371.5f, 108.5f, 15, 108, 0.5f, 0.f},        // inside the 20 px dead zone
        {1920, 1080, 371.5f, 108.5f, 100, 108, 0.f, 108.f / 351.f},
        {1920, 1080, 371.5f, 108.5f, 100, 171, 1.f, 1.f},        // past the 81 degree lock
        {1080, 1920, 208.5f, 438.5f, 100, 108, 0.5f, 0.5f},      // portrait: the ratio is taken as 1
    };
    SetUpCar();
    Settle(0.5f);
    V::ShowSteeringWheel = true;
    V::steering = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " sweep " << c.sweep << " r " << c.radius);
        eng->device().screenWidth = c.w;
        eng->device().screenHeight = c.h;
        V::SWsensitivity = c.sensitivity;
        mobile->ResetWheel();
        eng->Step(1);
        EXPECT_FLOAT_EQ(mobile->steeringWheelWheelCenter.x, c.cx);
        EXPECT_FLOAT_EQ(mobile->steeringWheelWheelCenter.y, c.cy);
        // Grip at the top of the wheel (a finger well inside the square), then circle.
        const float gripR = 100;
        input().TouchBegin(0, {c.cx, c.cy + gripR});
        eng->Step(1);
        const int steps = 19;
        for (int i = 1; i <= steps; ++i) {
            const float a = c.sweep * i / steps * kPi / 180;
            input().TouchMove(0, {c.cx + c.radius * std::sin(a), c.cy + c.radius * std::cos(a)});
            eng->Step(1);
        }
        EXPECT_NEAR(mobile->steerInput, c.steering, 0.01f);
        input().TouchEnd(0);
        eng->Step(2);
        EXPECT_FALSE(mobile->steeringWheelIsTouching);
    }
}

TEST_F(MobileTest, ReleasedWheelReturnsOncePerFrameAtSpeedTimesThirty) {
    SetUpCar();
    Settle(0.5f);
    V::ShowSteeringWheel = true;
    V::steering = 0;
    // At 10 m/s the wheel returns 300 degrees per second: 6 per 0.02 s frame.
    car.drivetrain->velo = 10;
    mobile->steeringWheelsteerAngle = 90;
    mobile->Update();
    EXPECT_NEAR(mobile->steeringWheelsteerAngle, 90 - 300 * kStep, 1e-3f);
    // Standing still it stays where it was let go.
    car.drivetrain->velo = 0;
    mobile->steeringWheelsteerAngle = 40;
    mobile->Update();
    EXPECT_FLOAT_EQ(mobile->steeringWheelsteerAngle, 40);
}

TEST_F(MobileTest, TheWheelsPictureTurnsWithTheWheel) {
    SetUpCar();
    ASSERT_TRUE(engine::Display::Get().Open()) << "no drawing context";
    Settle(0.5f);
    eng->device().screenWidth = 1920;
    eng->device().screenHeight = 1080;
    V::ShowSteeringWheel = true;
    V::steering = 0;
    mobile->steeringWheelTexture = "SteeringWheel";
    const auto wheelQuad = [&]() -> const engine::OverlayQuad* {
        for (const auto& item : engine::Display::Get().overlay().items)
            if (item.kind == engine::OverlayItem::Kind::Quad && item.quad.texture &&
                item.quad.texture->name() == "SteeringWheel")
                return &item.quad;
        return nullptr;
    };
    // Turned 90 degrees right, held at a standstill: the picture's top edge, left to right,
    // points straight down the screen, about the wheel's centre (371.5, 108.5 on this screen;
    // the layout gives a 407 px square).
    car.drivetrain->velo = 0;
    mobile->steeringWheelsteerAngle = -90;
    eng->Step(1);
    const engine::OverlayQuad* q = wheelQuad();
    ASSERT_NE(q, nullptr);
    const engine::Vec2 top = q->corners[2] - q->corners[1];
    EXPECT_NEAR(top.x, 0, 0.01f);
    EXPECT_NEAR(top.y, -407, 0.01f);
    const engine::Vec2 centre = (q->corners[0] + q->corners[2]) * 0.5f;
    EXPECT_NEAR(centre.x, 371.5f, 0.01f);
    EXPECT_NEAR(centre.y, 108.5f, 0.01f);
    // A quarter turn left points it up.
    mobile->steeringWheelsteerAngle = 90;
    eng->Step(1);
    ASSERT_NE(q = wheelQuad(), nullptr);
    EXPECT_NEAR((q->corners[2] - q->corners[1]).y, 407, 0.01f);
    // A pivot 20 px below the centre: a quarter turn right swings the centre 20 px right
    // of the pivot, level with it (88.5 from the bottom).
    mobile->steeringWheelPivotPos = {0, 20};
    mobile->steeringWheelsteerAngle = -90;
    eng->Step(1);
    ASSERT_NE(q = wheelQuad(), nullptr);
    const engine::Vec2 swung = (q->corners[0] + q->corners[2]) * 0.5f;
    EXPECT_NEAR(swung.x, 391.5f, 0.01f);
    EXPECT_NEAR(swung.y, 88.5f, 0.01f);
    mobile->steeringWheelPivotPos = {0, 0};
    // Other steering modes, and a car driving itself, show no wheel.
    V::steering = 1;
    eng->Step(1);
    EXPECT_EQ(wheelQuad(), nullptr);
    V::steering = 0;
    mobile->isComp = true;
    eng->Step(1);
    EXPECT_EQ(wheelQuad(), nullptr);
    mobile->isComp = false;
}

TEST_F(MobileTest, ArrowSmoothingRates) {
    // One 0.02 s step of SmoothSteer(target, current); rates 1 / (T + Tv x speed).
    struct Case {
        float speed, target, current, correction, expected;
    } cases[] = {
        {0, 1, 0, 0, 0.1f},             // away from the centre: T 0.2 -> 5 per second
        {0, 0, 0.5f, 0, 0.3f},          // back to the centre: T 0.1 -> 10 per second
        {0, 0, 0.05f, 0, 0.f},          // never passes the target
        {10, 1, 0, 0, 0.04f},           // 1 / (0.2 + 0.3) = 2 per second
        {10, 0, -0.5f, 0, -0.5f + 0.02f / 0.19f},   // 1 / (0.1 + 0.09)
        {10, -1, 0.5f, 0, 0.5f - 0.02f / 0.29f},    // across the centre: T 0.2, Tv 0.009
        {0, -1, 0.5f, 2, 0.5f - 0.02f * 5 * 2},     // opposite signs: x (2 x |0.5 - 1| + 1)
    };
    // A controller on its own: the speed it reads is the one the test gives it.
    auto* bare = engine::CreateObject("controller")->AddComponent<MobileCarController>();
    V::steering = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "target " << c.target << " from " << c.current << " at " << c.speed);
        bare->velo = c.speed;
        bare->steerCorrectionFactor = c.correction;
        bare->steering2 = c.current;
        V::LeftRightInput = c.target;
        eng->Step(1);
        EXPECT_NEAR(bare->steering2, c.expected, 1e-4f);
    }
}

TEST_F(MobileTest, PedalsSelectorAndTilt) {
    SetUpCar();
    Settle(0.5f);
    float th, br, st, hb, cl;
    bool start;
    int gear;
    auto read = [&] { mobile->GetInput(th, br, st, hb, cl, start, gear); };

    // The selector on P holds the brake at 1 even without player control.
    mobile->isEnabled = false;
    mobile->SelectorState = 1;
    read();
    EXPECT_EQ(br, 1);
    EXPECT_EQ(th, 0);
    mobile->isEnabled = true;
    mobile->SelectorState = 4;

    // In a parking level the throttle at 1 m/s switches the automatic clutch off once the
    // clutch is closed (an open one is closed by it first); braking switches it on again.
    V::isLevelScene = true;
    car.drivetrain->velo = 1;
    V::throttleInput = 1;
    car.drivetrain->clutchPosition = 0;
    read();
    EXPECT_TRUE(car.drivetrain->autoClutch);
    car.drivetrain->clutchPosition = 1;
    read();
    EXPECT_FALSE(car.drivetrain->autoClutch);
    V::brakeInput = 1;
    car.drivetrain->engaging = true;
    read();
    EXPECT_TRUE(car.drivetrain->autoClutch);
    EXPECT_FALSE(car.drivetrain->engaging);
    V::throttleInput = V::brakeInput = 0;
    V::isLevelScene = false;

    // Tilt: factor sensitivity + 1.3 - speed / 100, at least sensitivity + 0.3 from 100 m/s.
    V::steering = 1;
    V::SWsensitivity = 0.5f;
    struct Tilt {
        float speed, x, steering;
    } tilts[] = {{0, 0.2f, 0.36f}, {50, 0.2f, 0.26f}, {150, 0.2f, 0.16f}, {0, 0.015f, 0.f}, {0, -0.9f, -1.f}};
    for (const Tilt& t : tilts) {
        SCOPED_TRACE(testing::Message() << "tilt " << t.x << " at " << t.speed);
        input().SetAcceleration({t.x, 0, -1});
        eng->Step(1);
        car.drivetrain->velo = t.speed;
        read();
        EXPECT_NEAR(st, t.steering, 1e-4f);
    }
}

TEST_F(MobileTest, KeepLaneTargetFarOffTheNoseSwitchesItOff) {
    SetUpCar();
    float th, br, st, hb, cl;
    bool start;
    int gear;
    V::KeepRow = true;
    V::steering = 2;
    const engine::Vec3 p = car.position();
    mobile->toFollow = p + engine::Vec3(10, 0, 10);  // 45 degrees right
    mobile->GetInput(th, br, st, hb, cl, start, gear);
    EXPECT_NEAR(st, 1.f, 1e-3f);                     // clamp(45 / 40)
    EXPECT_TRUE(V::KeepRow);
    mobile->toFollow = p + engine::Vec3(-1, 0, -10);  // behind, about 174 degrees left
    mobile->GetInput(th, br, st, hb, cl, start, gear);
    EXPECT_FALSE(V::KeepRow);
}

// A slalom through cones 20 m apart on the centre line: each steering mode weaves
// past them on alternate sides at about 8 m/s without touching one.
TEST_F(MobileTest, SlalomWithTiltStickAndArrows) {
    enum Mode { TiltMode = 1, StickMode = 2, ArrowMode = 3 };
    constexpr float kGap = 20, kWeave = 2.6f, kConeHalf = 0.15f;
    LoadKeys();
    refcar::MakeGround();
    for (Mode mode : {TiltMode, StickMode, ArrowMode}) {
        SCOPED_TRACE(testing::Message() << "steering mode " << int(mode));
        car = refcar::Spawn(refcar::RestPosition(0, 0));
        car.driver->SetEnabled(false);
        car.dynamics->SetController("mobile");
        mobile = car.object->GetComponent<MobileCarController>();
        V::car = car.object;
        std::vector<engine::Vec3> cones;
        std::vector<engine::SceneObject*> coneObjects;
        for (int i = 1; i <= 6; ++i) {
            auto* cone = engine::CreateObject("cone");
            cone->transform().SetPosition({0, 0.4f, car.position().z + 10 + i * kGap});
            cone->AddComponent<engine::BoxCollider>()->SetSize({2 * kConeHalf, 0.8f, 2 * kConeHalf});
            cones.push_back(cone->transform().position());
            coneObjects.push_back(cone);
        }
        const float z0 = car.position().z + 10;
        V::steering = int(mode);
        V::SWsensitivity = 0.5f;
        Settle(1.f);
        float nearest = 1e9f;
        std::vector<int> sideAtCone(cones.size(), 0);
        const float zEnd = cones.back().z + 10;
        for (int frame = 0; frame < 2500 && car.position().z < zEnd; ++frame) {
            // The line: x = -weave cos(pi (z - z0) / gap), on the far side of each cone.
            const engine::Vec3 p = car.position();
            const float look = p.z + 6;
            const float want = -kWeave * std::cos(kPi * (look - z0) / kGap) * (look > z0 ? 1.f : 0.f);
            const engine::Vec3 local = car.object->transform().InverseTransformPoint({want, p.y, look});
            const float steer = std::clamp(std::atan2(local.x, local.z) * 57.3f / 20.f, -1.f, 1.f);
            V::throttleInput = std::clamp((8 - car.speed()) * 0.5f, 0.f, 1.f);
            V::brakeInput = car.speed() > 9 ? 0.3f : 0;
            if (mode == TiltMode)
                input().SetAcceleration({steer / (V::SWsensitivity + 1.3f - car.speed() / 100), 0, -1});
            else if (mode == StickMode)
                mobile->steering2 = steer;
            else  // taps the arrow toward the wanted steering; let go, it returns toward the centre
                V::LeftRightInput = steer > mobile->steering2 + 0.02f ? 1.f : steer < mobile->steering2 - 0.02f ? -1.f : 0.f;
            eng->Step(1);
            for (size_t i = 0; i < cones.size(); ++i)
                if (sideAtCone[i] == 0 && car.position().z >= cones[i].z) sideAtCone[i] = car.position().x > 0 ? 1 : -1;
            // Clearance of every cone from the body box (1.8 x 4.4 m), in the car's frame.
            for (const auto& c : cones) {
                const engine::Vec3 l = car.object->transform().InverseTransformPoint(c);
                const float dx = std::fabs(l.x) - 0.9f - kConeHalf, dz = std::fabs(l.z) - 2.2f - kConeHalf;
                nearest = std::min(nearest, std::max(dx, dz));
            }
        }
        EXPECT_GE(car.position().z, zEnd) << "did not finish the slalom";
        EXPECT_GT(nearest, 0.f) << "touched a cone";
        // The cones were passed on alternate sides, the first on the right (+x).
        for (size_t i = 0; i < cones.size(); ++i) EXPECT_EQ(sideAtCone[i], i % 2 == 0 ? 1 : -1) << "cone " << i;
        V::LeftRightInput = V::throttleInput = V::brakeInput = 0;
        engine::Destroy(car.object);
        for (auto* cone : coneObjects) engine::Destroy(cone);
        eng->Step(1);
    }
}

} // namespace
} // namespace drivingtest
