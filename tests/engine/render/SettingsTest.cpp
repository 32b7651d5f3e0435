// Render and quality settings: per-engine values, refused values, and what a level change leaves.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"

using namespace engine;

// Writes settings through static calls and reads them back, first good values, then bad ones that
// must each log a warning and change nothing. The second test runs two engines one after the other
// to show that the values live and die with the engine, so each test needs a TestEngine before it
// touches a setting.
TEST(QualitySettings, LevelChangesOnlyTheLevelAndBadValuesAreRefused) {
    testsupport::TestEngine eng;
    EXPECT_EQ(QualitySettings::resolutionWidth(), eng->device().screenWidth) << "starts at the device screen";
    EXPECT_EQ(QualitySettings::resolutionHeight(), eng->device().screenHeight);

    // These are set before the level changes, so a level that brought its own presets would
    // overwrite them and fail the checks below.
    QualitySettings::SetMasterTextureLimit(1);
    QualitySettings::SetShadowDistance(50);
    QualitySettings::SetPixelLightCount(3);
    QualitySettings::SetQualityLevel(3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(QualitySettings::masterTextureLimit(), 1) << "the lowered textures stay";
    EXPECT_EQ(QualitySettings::shadowDistance(), 50.f);
    EXPECT_EQ(QualitySettings::pixelLightCount(), 3);

    QualitySettings::SetResolution(2160, 972, true);
    EXPECT_EQ(QualitySettings::resolutionWidth(), 2160);
    EXPECT_EQ(QualitySettings::resolutionHeight(), 972);
    QualitySettings::SetTargetFrameRate(30);
    EXPECT_EQ(QualitySettings::targetFrameRate(), 30);

    // Capturing starts after the valid writes, so the seven warnings match the seven refused
    // calls, one each.
    LogCapture log;
    // Both ends of the range are tried; level 3 from above must survive.
    QualitySettings::SetQualityLevel(6);
    QualitySettings::SetQualityLevel(-1);
    QualitySettings::SetMasterTextureLimit(-1);
    QualitySettings::SetShadowDistance(-5);
    QualitySettings::SetPixelLightCount(-2);
    QualitySettings::SetLodBias(0);
    // One bad dimension refuses the whole call, so the width stays 2160.
    QualitySettings::SetResolution(0, 972, true);
    EXPECT_EQ(log.Count(LogLevel::Warning), 7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(QualitySettings::masterTextureLimit(), 1);
    EXPECT_EQ(QualitySettings::shadowDistance(), 50.f);
    // Never set in this test, so 1 is the starting value, which the refused 0 left alone.
    EXPECT_EQ(QualitySettings::lodBias(), 1.f);
    EXPECT_EQ(QualitySettings::resolutionWidth(), 2160);
}

TEST(RenderSettings, FogAndAmbientBelongToTheEngine) {
    {
        // The inner block destroys this engine before the next one is made, so the two never
        // overlap.
        testsupport::TestEngine eng;
        RenderSettings::SetFog(true);
        RenderSettings::SetFogEndDistance(180);
        RenderSettings::SetFogStartDistance(130);
        RenderSettings::SetFogColor({0.5f, 0.5f, 0.5f, 1});
        RenderSettings::SetAmbientLight({0.1f, 0.2f, 0.3f, 1});
        auto sky = std::make_shared<Material>(nullptr, "sky");
        RenderSettings::SetSkybox(sky);
        EXPECT_TRUE(RenderSettings::fog());
        EXPECT_EQ(RenderSettings::fogEndDistance(), 180.f);
        EXPECT_EQ(RenderSettings::fogStartDistance(), 130.f);
        EXPECT_EQ(RenderSettings::skybox(), sky);
    }
    // The same static calls now reach the new engine; fog or a skybox kept in plain globals would
    // still show the values set above.
    testsupport::TestEngine fresh;
    EXPECT_FALSE(RenderSettings::fog()) << "a new engine starts from the defaults";
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
}
