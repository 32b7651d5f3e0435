// The player's person walking under its camera in free drive.
#include <gtest/gtest.h>

#include "../world/WorldFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/core/MainController.h"
#include "game/levels/LevelScript.h"
#include "game/levels/SceneMenu.h"
#include "game/person/CarOutInControl.h"
#include "game/person/NewMove.h"
#include "game/person/NewMoveController.h"
#include "game/person/TouchField.h"

using engine::Vec3;

namespace {

struct Walking : worldtest::FreeDrive {
    explicit Walking(float frame = 0.02f) : FreeDrive(0) {
        eng->SetFrameTime(frame);
        engine::Prefs::SetInt("lastPersonCamIndex", 0);
        Start();
        for (int f = 0; f < 600 && V::MenuIndex != int(SceneMenu::Driving); ++f) eng->Step(1);
        eng->RunFor(0.2f);
        car = V::car.get();
        V::carOutInControl->OutCar(V::driverPerson.get(), car);
        eng->Step(1);
        person = V::driverPerson.get();
        move = person->GetComponent<NewMove>();
        ctrl = person->GetComponent<NewMoveController>();
    }
    ~Walking() { V::leftJoyInputX = V::leftJoyInputY = 0; }
    engine::InputSystem& input() { return engine::InputSystem::Get(); }
    // The left stick's centre on the screen, where a thumb holds it.
    engine::Vec2 Stick() {
        auto* stick = Find("On Foot HUD/Sticks/Left Stick");
        return stick ? ui::UISystem::Get().ScreenPoint(*stick->GetComponent<ui::Widget>()) : engine::Vec2(0);
    }
    float HorizontalSpeed() {
        Vec3 v = person->GetComponent<engine::Rigidbody>()->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    engine::SceneObject* car = nullptr;
    engine::SceneObject* person = nullptr;
    NewMove* move = nullptr;
    NewMoveController* ctrl = nullptr;
};

} // namespace

TEST(Walking, FullStickStartsAtFourAndRunsAtSixMetresPerSecond) {
    Walking game;
    ASSERT_TRUE(game.person && game.move && game.ctrl);
    ASSERT_TRUE(V::OutOfCar);
    const Vec3 start = game.person->transform().position();
    // The thumb pushes the stick fully forward (100 UI units at 1.5 pixels each).
    const engine::Vec2 stick = game.Stick();
    game.input().TouchBegin(1, stick);
    game.input().TouchMove(1, stick + engine::Vec2(0, 150));
    // The controller may take the walker's input of the step before: the first speed set counts.
    float first = 0;
    for (int f = 0; f < 5 && first < 0.5f; ++f) {
        game.eng->Step(1);
        first = game.HorizontalSpeed();
    }
    EXPECT_NEAR(first, 4.f, 0.2f) << "forward speed still below 1.2 m/s";
    game.eng->RunFor(2.f);
    EXPECT_NEAR(game.HorizontalSpeed(), 6.f, 0.2f);
    const float walked = glm::length(game.person->transform().position() - start);
    EXPECT_GT(walked, 10.f);
    EXPECT_LT(walked, 12.5f);
    // Stick and keys together are limited to length 1: never faster than 6 m/s.
    game.input().KeyDown(engine::KeyCode::RightArrow);
    game.eng->RunFor(0.2f);
    EXPECT_LE(game.HorizontalSpeed(), 6.f + 0.05f);
    game.input().KeyUp(engine::KeyCode::RightArrow);
    game.input().TouchEnd(1);
}

TEST(Walking, CameraPitchStaysInItsLimitsAndWallsPullItIn) {
    Walking game;
    ASSERT_TRUE(game.move);
    struct {
        int preset;
        float drag;
        float pitch;
    } pitches[] = {{0, -900, 45}, {0, 900, -10}, {3, -900, 60}, {3, 900, -30}};
    // A finger drags the field up or down by `drag` pixels within one physics step.
    ASSERT_TRUE(V::touchField);
    for (auto& p : pitches) {
        game.move->ApplyPreset(p.preset);
        const engine::Vec2 from(960, p.drag < 0 ? 1000.f : 100.f);
        game.input().TouchBegin(2, from);
        game.eng->Step(1);
        game.input().TouchMove(2, from + engine::Vec2(0, p.drag));
        game.eng->Step(2);
        game.input().TouchEnd(2);
        game.eng->Step(1);
        EXPECT_FLOAT_EQ(game.move->InputRotationY, p.pitch) << p.preset << " " << p.drag;
    }
    game.move->ApplyPreset(1);
    game.move->InputRotationY = 0;
    game.eng->RunFor(1.f);
    const float global = game.move->CameraDistanceGlobal;
    ASSERT_FLOAT_EQ(global, 4.f);
    // A wall 2.5 m behind the person at camera height.
    for (int layer : {0, NewMove::kIgnoredLayer}) {
        SCOPED_TRACE(layer);
        auto* wall = engine::CreateObject("wall");
        wall->SetLayer(layer);
        auto* box = wall->AddComponent<engine::BoxCollider>();
        box->SetSize({6, 6, 0.2f});
        const Vec3 p = game.person->transform().position();
        wall->transform().SetPosition(p + Vec3(0, 2, -2.5f));
        game.eng->Step(2);
        // The ray runs from 2 m above the person towards the camera: to the wall's face
        // 2.4 m behind it the slant is 2.4 m times the ray's length over its backward part.
        const Vec3 toCamera = V::mainController->transform().position() - p;
        const float slant = 2.4f * glm::length(toCamera) / std::fabs(toCamera.z);
        if (layer == 0) EXPECT_NEAR(game.move->CameraDistance, slant - 0.4f, 0.05f);
        else EXPECT_FLOAT_EQ(game.move->CameraDistance, global);
        engine::Destroy(wall);
        game.eng->Step(2);
        EXPECT_FLOAT_EQ(game.move->CameraDistance, global) << "back out once the wall is gone";
    }
}

TEST(Walking, PresetsStepWrapAndAreStored) {
    Walking game;
    game.ctrl->CurrentCameraPosition = 2;
    game.ctrl->ChangeCameraPosition();
    EXPECT_EQ(engine::Prefs::GetInt("lastPersonCamIndex", -1), 3);
    EXPECT_FLOAT_EQ(game.move->angleMax, 60.f);
    game.ctrl->ChangeCameraPosition();
    EXPECT_EQ(game.ctrl->CurrentCameraPosition, 0);
    EXPECT_EQ(engine::Prefs::GetInt("lastPersonCamIndex", -1), 0);
    // Lists of different lengths change nothing.
    game.ctrl->CameraDistanceArray.pop_back();
    game.ctrl->ChangeCameraPosition();
    EXPECT_EQ(game.ctrl->CurrentCameraPosition, 0);
}

TEST(Walking, JumpPushesOncePerPhysicsStepAtThirtyAndSixtyFramesPerSecond) {
    // A free person in the air: each push of 300 N on 50 kg moves it 6 m/s² × 0.02² s² =
    // 2.4 mm in its step (the controller sets the walking velocity again each step).
    // Jumping 0.6 s pushes from 0.2 s on: 20 steps, 48 mm, whatever the frame rate.
    for (float frame : {1.f / 30.f, 1.f / 60.f}) {
        SCOPED_TRACE(frame);
        testsupport::TestEngine eng(frame);
        auto* person = engine::CreateObject("person");
        auto* body = person->AddComponent<engine::Rigidbody>();
        body->SetMass(50);
        body->SetUseGravity(false);
        body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
        auto* ctrl = person->AddComponent<NewMoveController>();
        V::driverPerson = person;
        V::OutOfCar = true;
        eng->Step(1);
        const float z0 = person->transform().position().z;
        ctrl->Input.Emotion = 1;
        eng->RunFor(0.6f);
        ctrl->Input.Emotion = 0;
        eng->RunFor(0.4f);
        EXPECT_NEAR(person->transform().position().z - z0, 0.048f, 0.0025f);
    }
    V::OutOfCar = false;
}

// The on-foot drag field covers the screen: in the car it takes no touches (the map
// and the touch look need them), on foot it does.
TEST(Walking, TheDragFieldTakesTouchesOnFootOnly) {
    worldtest::FreeDrive game(0);
    game.Start();
    for (int f = 0; f < 600 && V::MenuIndex != int(SceneMenu::Driving); ++f) game.eng->Step(1);
    ASSERT_TRUE(V::touchField && V::car && V::driverPerson);
    auto* field = game.Find("On Foot HUD/Drag Field");
    ASSERT_NE(field, nullptr);
    auto* widget = field->GetComponent<ui::Widget>();
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(ui::IsTouchTarget(*widget)) << "in the car";
    engine::SceneObject* car = V::car.get();
    V::carOutInControl->OutCar(V::driverPerson.get(), car);
    game.eng->Step(1);
    EXPECT_TRUE(ui::IsTouchTarget(*widget)) << "on foot";
    V::carOutInControl->InCar(V::driverPerson.get(), car);
    game.eng->Step(1);
    EXPECT_FALSE(ui::IsTouchTarget(*widget)) << "back in the car";
}

TEST(Walking, EveryCameraChangeOnFootStepsThePersonCamera) {
    Walking game;
    ASSERT_TRUE(V::levelScript);
    // Leaving the car handed the camera over without stepping the person's camera.
    EXPECT_EQ(game.ctrl->CurrentCameraPosition, 0);
    const int handedOver = V::personCamIndex;
    // Each change on foot steps the person camera through its four presets and stores the
    // running count, which grows past the seven car presets.
    for (int change = 1; change <= 8; ++change) {
        V::levelScript->ChangeCam();
        EXPECT_EQ(game.ctrl->CurrentCameraPosition, change % 4) << change;
        EXPECT_EQ(engine::Prefs::GetInt("PersonCamIndex", -1), handedOver + change);
    }
    // A later exit hands over with that count; the next change on foot still steps.
    V::carOutInControl->InCar(game.person, game.car);
    game.eng->Step(1);
    V::carOutInControl->OutCar(game.person, game.car);
    game.eng->Step(1);
    EXPECT_EQ(V::personCamIndex, handedOver + 9);
    V::levelScript->ChangeCam();
    EXPECT_EQ(game.ctrl->CurrentCameraPosition, 1);
}
