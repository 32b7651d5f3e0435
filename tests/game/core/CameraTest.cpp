// The game camera and its presets: the chase camera's damping and obstruction ray,
// the touch orbit, the preset table with per-car and per-level overrides, the
// driver's-seat view and the static roadside camera's safe spot.
#include <gtest/gtest.h>

#include <cmath>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Root.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/CarCamerasController.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/SoundController.h"
#include "game/levels/LevelScript.h"
#include "game/tuning/TexturePainter.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

float YawOf(const engine::Transform& t) {
    const engine::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}

engine::SceneObject* Box(const std::string& name, engine::Vec3 at, engine::Vec3 size, const std::string& tag = "") {
    auto* o = engine::CreateObject(name);
    o->transform().SetPosition(at);
    if (!tag.empty()) o->SetTag(tag);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
}

class CameraTest : public ::testing::Test {
public:
    testsupport::TestEngine eng{kFrame};
    engine::SceneObject* camObject = nullptr;
    CarCameras* cams = nullptr;
    CarCamerasController* presets = nullptr;
    engine::SceneObject* car = nullptr;
    engine::SceneObject* eye = nullptr;

    void SetUp() override {
        camObject = engine::CreateObject("Main Camera");
        camObject->AddComponent<engine::Camera>();
        cams = camObject->AddComponent<CarCameras>();
        presets = camObject->AddComponent<CarCamerasController>();
        // The car: a body collider tagged "Car" 1 m tall, and the driver's eye point.
        car = engine::CreateObject("car13");
        auto* collider = Box("Collider", {0, 0, 0}, {1.8f, 1.f, 4.4f}, "Car");
        collider->transform().SetParent(&car->transform(), false);
        eye = engine::CreateObject("camDriverView");
        eye->transform().SetParent(&car->transform(), false);
        eye->transform().SetLocalPosition({-0.35f, 1.1f, 0.2f});
        V::car = car;
        V::camFollowCar = true;
        eng->Step(1);
    }
    void Run(float seconds) { eng->Step(int(std::lround(seconds / kFrame))); }
    engine::Vec3 camPos() const { return camObject->transform().position(); }
};

TEST_F(CameraTest, ChaseFollowsWithItsYawDamping) {
    presets->SetCamera(2, &car->transform(), true);  // far chase: 7 m back, 2.8 m up, yaw damping 1
    Run(3);
    EXPECT_NEAR(camPos().z, -7, 0.01f);
    EXPECT_NEAR(camPos().y, 2.8f, 0.01f);
    // The car turns to +x at once; the camera's heading follows by 1 x frame time per frame:
    // after 60 frames 90 x (1 - (59/60)^60) = 57.2 degrees.
    car->transform().SetEulerAngles({0, 90, 0});
    Run(1);
    EXPECT_NEAR(YawOf(camObject->transform()), 57.2f, 1.f);
    // The car drives on: the camera keeps 7 m back along its own heading.
    for (int i = 0; i < 300; ++i) {
        car->transform().SetPosition(car->transform().position() + engine::Vec3(0.2f, 0, 0));
        eng->Step(1);
    }
    const engine::Vec3 c = car->transform().position();
    EXPECT_NEAR(camPos().x, c.x - 7, 0.05f);
    EXPECT_NEAR(camPos().z, c.z, 0.05f);
}

TEST_F(CameraTest, ChaseCameraNeverEndsInsideAWall) {
    // A wall 4 m behind the car, 0.4 m thick.
    Box("Wall", {0, 2, -4}, {20, 6, 0.4f});
    presets->SetCamera(2, &car->transform(), true);
    for (int frame = 0; frame < 120; ++frame) {
        eng->Step(1);
        if (frame < 2) continue;  // the ray of the first frame finds the wall
        ASSERT_GT(camPos().z, -3.8f) << "frame " << frame;
    }
    // It stands 0.3 m in front of where the ray met the wall.
    EXPECT_TRUE(cams->RaycastHitted);
    EXPECT_NEAR(glm::length(camPos() - engine::Vec3(0, camPos().y, 0)), cams->RaycastDistance, 0.01f);
}

TEST_F(CameraTest, OrbitFollowsDragsAndPinches) {
    auto* ui = engine::CreateObject("UI Root");
    ui->AddComponent<ui::Root>();
    ui->AddComponent<MenuLevelParent>();
    V::MoveByTouch = true;
    V::isMainMenu = true;
    presets->SetCamera(2, &car->transform(), true);
    cams->xAngle = 0;
    cams->yAngle = 20;
    cams->distance = 6;
    eng->Step(1);
    auto& input = engine::InputSystem::Get();
    const float W = 1920, H = 1080;
    // A drag over half the width turns the orbit 180 degrees; a quarter of the height down raises it 45.
    input.TouchBegin(0, {W * 0.25f, H * 0.5f});
    eng->Step(1);
    input.TouchMove(0, {W * 0.75f, H * 0.25f});
    eng->Step(1);
    EXPECT_NEAR(cams->xAngle, 180, 1e-3f);
    EXPECT_NEAR(cams->yAngle, 65, 1e-3f);
    input.TouchEnd(0);
    Run(2);
    EXPECT_NEAR(std::fabs(YawOf(camObject->transform())), 180, 1.f);
    EXPECT_NEAR(glm::length(camPos()), 6, 0.05f);
    // Two fingers 200 px further apart pull the orbit in by 200 x 0.01 x 0.1 = 0.2 m.
    input.TouchBegin(1, {800, 500});
    input.TouchBegin(2, {1000, 500});
    eng->Step(1);
    input.TouchMove(1, {700, 500});
    input.TouchMove(2, {1100, 500});
    eng->Step(1);
    EXPECT_NEAR(cams->distance, 5.8f, 1e-4f);
    // Pitch stays within 2..180.
    input.TouchEnd(1);
    input.TouchEnd(2);
    eng->Step(2);
    input.TouchBegin(0, {W * 0.5f, H * 0.5f});
    eng->Step(1);
    input.TouchMove(0, {W * 0.5f, H * 2.f});
    eng->Step(1);
    EXPECT_EQ(cams->yAngle, 2);
}

TEST_F(CameraTest, OrbitZoomAndWallsInTheStickerEditorAndTheCharacterChoice) {
    auto* ui = engine::CreateObject("UI Root");
    ui->AddComponent<ui::Root>();
    ui->AddComponent<MenuLevelParent>();
    auto* controller = engine::CreateObject("controller");
    auto* menu = controller->AddComponent<MenuControl>();
    controller->AddComponent<MainController>();
    auto* painter = engine::CreateObject("painter")->AddComponent<TexturePainter>();
    V::MoveByTouch = true;
    V::isMainMenu = true;
    presets->SetCamera(2, &car->transform(), true);
    cams->xAngle = 0;
    cams->yAngle = 20;
    eng->Step(1);
    ASSERT_EQ(V::mainController->menuControl.get(), menu);
    auto& input = engine::InputSystem::Get();
    // Fingers that move `closer` px towards each other zoom out by closer x 0.001 m.
    const auto pinch = [&](float closer) {
        input.TouchBegin(1, {0, 500});
        input.TouchBegin(2, {4000, 500});
        eng->Step(1);
        input.TouchMove(1, {closer / 2, 500});
        input.TouchMove(2, {4000 - closer / 2, 500});
        eng->Step(1);
        input.TouchEnd(1);
        input.TouchEnd(2);
        eng->Step(1);
    };
    struct { bool brush; float from, closer, to; } zooms[] = {
        {false, 6, 3000, 8}, {false, 6, -3000, 3.5f}, {false, 6, 1000, 7},
        {true, 3, 2000, 4}, {true, 3, -3000, 1}, {true, 6, 0, 4},
    };
    for (const auto& z : zooms) {
        SCOPED_TRACE(testing::Message() << "brush " << z.brush << " from " << z.from << " closer " << z.closer);
        painter->LastBrush = z.brush ? car : nullptr;
        V::texturePainter = painter;
        cams->distance = z.from;
        pinch(z.closer);
        EXPECT_NEAR(cams->distance, z.to, 1e-3f);
    }
    painter->LastBrush = nullptr;
    // A wall 3 m behind the car pulls the orbit in at once, except while the character
    // choice turns the person round: then the camera keeps its distance.
    cams->distance = 6;
    Run(1);
    Box("Wall", {0, 1, -3}, {20, 10, 0.2f});
    for (bool choosing : {true, false}) {
        SCOPED_TRACE(choosing);
        menu->personChoice.selectingPersonNow = choosing;
        Run(0.5f);
        const float away = glm::length(camPos() - car->transform().position());
        if (choosing) EXPECT_NEAR(away, 6, 0.05f);
        else EXPECT_LT(away, 3.3f);
    }
}

TEST_F(CameraTest, PresetsWithCarAndLevelOverrides) {
    auto* levelObj = engine::CreateObject("Level Controller");
    auto* level = levelObj->AddComponent<LevelScript>();
    auto* datas = car->AddComponent<CarDatas>();
    datas->collider = car->transform().Find("Collider")->gameObject().GetComponent<engine::BoxCollider>();
    const CameraDatas zero{};
    const CameraDatas levelEntry{9, 0, 1, 0, 0};  // distance 9, pitch offset 1
    struct Case {
        const char* what;
        int preset;
        int carEntries;   // all-zero car entries
        bool levelData;
        bool truck;
        float distance, height, yaw, pitch, pitchOffset;
    } cases[] = {
        // The 1 m collider lowers nothing and raises the height by 0.9 - 0.5 = 0.4.
        {"near chase", 1, 0, false, false, 5, 1.9f, 0, -1.9f, 0},
        {"front view", 3, 0, false, false, 4.5f, 2.8f, 180, -2.8f, 0},
        {"side view", 4, 0, false, false, 4, 3.4f, 90, -3.4f, 0},
        {"truck far chase", 2, 0, false, true, 12, 7.9f, 0, -7.9f, 0},
        {"level entry, pitch doubled", 2, 0, true, false, 9, 3.2f, 0, 2, 0},
        {"six zero car entries hide the level's", 2, 6, true, false, 7, 3.2f, 0, -3.2f, 0.5f},
        {"too few car entries: the level's", 2, 3, true, false, 9, 3.2f, 0, 2, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        datas->cameraDatas.assign(size_t(c.carEntries), zero);
        level->cameraDatas.assign(c.levelData ? 7 : 0, levelEntry);
        datas->isTruck = c.truck;
        presets->SetCamera(c.preset, &car->transform(), true);
        EXPECT_EQ(cams->mycamera, CarCameras::Cameras::SmoothLookAt);
        EXPECT_FLOAT_EQ(cams->distance, c.distance);
        EXPECT_NEAR(cams->height, c.height, 1e-5f);
        EXPECT_FLOAT_EQ(cams->yawAngle, c.yaw);
        EXPECT_NEAR(cams->pitchAngle, c.pitch, 1e-5f);
        EXPECT_FLOAT_EQ(cams->pitchAngleOffset, c.pitchOffset);
        EXPECT_EQ(V::smoothFollow, c.preset == 1);
        EXPECT_EQ(presets->i, c.preset);
    }
    // A preset outside the table keeps the current one.
    presets->SetCamera(7, &car->transform(), true);
    presets->SetCamera(-1, &car->transform(), true);
    EXPECT_EQ(presets->i, 2);
    EXPECT_FLOAT_EQ(cams->distance, 9);
}

TEST_F(CameraTest, DriversSeatViewComesAfterATenthOfASecond) {
    presets->SetCamera(2, &car->transform(), true);
    Run(1);
    const engine::Vec3 chase = camPos();
    presets->SetCamera(0, &car->transform(), true);
    Run(0.05f);
    EXPECT_EQ(cams->mycamera, CarCameras::Cameras::SmoothLookAt);
    EXPECT_NEAR(glm::distance(camPos(), chase), 0, 0.05f);
    Run(0.07f);
    EXPECT_EQ(cams->mycamera, CarCameras::Cameras::FixedTo);
    EXPECT_TRUE(cams->driverView);
    EXPECT_NEAR(glm::distance(camPos(), engine::Vec3(-0.35f, 1.1f, 0.2f)), 0, 1e-4f);
    EXPECT_NEAR(YawOf(camObject->transform()), 0, 1e-3f);
}

// In the driver's seat the car's sounds are muffled to a tenth; leaving the seat view
// brings them back (the HUD's in-car panel goes with it).
TEST_F(CameraTest, TheDriversSeatMufflesTheCarsSounds) {
    auto* sound = car->AddComponent<SoundController>();
    auto* hudObject = engine::CreateObject("UI Root");
    auto* hud = hudObject->AddComponent<MenuLevelParent>();
    hud->InsideCamControllParent = engine::CreateObject("Inside Cam");
    V::menuLelveParent = hud;
    presets->SetCamera(2, &car->transform(), true);
    EXPECT_FLOAT_EQ(sound->engineSoundKoff, 1);
    presets->SetCamera(0, &car->transform(), true);
    EXPECT_FLOAT_EQ(sound->engineSoundKoff, 0.1f);
    EXPECT_TRUE(hud->InsideCamControllParent->activeSelf());
    presets->SetCamera(1, &car->transform(), true);
    EXPECT_FLOAT_EQ(sound->engineSoundKoff, 1);
    EXPECT_FALSE(hud->InsideCamControllParent->activeSelf());
    V::menuLelveParent = nullptr;
}

TEST_F(CameraTest, StaticCameraStandsInFrontOfObstacles) {
    Box("Wall", {0, 2, 10}, {20, 6, 0.4f});
    Box("Other car", {-10, 1, 0}, {2, 2, 4}, "Car");
    struct Case {
        engine::Vec3 wanted, expected;
    } cases[] = {
        {{0, 0, 15}, {0, 0, 8.8f}},   // behind the wall: 1 m short of its face at 9.8
        {{5, 0, 0}, {5, 0, 0}},       // open ground
        {{-15, 0, 0}, {-15, 0, 0}},   // only a car between: kept
    };
    for (const Case& c : cases) {
        const engine::Vec3 got = presets->MakeRaycast(c.wanted.x, c.wanted.y, c.wanted.z);
        EXPECT_NEAR(glm::distance(got, c.expected), 0, 1e-3f) << c.wanted.x << ", " << c.wanted.z;
    }
    // Switched on, the camera moves to a spot ahead of the car and looks at it.
    presets->SetCamera(5, &car->transform(), true);
    EXPECT_TRUE(V::CamStaticMode);
    Run(3.5f);
    EXPECT_FALSE(presets->movingToLerpPos);
    EXPECT_GT(camPos().z, 0.f);
    // Nothing but cars stands between it and the car.
    for (int seed = 0; seed < 20; ++seed) {
        presets->SetPostionForCamStaticMode();
        const engine::Vec3 spot = presets->fixedCamModePosition;
        engine::RaycastHit hit;
        const bool blocked = engine::Physics::Raycast({0, 0, 0}, glm::normalize(spot), hit, glm::length(spot)) &&
                             !hit.gameObject()->CompareTag("Car");
        EXPECT_FALSE(blocked) << spot.x << ", " << spot.y << ", " << spot.z;
    }
}

} // namespace
