// The frame-rate meter: smoothing and averages, automatic quality from the frame
// times, far-clip adaptation and the slow-device check.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/RenderSettings.h"
#include "game/core/FPSDisplay2.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

using engine::Prefs;
using testgame::GameFixture;

namespace {

// Both helpers go through V::mainController, so they need a scene entered first; tests without one
// create a meter on an object of their own.
FPSDisplay2* Meter() { return V::mainController->GetComponent<FPSDisplay2>(); }
engine::Camera* GameCamera() { return V::mainController->GetComponent<engine::Camera>(); }

} // namespace

TEST(FrameRateMeter, ShortAverageSurvivesALongFirstFrame) {
    GameFixture game;
    auto* meter = engine::CreateObject("meter")->AddComponent<FPSDisplay2>();
    // Smoothing takes a tenth of the way from 0, so deltaTime becomes 0.025 and fps 40. The window
    // closes on this very frame, so the average has just that one sample and the count is back at
    // 0.
    meter->OnFrame(0.25f);  // one frame longer than the 0.1 s window
    EXPECT_TRUE(std::isfinite(meter->averageFps1sec));
    EXPECT_FLOAT_EQ(meter->averageFps1sec, meter->fps);
    EXPECT_EQ(meter->FpsCount1sec, 0);
    // Steady frames afterwards average to their rate.
    meter->deltaTime = 0.02f;
    // With deltaTime already at 0.02 the smoothing leaves it there, and ten frames make 0.2 s,
    // enough to fill the 0.1 s window again.
    for (int i = 0; i < 10; ++i) meter->OnFrame(0.02f);
    EXPECT_NEAR(meter->averageFps1sec, 50, 0.01);
    EXPECT_NEAR(V::currentFPS, 50, 0.01);
    EXPECT_EQ(meter->MeterText(), std::string(15, ' ') + "50.0");
}

TEST(FrameRateMeter, SmoothingAndTimeAccumulators) {
    GameFixture game;
    auto* meter = engine::CreateObject("meter")->AddComponent<FPSDisplay2>();
    meter->OnFrame(0.1f);
    EXPECT_FLOAT_EQ(meter->deltaTime, 0.01f) << "a tenth of the way from 0";
    // The rate comes from the smoothed time, 1 / 0.01, not from the frame itself, which ran at 10
    // fps.
    EXPECT_FLOAT_EQ(meter->fps, 100);
    struct Case {
        float frameTime;
        // Each column is 0 or 1 and is multiplied by the frame time: either the whole frame is
        // added to that accumulator or nothing is.
        float low, over25, over40, over43;
    } cases[] = {
        {1 / 10.f, 1, 0, 0, 0}, {1 / 20.f, 0, 0, 0, 0}, {1 / 30.f, 0, 1, 0, 0},
        {1 / 42.f, 0, 1, 1, 0}, {1 / 60.f, 0, 1, 1, 1},
    };
    for (auto c : cases) {
        // Starting the smoothed time at the frame's own time makes the rate exactly the case's.
        // The accumulators are cleared because one meter serves all the cases.
        meter->deltaTime = c.frameTime;
        meter->timeLowThan13 = meter->timeLowThan13c = meter->timeMoreThan40 = meter->timeMoreThan40c =
            meter->timeMoreThan50 = 0;
        meter->OnFrame(c.frameTime);
        EXPECT_FLOAT_EQ(meter->timeLowThan13, c.low * c.frameTime) << 1 / c.frameTime << " fps";
        EXPECT_FLOAT_EQ(meter->timeLowThan13c, c.low * c.frameTime);
        // The limits don't match the field names: timeMoreThan40 already counts at 30 fps,
        // timeMoreThan40c counts at 42 but not at 30, and timeMoreThan50 counts at 60 but not at
        // 42.
        EXPECT_FLOAT_EQ(meter->timeMoreThan40, c.over25 * c.frameTime);
        EXPECT_FLOAT_EQ(meter->timeMoreThan40c, c.over40 * c.frameTime);
        EXPECT_FLOAT_EQ(meter->timeMoreThan50, c.over43 * c.frameTime);
    }
}

TEST(FrameRateMeter, LongAverageKeepsAWholeRunningSum) {
    GameFixture game;
    auto* meter = engine::CreateObject("meter")->AddComponent<FPSDisplay2>();
    meter->deltaTime = 1 / 29.5f;
    for (int i = 0; i < 300; ++i) meter->OnFrame(1 / 29.5f);
    EXPECT_EQ(meter->averageFps, 0) << "averaging has not started";
    meter->StartAverage();
    for (int i = 0; i < 299; ++i) meter->OnFrame(1 / 29.5f);
    EXPECT_EQ(meter->averageFps, 0);
    // Adding 29.5 to a whole sum drops the half each time: 29, 58, 87 and so on. The 300th frame
    // makes 8700, and 8700 / 300 gives 29 instead of 29.5.
    EXPECT_EQ(meter->fpsOverall, 299 * 29) << "truncated after each addition";
    meter->OnFrame(1 / 29.5f);
    EXPECT_EQ(meter->averageFps, 29);
    EXPECT_EQ(meter->fpsCount, 0);
    // Frames at time scale 0 do not count.
    engine::Time::SetTimeScale(0);
    meter->OnFrame(1 / 29.5f);
    EXPECT_EQ(meter->fpsCount, 0);
    engine::Time::SetTimeScale(1);
}

TEST(AutomaticQuality, SlowHighQualityDeviceFallsToLowInOneCheck) {
    GameFixture game(1 / 8.f);  // 8 frames per second
    // Memory has to be set before Enter, because the starting level depends on it: 4096 MB gives 2
    // here, while 1000 MB gives 0 and 2000 MB gives 1 in the tests below.
    game.eng->device().systemMemoryMB = 4096;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    ASSERT_EQ(V::quality, 2);
    game.eng->RunFor(1.05f);
    EXPECT_EQ(V::quality, 2) << "the first check comes after 1 s, with under 9 s of slow frames";
    game.eng->RunFor(10.f);
    EXPECT_EQ(V::quality, 0);
    EXPECT_EQ(Prefs::GetInt("qualityAuto", -1), 0);
    // A stored "quality" turns the automatic choice off, as StoredChoiceStopsIt shows, so writing
    // it here would end the adaptation at the next start.
    EXPECT_FALSE(Prefs::HasKey("quality")) << "automatic choices are never stored as the player's";
}

TEST(AutomaticQuality, FastDeviceClimbsAndWideScreensReachHigh) {
    struct Case {
        int screenWidth;
        int expected;
    } cases[] = {{1920, 1}, {2400, 2}};
    for (auto c : cases) {
        GameFixture game(1 / 60.f);
        game.eng->device().systemMemoryMB = 1000;  // default low
        game.eng->device().screenWidth = c.screenWidth;
        // V outlives the fixture, so the screen size kept from the case before is cleared;
        // otherwise the 2400 case could still see 1920.
        V::ScreenWidth = V::ScreenHeight = 0;
        ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
        ASSERT_EQ(V::quality, 0);
        game.eng->RunFor(11.1f);
        EXPECT_EQ(V::quality, 1) << "6 s above 25 fps lifts low to normal";
        EXPECT_EQ(Prefs::GetInt("qualityAuto", -1), 1);
        game.eng->RunFor(10.f);
        EXPECT_EQ(V::quality, c.expected) << c.screenWidth << " wide";
        EXPECT_EQ(Prefs::GetInt("qualityAuto", -1), c.expected);
    }
}

TEST(AutomaticQuality, StoredChoiceStopsIt) {
    GameFixture game(1 / 10.f);
    Prefs::SetInt("quality", 2);
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    EXPECT_FALSE(Meter()->IsInvoking("SetQualityAutomatic"));
    // At 10 fps every frame counts as slow, and 25 s is more than twice the time in which the
    // automatic choice brought level 2 down to 0 above.
    game.eng->RunFor(25.f);
    EXPECT_EQ(V::quality, 2);
}

TEST(AutomaticQuality, FirstStartAppliesTheLastAutomaticLevel) {
    struct Case {
        int qualityAuto;  // -1: absent
        int memoryMB;
        int expected;
    } cases[] = {{-1, 2000, 1}, {2, 1000, 2}, {0, 8000, 0}, {7, 8000, 0}};
    // A stored automatic level wins over the one from memory: 2 holds on a 1000 MB device. A value
    // outside the levels, such as 7, ends as 0 and not as the memory default.
    for (auto c : cases) {
        GameFixture game;
        game.eng->device().systemMemoryMB = c.memoryMB;
        if (c.qualityAuto >= 0) Prefs::SetInt("qualityAuto", c.qualityAuto);
        ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
        EXPECT_EQ(V::quality, c.expected) << "qualityAuto " << c.qualityAuto;
        // The level taken from "qualityAuto" is only a starting point; automatic adjustment stays
        // on.
        EXPECT_TRUE(Meter()->SetQualityAuto);
    }
}

TEST(FarClip, FollowsTheFrameRateBetween110And250OutsideTheMenu) {
    {
        GameFixture game(1 / 8.f);
        Prefs::SetInt("quality", 2);  // far clip 180, no automatic quality
        ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
        ASSERT_FLOAT_EQ(GameCamera()->farClipPlane, 180);
        // Checks at 1, 3 and 5 s; the smoothed rate drops below 12 only after about 1.4 s.
        game.eng->RunFor(3.05f);
        EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, 180);
        game.eng->RunFor(2.f);
        EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, 175);
        EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), 175);
        // Fog ends at the clip plane and starts 50 before it, 175 - 50 = 125, so the two must move
        // together.
        EXPECT_FLOAT_EQ(engine::RenderSettings::fogStartDistance(), 125);
        // At 5 less every 2 s, the 65 from 175 down to 110 take 26 s; the rest of the minute shows
        // that the limit holds.
        game.eng->RunFor(60.f);
        EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, 110) << "never below 110";
    }
    {
        GameFixture game(1 / 60.f);
        Prefs::SetInt("quality", 2);
        ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
        game.eng->RunFor(3.05f);
        EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, 190);
        // The remaining 60 up to 250 fit well within this time, so the value read is the upper
        // limit and not a step on the way.
        game.eng->RunFor(30.f);
        EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, 250) << "stops once at 250";
    }
    {
        GameFixture game(1 / 10.f);
        Prefs::SetInt("quality", 2);
        ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
        EXPECT_FALSE(Meter()->IsInvoking("AutoFarClipUpdate"));
        game.eng->RunFor(5.f);
        // The same quality level gives 240 in the menu against 180 in a level, and a slow 10 fps
        // leaves it alone.
        EXPECT_FLOAT_EQ(GameCamera()->farClipPlane, 240);
    }
}

TEST(SlowDevice, FreeDriveLowersTheLevelWithoutSaving) {
    GameFixture game;
    Prefs::SetInt("quality", 2);
    ASSERT_NE(game.Enter(testgame::kFreeDrive), nullptr);
    auto* meter = Meter();
    EXPECT_TRUE(meter->IsInvoking("CheckSlowDevice")) << "even with a stored choice";
    // The average is set by hand and the check called directly, so no frames run in between. 24 is
    // the lowest whole rate that still passes; at 23 each call takes one level off, down to 0.
    meter->averageFps = 24;
    meter->CheckSlowDevice();
    EXPECT_EQ(V::quality, 2);
    meter->averageFps = 23;
    meter->CheckSlowDevice();
    EXPECT_EQ(V::quality, 1);
    meter->CheckSlowDevice();
    EXPECT_EQ(V::quality, 0);
    meter->CheckSlowDevice();
    EXPECT_EQ(V::quality, 0);
    EXPECT_EQ(Prefs::GetInt("quality", -1), 2);
}

// The meter's text is drawn in red in the top-left corner while "ShowFps" is on
// and the game runs; a paused game or the switch off draws nothing there.
TEST(FrameRateMeter, TextIsDrawnTopLeftWhileShownAndRunning) {
    constexpr int kW = 640, kH = 360;
    GameFixture game(0.02f);
    game.eng->device().screenWidth = kW;
    game.eng->device().screenHeight = kH;
    ASSERT_TRUE(engine::Display::Get().Open());
    auto* camera = engine::CreateObject("Camera")->AddComponent<engine::Camera>();
    // A black background leaves the text as the only source of red pixels.
    camera->backgroundColor = engine::Color(0, 0, 0, 1);
    auto redInCorner = [&](int x0, int x1) {
        game.eng->Step(1);
        std::vector<engine::Color32> px;
        int w = 0, h = 0;
        EXPECT_TRUE(engine::Display::Get().ReadScreen(px, w, h));
        int red = 0;
        // Row 0 of the pixels read back is the bottom of the screen, so the last 20 rows are its
        // top edge.
        for (int y = kH - 20; y < kH; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto p = px[size_t(y) * size_t(w) + size_t(x)];
                // The comparison adds 1 or 0; the loose limits also accept digit edges blended
                // with the black behind them.
                red += p.r > 120 && p.g < 60 && p.b < 60;
            }
        return red;
    };
    Prefs::SetInt("ShowFps", 1);
    auto* meter = engine::CreateObject("meter")->AddComponent<FPSDisplay2>();
    // 15 frames of 0.02 s cover the 0.1 s window several times.
    game.eng->RunFor(0.3f);  // a short average to show
    ASSERT_GT(meter->averageFps1sec, 0);
    EXPECT_GT(redInCorner(0, 160), 10) << "the digits in the corner";
    // These 30 columns fall within the 15 spaces that MeterText puts before the number.
    EXPECT_EQ(redInCorner(0, 30), 0) << "after the blanks of the indent";
    EXPECT_EQ(redInCorner(200, kW), 0) << "and nowhere further right";

    engine::Time::SetTimeScale(0);
    EXPECT_EQ(redInCorner(0, 160), 0) << "paused";
    // The game has to run again first, or the pause alone would explain the empty corner in the
    // last check.
    engine::Time::SetTimeScale(1);
    meter->Show_hideFps();
    EXPECT_EQ(redInCorner(0, 160), 0) << "switched off";
}
