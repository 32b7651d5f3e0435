// Touch look while driving a level: the middle band of the screen, the chase
// camera's height limits, the pinch and slider ranges of the field of view, and the
// eye-point joystick's limits for the seated eye and the static roadside camera.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"
#include "game/core/CarCameras.h"
#include "game/core/InsideCamMove.h"
#include "game/core/JoyStickControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/person/DriverController.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float W = 1920, H = 1080;

struct Driving : testgame::GameFixture, ::testing::Test {
    JoyStickControl* look = nullptr;
    CarCameras* cc = nullptr;
    engine::Camera* cam = nullptr;
    engine::InputSystem* input = nullptr;
    void SetUp() override {
        ASSERT_NE(Enter(testgame::kLevelScene), nullptr);
        ASSERT_TRUE(V::car && V::levelScript);
        V::levelScript->Resume();  // the driving HUD, nothing in the middle of the screen
        eng->RunFor(0.5f);
        auto* o = Find("UI Root/HUD/Look");
        ASSERT_NE(o, nullptr);
        look = o->GetComponent<JoyStickControl>();
        cam = engine::Camera::main();
        cc = cam->GetComponent<CarCameras>();
        input = &engine::InputSystem::Get();
        ASSERT_TRUE(V::isEnabledJoy);
        ASSERT_EQ(ui::UISystem::Get().HitTest({W * 0.5f, H * 0.5f}), nullptr) << "the band is free";
    }
    // A finger that starts at x (a share of the width) and moves by (dx, dy) pixels.
    void Drag(float x, float dx, float dy, int holdFrames = 1) {
        input->TouchBegin(0, {W * x, H * 0.5f});
        eng->Step(1);
        input->TouchMove(0, {W * x + dx, H * 0.5f + dy});
        eng->Step(holdFrames);
    }
    void Lift() {
        input->TouchEnd(0);
        eng->Step(2);
    }
};

} // namespace

TEST_F(Driving, OnlyADragStartingInTheMiddleBandLooksAround) {
    struct Case {
        float x;
        bool looks;
    } cases[] = {{0.29f, false}, {0.74f, false}, {0.5f, true}};
    for (auto c : cases) {
        const float yaw = cc->yawAngle;
        Drag(c.x, W * 0.1f, 0);
        EXPECT_EQ(V::beganTouching, c.looks) << c.x;
        // A tenth of the width gives a look value of 0.2, turning the chase camera each frame.
        EXPECT_NEAR(V::JoyStickX, c.looks ? 0.2f : 0.f, 1e-4f) << c.x;
        EXPECT_EQ(cc->yawAngle != yaw, c.looks) << c.x;
        Lift();
        EXPECT_EQ(V::JoyStickX, 0.f) << "lifting the finger clears the look value";
        EXPECT_FALSE(V::beganTouching);
    }
}

TEST_F(Driving, ChaseCameraHeightStopsAtZeroAndThirty) {
    Drag(0.5f, 0, -H * 0.5f, 300);  // finger down the screen: the camera rises
    EXPECT_FLOAT_EQ(cc->height, 30);
    Lift();
    Drag(0.5f, 0, H * 0.5f, 300);
    EXPECT_FLOAT_EQ(cc->height, 0);
    Lift();
}

TEST_F(Driving, FieldOfViewPinchStaysWithin15And80AndTheSliderSets30To100) {
    auto pinch = [&](float from, float to, float centre) {
        input->TouchBegin(0, {W * centre - from / 2, H * 0.5f});
        input->TouchBegin(1, {W * centre + from / 2, H * 0.5f});
        eng->Step(1);
        for (int i = 1; i <= 10; ++i) {
            const float d = from + (to - from) * float(i) / 10;
            input->TouchMove(0, {W * centre - d / 2, H * 0.5f});
            input->TouchMove(1, {W * centre + d / 2, H * 0.5f});
            eng->Step(1);
        }
        input->TouchEnd(0);
        input->TouchEnd(1);
        eng->Step(2);
    };
    // 700 px of spreading at 0.05 x 1500 / 1920 degrees a pixel narrows the view by 27.3 degrees.
    const float start = cam->fieldOfView;
    pinch(100, 800, 0.5f);  // the fingers leave the band while spreading: the pinch goes on
    EXPECT_NEAR(cam->fieldOfView, start - 700 * 0.05f * 1500 / 1920, 0.01f);
    pinch(100, 1800, 0.5f);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 15);
    for (int i = 0; i < 3; ++i) pinch(700, 100, 0.515f);  // begun inside the band each time
    EXPECT_FLOAT_EQ(cam->fieldOfView, 80);
    const float before = cam->fieldOfView;
    pinch(100, 300, 0.1f);  // begun outside the band: no zoom
    EXPECT_FLOAT_EQ(cam->fieldOfView, before);

    ASSERT_TRUE(look->FieldScrollBar);
    look->FieldScrollBar->SetValue(0);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 30);
    look->FieldScrollBar->SetValue(1);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 100);
}

TEST_F(Driving, EyePointJoystickKeepsTheEyeInsideAndTheStaticCameraNearTheCar) {
    // An eye-point joystick on the HUD, at the left edge, held fully up.
    auto* stickObj = engine::CreateObject("Eye Stick");
    stickObj->transform().SetParent(&Find("UI Root/HUD")->transform(), false);
    stickObj->transform().SetLocalPosition({-800, 0, 0});
    auto* sprite = stickObj->AddComponent<ui::Sprite>();
    sprite->width = sprite->height = 160;
    auto* stick = stickObj->AddComponent<ui::Joystick>();
    auto* move = stickObj->AddComponent<InsideCamMove>();
    move->leftJoy = stick;
    move->onlyHeight = true;
    eng->Step(1);
    auto* driver = V::car->GetComponent<DriverController>();
    ASSERT_TRUE(driver && driver->camDriverView);
    engine::Transform& eye = driver->camDriverView->transform();
    const Vec2 centre = ui::UISystem::Get().ScreenPoint(*sprite);
    auto hold = [&](Vec2 offset, int frames) {
        input->TouchBegin(5, centre);
        eng->Step(1);
        input->TouchMove(5, centre + offset);
        eng->Step(frames);
        input->TouchEnd(5);
        eng->Step(1);
    };
    hold({0, 200}, 400);
    EXPECT_FLOAT_EQ(eye.localPosition().y, 2);
    EXPECT_EQ(driver->camPosInitial, eye.localPosition()) << "remembered as the seat's eye point";
    hold({0, -200}, 400);
    EXPECT_FLOAT_EQ(eye.localPosition().y, -0.3f);

    // The same stick moving the static camera: never beyond 20 m of the car, nor below it.
    move->onlyHeight = false;
    move->MoveCamTransform = true;
    cc->SetEnabled(false);  // the static camera: the game camera leaves it where it is
    const Vec3 car = V::car->transform().position();
    cam->transform().SetPosition(car + Vec3(5, 3, 5));
    hold({200, -200}, 600);
    const Vec3 p = cam->transform().position();
    EXPECT_LE(std::abs(p.x - car.x), 20.001f);
    EXPECT_LE(std::abs(p.z - car.z), 20.001f);
    EXPECT_GE(p.y, car.y - 0.001f);
}
