// The player drives from a level start: the level scene loads as the game loads it,
// the start button is pressed, then the desktop keys drive the car and a finger on
// the on-screen wheel steers it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputAxesFile.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/V.h"
#include "game/driving/MobileCarController.h"
#include "game/levels/AllLevelOrder.h"

namespace {

float Yaw(const engine::Transform& t) {
    const engine::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * 57.2957795f;
}

TEST(PlayerDrives, FromALevelStartWithKeysAndTheOnScreenWheel) {
    testsupport::TestEngine eng;
    auto& input = engine::InputSystem::Get();
    std::string error;
    ASSERT_TRUE(engine::LoadInputAxes(input, eng->contentDir() / "input" / "axes.json", error)) << error;
    // The first parking level of the play order, entered as the level list enters it.
    auto* order = engine::Resources::Load("AllLevelOrder")->GetComponent<AllLevelOrder>();
    OneLevelScript entry;
    for (int id : V::IDOrderLevels)
        if (order->LevelsDatas[size_t(id)].SceneForLoad + 1 != V::FreeDriveIndex) {
            entry = order->LevelsDatas[size_t(id)];
            break;
        }
    entry.SceneForLoad += 1;
    V::CurrentLevel = std::make_shared<OneLevelScript>(entry);
    ASSERT_TRUE(eng->scenes().LoadSceneNow(entry.SceneForLoad));
    eng->RunFor(1);
    ASSERT_TRUE(V::car) << "the level spawned no car";
    engine::SceneObject* start = eng->scenes().activeScene().Find("UI Root/Menus/First/Start");
    ASSERT_TRUE(start);
    start->GetComponent<ui::Button>()->Click();
    // A first start asks for the gearbox mode and shows the default steering: the player
    // answers each as it comes up.
    for (int frame = 0; frame < 240; ++frame) {
        eng->Step(1);
        for (const char* answer : {"UI Root/Menus/Gearbox/Easy", "UI Root/Menus/Default Steering/Close"}) {
            engine::SceneObject* button = eng->scenes().activeScene().Find(answer);
            if (button && button->activeInHierarchy()) button->GetComponent<ui::Button>()->Click();
        }
    }
    ASSERT_GT(engine::Time::timeScale(), 0.f) << "the level is still paused";
    eng->RunFor(2);
    engine::Transform& car = V::car->transform();

    // Up arrow held for 3 s: the car drives forward.
    const engine::Vec3 p0 = car.position();
    const engine::Vec3 ahead = car.forward();
    const float yaw0 = Yaw(car);
    input.KeyDown(engine::KeyCode::UpArrow);
    eng->RunFor(3);
    const float forward = glm::dot(car.position() - p0, ahead);
    EXPECT_GT(forward, 3.f);
    EXPECT_LT(std::fabs(Yaw(car) - yaw0), 5.f) << "no steering, no turn";

    // The on-screen wheel turned 90 degrees clockwise by a finger while driving on.
    V::steering = 0;
    V::SWsensitivity = 0.5f;
    V::ShowSteeringWheel = true;
    const engine::Vec2 centre{371.5f, 108.5f};  // the wheel's centre on a 1920 x 1080 screen
    input.TouchBegin(0, centre + engine::Vec2(0, 100));
    eng->Step(1);
    for (int i = 1; i <= 10; ++i) {
        const float a = 9.f * i * 3.14159265f / 180;
        input.TouchMove(0, centre + 100.f * engine::Vec2(std::sin(a), std::cos(a)));
        eng->Step(1);
    }
    // The wheel's 90 degrees of the 216 of full lock (sensitivity 0.5) steer right by 0.42.
    auto* controller = V::car->GetComponent<MobileCarController>();
    ASSERT_TRUE(controller);
    EXPECT_NEAR(controller->steerInput, 90.f / 216.f, 0.01f);
    input.TouchEnd(0);
    input.KeyUp(engine::KeyCode::UpArrow);
}

} // namespace
