// The start scene: how the main menu is loaded by device memory, and the language groups.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Time.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/OpenMainMenu.h"
#include "game/core/SetStaticData.h"
#include "game/core/V.h"
#include "game/online/OnlineConnection.h"

using engine::DeviceProfile;

TEST(StartScene, MainMenuLoadsByDeviceMemory) {
    struct Case {
        // 1200 MB is the lowest amount that loads the menu at once; 1199 takes the delayed path.
        // The reduced texture limit applies to the low-memory Android case, while the iOS case
        // with even less memory keeps 0.
        int memoryMB;
        DeviceProfile::Platform platform;
        bool atOnce;
        int textureLimit;
    } cases[] = {
        {1200, DeviceProfile::Platform::Android, true, 0},
        {4096, DeviceProfile::Platform::Android, true, 0},
        {1199, DeviceProfile::Platform::Android, false, 1},
        {1000, DeviceProfile::Platform::IOS, false, 0},
    };
    for (auto c : cases) {
        // A new engine for each case, so load times are measured from a fresh start and no scene
        // or quality setting is carried over by the engine.
        testsupport::TestEngine eng(0.02f);
        // Memory and platform are set before scene 0 loads, because the start scene chooses its
        // path from them.
        eng->device().systemMemoryMB = c.memoryMB;
        eng->device().platform = c.platform;
        // Stays negative until scene 1 loads, which lets the assertion below tell "never loaded"
        // from a load at time 0.
        double loadedAt = -1;
        eng->scenes().AddSceneLoaded([&](engine::Scene& s, engine::LoadSceneMode) {
            if (s.buildIndex() == 1) loadedAt = engine::Time::realtimeSinceStartup();
        });
        ASSERT_NE(eng->scenes().LoadSceneNow(0), nullptr);
        eng->RunFor(0.5f);
        ASSERT_GE(loadedAt, 0) << c.memoryMB << " MB: the main menu never loaded";
        // The bound is one 0.02 s frame plus a small margin. The delayed case expects 0.1 s plus
        // one such frame, 0.12 s, give or take a frame.
        if (c.atOnce) EXPECT_LE(loadedAt, 0.021) << c.memoryMB << " MB";
        else EXPECT_NEAR(loadedAt, 0.12, 0.021) << c.memoryMB << " MB: 0.1 s later, in the next frame's load";
        EXPECT_EQ(engine::QualitySettings::masterTextureLimit(), c.textureLimit) << c.memoryMB << " MB";
        EXPECT_EQ(eng->scenes().activeSceneBuildIndex(), 1);
        EXPECT_TRUE(V::setStaticData) << "the menu's own holder registered";
    }
}

TEST(StartScene, OpenMainDropsTheConnectionAndReturnsToTheStartScene) {
    for (bool connected : {false, true}) {
        testsupport::TestEngine eng(0.02f);
        ASSERT_NE(eng->scenes().LoadSceneNow(13), nullptr);
        auto& online = eng->system<OnlineConnection>();
        online.SetConnected(connected);
        int loaded = -1;
        eng->scenes().AddSceneLoaded([&](engine::Scene& s, engine::LoadSceneMode) {
            // Keeps the first scene only. The start scene goes on to load the main menu, whose
            // index 1 could otherwise overwrite the 0 being tested.
            if (loaded < 0) loaded = s.buildIndex();
        });
        engine::CreateObject("back button")->AddComponent<OpenMainMenu>()->OpenMain();
        EXPECT_FALSE(online.IsConnected());
        eng->Step(1);
        EXPECT_EQ(loaded, 0) << (connected ? "online" : "offline");
    }
}

// The two results follow different inputs. With an English or Russian device the group follows the
// current language, but the first car follows the device: English with Russian gives group 2 and
// car 13, Russian with English gives group 1 and car 99. Turkish, Japanese and Indonesian devices
// keep their own group even though the current language is English.
TEST(StartScene, LanguageGroupAndFirstFreeCar) {
    struct Case {
        const char* device;
        const char* current;
        int group, firstCar;
    } cases[] = {
        {"English", "English", 1, 13}, {"English", "Russian", 2, 13}, {"Russian", "Russian", 2, 99},
        {"Russian", "English", 1, 99}, {"Turkish", "English", 3, 100}, {"Japanese", "English", 4, 13},
        {"Indonesian", "English", 5, 13}, {"German", "English", 0, 13},
    };
    for (auto c : cases) {
        SetStaticData::ApplyLanguage(c.device, c.current);
        EXPECT_EQ(V::LanguageIndex, c.group) << c.device << "/" << c.current;
        EXPECT_EQ(V::firstFreeCar, c.firstCar) << c.device << "/" << c.current;
    }
}

TEST(GlobalState, DefaultsAndPlayOrder) {
    // Fatal on a wrong size, because index 82 is read below without a bounds check.
    ASSERT_EQ(V::IDOrderLevels.size(), 83u);
    EXPECT_EQ(V::IDOrderLevels.front(), 61);
    EXPECT_EQ(V::IDOrderLevels[81], 42);
    EXPECT_EQ(V::IDOrderLevels[82], 43);
    // The text form carries the same ids, with its irregular blanks.
    std::vector<int> parsed;
    std::string piece;
    // The added comma closes the last id, which would otherwise stay in piece and never be stored.
    for (char ch : V::IDOrderString + ",") {
        if (ch == ',') {
            // std::stoi skips leading blanks and stops at trailing ones, so the spacing does not
            // matter. An empty piece would throw, so the text must not contain two commas in a
            // row.
            parsed.push_back(std::stoi(piece));
            piece.clear();
        } else {
            piece += ch;
        }
    }
    EXPECT_EQ(parsed, V::IDOrderLevels);
    EXPECT_EQ(V::MaxPlayers, 13);
    EXPECT_EQ(V::FreeDriveIndex, 13);
    EXPECT_EQ(V::accountID, "1");
    EXPECT_EQ(V::userEmail, " ");
    EXPECT_FLOAT_EQ(V::verRemoteConnect5, 9.5f);
}
