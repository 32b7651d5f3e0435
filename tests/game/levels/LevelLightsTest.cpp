// The light of level scenes: day or night by level, and the parking building's light
// that follows the building as the car drives in and out.
#include <gtest/gtest.h>

#include "LevelDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/V.h"
#include "game/driving/MobileCarController.h"
#include "game/levels/LevelScript.h"
#include "game/world/LevelSceneControl.h"

using leveltest::LevelDriver;

namespace {

engine::Light* SceneLight(const std::string& path) {
    auto* o = engine::SceneManager::GetActiveScene().Find(path);
    return o ? o->GetComponent<engine::Light>() : nullptr;
}

// The car drives into a trigger volume with this name.
void CarEnters(const std::string& name) {
    auto* volume = engine::CreateObject(name);
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    auto* controller = V::car->GetComponent<MobileCarController>();
    ASSERT_NE(controller, nullptr);
    controller->OnTriggerEnter(*box);
}

bool Near(const engine::Vec3& a, const engine::Color& b) {
    return std::abs(a.x - b.r) < 1e-4f && std::abs(a.y - b.g) < 1e-4f && std::abs(a.z - b.b) < 1e-4f;
}

} // namespace

// Levels 65..68 play at night, 69..75 by day: the sun, the sky, the fog colour and the
// street lamps that burn only at night.
TEST(LevelLights, WorldLevelsAreNightOrDayByLevel) {
    struct Case {
        int id;
        bool night;
    } cases[] = {{65, true}, {68, true}, {69, false}, {75, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.id));
        LevelDriver d;
        ASSERT_TRUE(d.Enter(c.id));
        EXPECT_EQ(V::isNight, c.night);
        auto* sun = SceneLight("Sun");
        ASSERT_NE(sun, nullptr);
        EXPECT_FLOAT_EQ(sun->intensity, c.night ? 0.07f : 3.f);
        auto sky = engine::RenderSettings::Current().skybox;
        ASSERT_NE(sky, nullptr);
        EXPECT_EQ(sky->name(), c.night ? "SkyNight" : "SkySunny");
        const engine::Color fog = engine::RenderSettings::Current().fogColor;
        EXPECT_FLOAT_EQ(fog.r, c.night ? 0.f : 0.5f);
        for (int k = 0; k < 4; ++k) {
            auto* lamp = SceneLight("World/Street Lamps/Lamp " + std::to_string(k));
            ASSERT_NE(lamp, nullptr);
            EXPECT_EQ(lamp->enabled(), c.night) << "lamp " << k;
        }
    }
}

// A level with a parking building starts with the building's light; driving out hides
// the building and brings the outdoor light back with the fog off; driving in again
// shows it with fog rising toward 0.02. Before the start, leaving counts for nothing.
TEST(LevelLights, ParkingBuildingLightFollowsTheCar) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(34));
    auto* lsc = V::levelSceneControl.get();
    ASSERT_NE(lsc, nullptr);
    auto* level = V::levelScript.get();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->ParkingBuilding);
    EXPECT_TRUE(level->ParkingBuilding->activeSelf());
    EXPECT_TRUE(Near(lsc->TargetAmbientColor, lsc->ParkingAmbientColor));
    EXPECT_TRUE(Near(lsc->TargetDirectionalColor, lsc->ParkingDirectionalLightColor));
    EXPECT_TRUE(engine::RenderSettings::fog());

    CarEnters("outside parking");  // not started yet: nothing changes
    EXPECT_TRUE(level->ParkingBuilding->activeSelf());
    EXPECT_TRUE(Near(lsc->TargetAmbientColor, lsc->ParkingAmbientColor));

    ASSERT_TRUE(d.PressStart());
    CarEnters("outside parking");
    EXPECT_FALSE(level->ParkingBuilding->activeSelf());
    EXPECT_TRUE(Near(lsc->TargetAmbientColor, lsc->AmbientColor));
    EXPECT_TRUE(Near(lsc->TargetDirectionalColor, lsc->directionalLightColor));
    EXPECT_FALSE(engine::RenderSettings::fog());

    CarEnters("inside parking");
    EXPECT_TRUE(level->ParkingBuilding->activeSelf());
    EXPECT_TRUE(engine::RenderSettings::fog());
    EXPECT_FLOAT_EQ(lsc->targetFogDensity, 0.02f);
    // The fog blends toward the building's density (each step starts from rest, so slowly).
    ASSERT_TRUE(d.RunUntil([&] { return !lsc->enablingFog; }, 60));
    EXPECT_NEAR(engine::RenderSettings::Current().fogDensity, 0.02f, 0.001f);
}
