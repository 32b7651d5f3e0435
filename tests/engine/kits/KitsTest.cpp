// Screen capture and outside links record their requests; the light beam counts refreshes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/kits/Decal.h"
#include "engine/kits/ScreenCapture.h"
#include "engine/kits/UrlOpener.h"
#include "engine/kits/VolumetricLightBeam.h"
#include "engine/core/DeviceProfile.h"
#include "engine/render/PngFile.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

TEST(ScreenCapture, RecordsEachRequestInTheScreenshotFolder) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", json::array()}}, "shot", 60, LoadSceneMode::Single);
    auto* cap = CreateObject("ScreenshotManager")->AddComponent<ScreenCapture>();
    QualitySettings::SetResolution(1600, 900, true);
    eng->Step(2);
    const auto file = cap->Capture("garage.png");
    EXPECT_EQ(file, eng.dataDir() / "screenshots" / "garage.png");
    LogCapture log;
    const auto sneaky = cap->Capture("../../outside.png");
    EXPECT_EQ(sneaky.parent_path(), eng.dataDir() / "screenshots") << "never outside the folder";
    EXPECT_EQ(sneaky.filename(), "screenshot_2.png");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    cap->Capture();
    const auto& r = ScreenCapture::requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].frame, Time::frameCount());
    EXPECT_EQ(r[0].width, 1600);
    EXPECT_EQ(r[0].height, 900);
    EXPECT_EQ(r[2].file.filename(), "screenshot_3.png");

    eng->Step(1);  // the pictures are taken at the end of the frame
    for (const auto& req : r) {
        int w = 0, h = 0;
        std::vector<Color32> px;
        std::string error;
        EXPECT_TRUE(ReadPng(req.file, w, h, px, error)) << req.file << ": " << error;
        EXPECT_EQ(w, eng->device().screenWidth);
        EXPECT_EQ(h, eng->device().screenHeight);
    }
}

TEST(UrlOpener, OpensWebAndStoreAddressesOnly) {
    testsupport::TestEngine eng;
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.studio.driving", true},
        {"market://details?id=com.studio.driving", true},
        {"itms-apps://itunes.apple.com/app/id1", true},
        {"HTTP://example.com", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://x#Intent;end", false},
        {"https:", false},
        {"https://bad host", false},
        {"", false},
    };
    size_t opened = 0;
    for (auto& c : cases) {
        EXPECT_EQ(UrlOpener::Open(c.url), c.opened) << c.url;
        if (c.opened) ++opened;
    }
    ASSERT_EQ(UrlOpener::requests().size(), opened);
    EXPECT_EQ(UrlOpener::requests()[1].url, "market://details?id=com.studio.driving");
}

TEST(Kits, LightBeamAndDecalTakeTheirFieldsAndCountRefreshes) {
    testsupport::TestEngine eng;
    json doc = {{"objects",
                 {{{"name", "Bar"},
                   {"components",
                    {{{"type", "VolumetricLightBeam"}, {"fields", {{"color", {0, 0, 1, 1}}, {"intensityGlobal", 4}}}},
                     {{"type", "Decal"}, {"fields", {{"material", "Default"}, {"size", {2, 1, 4}}}}}}}}}}};
    Scene* scene = eng->scenes().LoadSceneFromJson(doc, "bar", 61, LoadSceneMode::Single);
    auto* beam = scene->Find("Bar")->GetComponent<VolumetricLightBeam>();
    EXPECT_EQ(beam->color, Color(0, 0, 1, 1));
    EXPECT_EQ(beam->intensityGlobal, 4.f);
    beam->intensityGlobal = 0.3f;
    beam->UpdateAfterPropertiesChanged();
    beam->UpdateAfterPropertiesChanged();
    EXPECT_EQ(beam->propertyUpdates(), 2);
    auto* decal = scene->Find("Bar")->GetComponent<Decal>();
    ASSERT_TRUE(decal->material);
    EXPECT_EQ(decal->material->name(), "Default");
    EXPECT_EQ(decal->size, Vec3(2, 1, 4));
}
