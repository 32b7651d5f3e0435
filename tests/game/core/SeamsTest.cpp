// The small operations of neighbouring subsystems that the scene start reaches:
// play-time counting, the camera-change button and the online connection.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/prefs/Prefs.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/online/OnlineConnection.h"

using engine::Prefs;
using testgame::GameFixture;

// A run of 610 s holds two full five-minute blocks, ending at 300 s and 600 s, so the stored total
// is 10. The last 10 s add nothing, and the main menu stays at 0 for the same run.
TEST(PlayTime, FiveMinutesAreCountedInLevelsAndFreeDriveOnly) {
    struct Case {
        int scene;
        float expected;
    } cases[] = {{testgame::kLevelScene, 10}, {testgame::kFreeDrive, 10}, {testgame::kMainMenu, 0}};
    for (auto c : cases) {
        GameFixture game(0.25f);
        Prefs::SetInt("quality", 0);
        ASSERT_NE(game.Enter(c.scene), nullptr);
        game.eng->RunFor(610.f);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("AllTimeGamePlay", 0), c.expected) << "scene " << c.scene;
    }
}

TEST(CameraChange, CyclesThroughSixOrSevenPresets) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    ASSERT_TRUE(V::levelScript);
    for (bool fixedCam : {false, true}) {
        V::levelScript->HasFixedCam = fixedCam;
        // Reset for each pass, so both sequences start from preset 0. Eight presses reach past the
        // wrap in both: the sixth press returns to 0 without the level camera, the seventh with
        // it.
        V::CurrentCamIndex = 0;
        std::vector<int> seen;
        for (int i = 0; i < 8; ++i) {
            V::levelScript->ChangeCam();
            seen.push_back(V::CurrentCamIndex);
        }
        const std::vector<int> expected = fixedCam ? std::vector<int>{1, 2, 3, 4, 5, 6, 0, 1}
                                                   : std::vector<int>{1, 2, 3, 4, 5, 0, 1, 2};
        EXPECT_EQ(seen, expected) << (fixedCam ? "with" : "without") << " the level camera";
    }
}

TEST(OnlineConnection, DisconnectDropsOnlyALiveConnection) {
    GameFixture game;
    auto& online = game.eng->system<OnlineConnection>();
    engine::LogCapture log;
    // Called first while offline. The capture keeps collecting for the whole test, so the absence
    // of the message has to be checked before the live connection is dropped below.
    online.Disconnect();
    EXPECT_FALSE(log.Contains("disconnecting"));
    online.SetConnected(true);
    online.Disconnect();
    EXPECT_FALSE(online.IsConnected());
    EXPECT_TRUE(log.Contains("disconnecting"));
}
