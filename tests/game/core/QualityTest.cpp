// The three quality levels, the shader levels of detail, the material swap and
// the post-processing and battery set-up.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/ui/Toggle.h"
#include "game/cars/CarDatas.h"
#include "game/core/FPSDisplay2.h"
#include "game/core/MainController.h"
#include "game/core/MatsForChange.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"

using engine::Prefs;
using engine::QualitySettings;
using testgame::GameFixture;
using testgame::StepRecorder;

namespace {

// The camera sits on the same object as the main controller, so a scene with a controller must be
// entered before this is called.
engine::Camera* GameCamera() { return V::mainController->GetComponent<engine::Camera>(); }

// The limit belongs to the shader found by name, not to a material. The lookup is not checked for
// null, so the name must exist.
int Lod(const char* shader) { return engine::Shader::Find(shader)->maximumLOD(); }

} // namespace

// Each row gives the whole expected state after one ApplyQuality call in a level scene. The
// resolution is a share of the native 2400 x 1080: level 0 takes 80 % (1920 x 864), level 1 all of
// it and level 2 90 % (2160 x 972). Every level gets a new fixture, so no row depends on the one
// before.
TEST(QualityLevels, LevelSceneSettingsPerLevel) {
    struct Case {
        int level;
        float fixedStep;
        int engineLevel;
        float farClip;
        int width, height;
        int pixelLights;
        float shadowDistance;
        float cull25, cull14;
        bool parkingLights, detailedProps, bottomShadows;
        const char* shader;
        int lodSpecularSetup, lodBumpedSpecular;
    } cases[] = {
        {0, 0.025f, 1, 80, 1920, 864, 4, 150, 60, 20, false, false, false, "Legacy Shaders/VertexLit", 100, 100},
        {1, 0.025f, 2, 130, 2400, 1080, 0, 150, 75, 30, true, false, true, "Legacy Shaders/Diffuse", 200, 400},
        {2, 0.02f, 3, 180, 2160, 972, 1, 50, 110, 40, true, true, true, "Legacy Shaders/Bumped Specular", 400, 400},
    };
    for (auto c : cases) {
        GameFixture game;
        game.eng->device().screenWidth = 2400;
        game.eng->device().screenHeight = 1080;
        // Zero makes the scene start record the native size again, this time from the 2400 x 1080
        // device set above. A size kept from earlier would give wrong scaled resolutions.
        V::ScreenWidth = V::ScreenHeight = 0;
        V::CarBottomShadows.clear();
        ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
        auto* shadow = engine::CreateObject("bottom shadow");
        V::CarBottomShadows = {shadow};
        // The material starts with a shader that no row expects, so the shader name checked below
        // proves that the swap took place.
        auto mat = std::make_shared<engine::Material>(engine::Shader::Find("Standard"), "Body");
        auto* mats = engine::CreateObject("mats")->AddComponent<MatsForChange>();
        mats->qualityChangeMat.push_back({mat, "Legacy Shaders/VertexLit"});
        // These starting values show what a level leaves alone. Level 0 keeps both the 4 lights
        // and the 150, level 1 changes only the lights, and level 2 changes both.
        QualitySettings::SetPixelLightCount(4);
        QualitySettings::SetShadowDistance(150);

        V::mainController->ApplyQuality(c.level, false);
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_EQ(V::quality, c.level);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), c.fixedStep);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.engineLevel);
        EXPECT_FLOAT_EQ(V::distance_to_show, c.farClip);
        EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, c.farClip);
        EXPECT_EQ(QualitySettings::resolutionWidth(), c.width);
        EXPECT_EQ(QualitySettings::resolutionHeight(), c.height);
        EXPECT_EQ(QualitySettings::pixelLightCount(), c.pixelLights);
        EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), c.shadowDistance);
        const auto& cull = GameCamera()->layerCullDistances();
        // There is one distance for each of 32 layers. Layers 25 and 14 get their own values, and
        // the sum below samples four others that must stay 0, including the neighbours of 14.
        ASSERT_EQ(cull.size(), 32u);
        EXPECT_FLOAT_EQ(cull[25], c.cull25);
        EXPECT_FLOAT_EQ(cull[14], c.cull14);
        EXPECT_FLOAT_EQ(cull[0] + cull[13] + cull[15] + cull[31], 0);
        EXPECT_EQ(game.Find("World/Parking Lights")->activeSelf(), c.parkingLights);
        EXPECT_EQ(game.Find("World/Detailed Props")->activeSelf(), c.detailedProps);
        // The plain props stand in for the detailed ones, so exactly one of the two groups is
        // active at each level.
        EXPECT_EQ(game.Find("World/Plain Props")->activeSelf(), !c.detailedProps);
        EXPECT_EQ(shadow->activeSelf(), c.bottomShadows);
        EXPECT_EQ(mat->shaderName(), c.shader);
        EXPECT_EQ(Lod("Standard (Specular setup)"), c.lodSpecularSetup);
        EXPECT_EQ(Lod("Legacy Shaders/Bumped Specular"), c.lodBumpedSpecular);
        auto* root = V::menuLelveParent.get();
        // The three buttons must agree with the level even though it was set from code and not by
        // a press: one is on and the other two are off.
        EXPECT_EQ(root->LQ_button->value(), c.level == 0);
        EXPECT_EQ(root->NQ_button->value(), c.level == 1);
        EXPECT_EQ(root->HQ_button->value(), c.level == 2);
        EXPECT_FALSE(Prefs::HasKey("quality")) << "applied without saving";
    }
}

// Only low quality outside the driver's-seat view, camera index 0, shows the simple interior.
// Three rows start in the opposite state and must switch; the second starts detailed and must stay
// so.
TEST(QualityLevels, InteriorOfThePlayersCarFollowsTheLevel) {
    struct Case {
        int level, camIndex;
        bool detailedBefore, detailedAfter;
    } cases[] = {
        {0, 1, true, false},  // low: the simple interior
        {0, 0, true, true},   // except in the driver's-seat view
        {1, 1, false, true},  // normal and high: the detailed interior again
        {2, 0, false, true},
    };
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto* car = engine::CreateObject("player car");
    auto* detailed = engine::CreateObject("detailed interior");
    auto* simple = engine::CreateObject("simple interior");
    // The car is put together by hand with just the two interior references, as ApplyQuality finds
    // them through the CarDatas of V::car.
    auto* datas = car->AddComponent<CarDatas>();
    datas->Interior = detailed;
    datas->initialInterier = simple;
    V::car = car;
    for (auto c : cases) {
        detailed->SetActive(c.detailedBefore);
        simple->SetActive(!c.detailedBefore);
        V::CurrentCamIndex = c.camIndex;
        V::mainController->ApplyQuality(c.level, false);
        EXPECT_EQ(detailed->activeSelf(), c.detailedAfter) << "level " << c.level << ", camera " << c.camIndex;
        EXPECT_EQ(simple->activeSelf(), !c.detailedAfter) << "level " << c.level << ", camera " << c.camIndex;
    }
    // The car and the camera index are globals that this test has set, so both are put back.
    V::car = nullptr;
    V::CurrentCamIndex = 0;
}

// The main menu has its own far planes, light counts and shadow distances, different from those of
// a level scene. On a 1600-wide screen high quality keeps the native width instead of taking 90 %,
// while low quality still scales to 80 %, which gives 1280.
TEST(QualityLevels, MainMenuVariantsAndNativeResolutionBelow1700) {
    struct Case {
        int level;
        float farClip;
        int pixelLights;
        float shadowDistance;
        bool garageLight;
    } cases[] = {{0, 80, 4, 150, false}, {1, 220, 0, 150, false}, {2, 240, 3, 25, true}};
    for (auto c : cases) {
        GameFixture game;
        game.eng->device().screenWidth = 1600;
        game.eng->device().screenHeight = 900;
        V::ScreenWidth = V::ScreenHeight = 0;
        ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
        QualitySettings::SetPixelLightCount(4);
        QualitySettings::SetShadowDistance(150);
        // Fog is switched off first, so finding it on afterwards shows that ApplyQuality enables
        // it at each level.
        engine::RenderSettings::SetFog(false);
        V::mainController->ApplyQuality(c.level, false);
        SCOPED_TRACE("level " + std::to_string(c.level));
        EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, c.farClip);
        EXPECT_EQ(QualitySettings::pixelLightCount(), c.pixelLights);
        EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), c.shadowDistance);
        EXPECT_EQ(game.Find("Garage/Light")->activeSelf(), c.garageLight);
        EXPECT_TRUE(engine::RenderSettings::fog());
        if (c.level == 2) {
            EXPECT_EQ(QualitySettings::resolutionWidth(), 1600) << "below 1700 wide: native";
        }
        if (c.level == 0) {
            EXPECT_EQ(QualitySettings::resolutionWidth(), 1280);
        }
    }
}

// The bool argument decides whether the level is a choice to remember. With false the preference
// stays absent and the frame-rate meter may go on picking levels; a saved choice is written and
// takes that right away from the meter.
TEST(QualityLevels, SavingStoresTheChoiceAndStopsAutomaticQuality) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto* meter = V::mainController->GetComponent<FPSDisplay2>();
    ASSERT_TRUE(meter->SetQualityAuto) << "no level chosen yet";
    V::mainController->SetQualityLow(false);
    EXPECT_FALSE(Prefs::HasKey("quality"));
    EXPECT_TRUE(meter->SetQualityAuto);
    // Called without an argument, the method saves.
    V::mainController->SetQualityHigh();
    EXPECT_EQ(Prefs::GetInt("quality", -1), 2);
    EXPECT_FALSE(meter->SetQualityAuto);
    V::mainController->SetQualityNormal(true);
    EXPECT_EQ(Prefs::GetInt("quality", -1), 1);
}

TEST(QualityLevels, IOSSetsOnlyTheNormalLevelsFirstShaderStep) {
    GameFixture game;
    game.eng->device().platform = engine::DeviceProfile::Platform::IOS;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    // The -1 is a marker: if it is still there after the calls, neither level has written this
    // shader's limit on iOS.
    engine::Shader::Find("Standard")->SetMaximumLOD(-1);
    V::mainController->SetQualityHigh(false);
    EXPECT_EQ(Lod("Standard"), -1);
    V::mainController->SetQualityNormal(false);
    EXPECT_EQ(Lod("Standard (Specular setup)"), 200);
    // The level table above expects 400 for this shader at the normal level; on iOS it stops at
    // 200, as the later raise is not made.
    EXPECT_EQ(Lod("Legacy Shaders/Bumped Specular"), 200);
    EXPECT_EQ(Lod("Standard"), -1);
}

TEST(QualityLevels, HighSwitchesTheSunsShadowsOffAtNightInFreeDrive) {
    for (bool night : {false, true}) {
        GameFixture game;
        ASSERT_NE(game.Enter(testgame::kFreeDrive), nullptr);
        auto* sun = game.Find("Sun")->GetComponent<engine::Light>();
        // The sun must start with shadows, or None at night would prove nothing. By day the same
        // call has to leave Soft as it is.
        sun->shadows = engine::LightShadows::Soft;
        V::isNight = night;
        V::mainController->SetQualityHigh(false);
        EXPECT_EQ(sun->shadows, night ? engine::LightShadows::None : engine::LightShadows::Soft);
        // The world's high-quality objects and lamps follow the level.
        EXPECT_TRUE(game.Find("World/Detailed Trees")->activeSelf());
        EXPECT_TRUE(game.Find("StreetLights/Lamp 831")->activeSelf());
        // Going down to normal must undo what high switched on: the plain trees replace the
        // detailed ones and the lamp goes out.
        V::mainController->SetQualityNormal(false);
        EXPECT_FALSE(game.Find("World/Detailed Trees")->activeSelf());
        EXPECT_TRUE(game.Find("World/Plain Trees")->activeSelf());
        EXPECT_FALSE(game.Find("StreetLights/Lamp 831")->activeSelf());
    }
    V::isNight = false;
}

// Only the value 1 switches an effect on, so the 2 in the last row counts as off. The component
// stays on the camera when at least one of the three effects is on and is removed when none is, as
// in the first and last rows.
TEST(PostProcessing, EffectsFollowTheirPreferences) {
    struct Case {
        int ao, blur, aa;
        bool componentKept;
    } cases[] = {{0, 0, 0, false}, {1, 0, 0, true}, {0, 1, 1, true}, {2, 0, 0, false}};
    for (auto c : cases) {
        GameFixture game;
        // The preferences have to be written before the scene is entered, because its start reads
        // them.
        Prefs::SetInt("ambientOcclusion", c.ao);
        Prefs::SetInt("motionBlur", c.blur);
        Prefs::SetInt("antialiasing", c.aa);
        ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
        auto& profile = V::postProcessingProfile;
        ASSERT_TRUE(profile) << "the main menu's profile";
        EXPECT_EQ(profile->ambientOcclusion, c.ao == 1);
        EXPECT_EQ(profile->motionBlur, c.blur == 1);
        EXPECT_EQ(profile->antialiasing, c.aa == 1);
        auto* root = V::menuLelveParent.get();
        EXPECT_EQ(root->AmbientOcclusionTogggle->value(), c.ao == 1);
        EXPECT_EQ(root->MotionEffectToggle->value(), c.blur == 1);
        EXPECT_EQ(root->AntiAliasingToggle->value(), c.aa == 1);
        auto* pp = V::mainController->GetComponent<engine::PostProcessing>();
        EXPECT_EQ(pp != nullptr, c.componentKept) << c.ao << c.blur << c.aa;
        if (pp) {
            // The component must use the same profile object that the checks above read, or the
            // effects would be set on a profile that is not drawn with.
            EXPECT_EQ(pp->profile, profile);
        }
        auto* grading = V::mainController->GetComponent<engine::ColorGrading>();
        EXPECT_FALSE(grading->enabled());
        // The gain is already set while the filter itself is off, and the toggle has to show it as
        // off.
        EXPECT_FLOAT_EQ(grading->gain, 1.15f);
        EXPECT_FALSE(root->filterEffectTogle->value());
    }
}

// Android is capped at 30 only when the preference is 1. On iOS free drive is capped even with a
// stored 0, while a level scene without the preference runs at 60.
TEST(PostProcessing, BatteryModeCapsTheFrameRate) {
    using P = engine::DeviceProfile::Platform;
    struct Case {
        P platform;
        int scene;
        int pref;  // -1: absent
        int expected;
    } cases[] = {
        {P::Android, testgame::kLevelScene, -1, 60}, {P::Android, testgame::kLevelScene, 1, 30},
        {P::IOS, testgame::kFreeDrive, -1, 30},      {P::IOS, testgame::kFreeDrive, 0, 30},
        {P::IOS, testgame::kLevelScene, -1, 60},     {P::Android, testgame::kFreeDrive, 0, 60},
    };
    for (auto c : cases) {
        GameFixture game;
        game.eng->device().platform = c.platform;
        // A negative value writes nothing, so those rows test the behaviour with the key absent.
        if (c.pref >= 0) Prefs::SetInt("SaveBatteryMode", c.pref);
        ASSERT_NE(game.Enter(c.scene), nullptr);
        EXPECT_EQ(QualitySettings::targetFrameRate(), c.expected) << int(c.platform) << " scene " << c.scene;
        // The toggle shows the cap in force and not the stored preference: iOS free drive with 0
        // stored still shows it as on.
        EXPECT_EQ(V::menuLelveParent->SaveBatteryModeToggle->value(), c.expected == 30);
    }
}

// The main menu applies the stored level after each scene load, its own and additive ones alike.
// The far plane is moved to 100 as a marker: in the menu the additive load brings it back to 240,
// the menu's value for high, while in a level scene it stays at 100.
TEST(QualityLevels, MainMenuAppliesTheLevelAgainAfterEverySceneLoad) {
    GameFixture game;
    Prefs::SetInt("quality", 2);
    game.eng->scenes().RegisterGenerated(26, "Garage part", [] { return nlohmann::json{{"objects", nlohmann::json::array()}}; });
    // The recorder has to exist before the scene is entered to catch both lines. The count below
    // matches their wording, so changing that log text breaks this test.
    StepRecorder steps;
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    EXPECT_EQ(std::count_if(steps.lines.begin(), steps.lines.end(),
                            [](auto& l) { return l.find("quality level 2 applied") != std::string::npos; }),
              2)
        << "once by the scene start, once by the menu's own load";
    GameCamera()->farClipPlane = 100;
    game.eng->scenes().LoadScene(26, engine::LoadSceneMode::Additive);
    game.eng->Step(1);
    EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, 240);
    // Outside the main menu nothing listens.
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    GameCamera()->farClipPlane = 100;
    game.eng->scenes().LoadScene(26, engine::LoadSceneMode::Additive);
    game.eng->Step(1);
    EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, 100);
}
