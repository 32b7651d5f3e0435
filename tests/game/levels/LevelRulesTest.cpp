// The level rules worked by hand: hints by corner combination, the race label,
// best times, the rewards of double money and a continue, the trailer and stop
// tests of completion, the remote play order and the level grid.
#include <gtest/gtest.h>

#include "LevelDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/levels/LevelLoader.h"
#include "game/levels/LevelScript.h"
#include "game/services/AdsControl.h"

using engine::Prefs;
using leveltest::LevelDriver;

TEST(LevelRules, HintsByCornerCombination) {
    // RR rear right, RL rear left, FR front right, FL front left.
    struct Case {
        bool rr, rl, fr, fl;
        int hint;
        bool important;
    } cases[] = {
        {true, true, false, false, 0, false}, {false, false, true, true, 1, false},
        {false, true, false, true, 2, false}, {true, false, true, false, 3, false},
        {false, true, true, false, 4, true},  {true, false, false, true, 5, true},
        {true, true, true, false, 4, true},   {true, true, false, true, 4, true},
        {false, true, true, true, 4, true},   {true, false, true, true, -1, false},
        {false, false, false, false, -1, false}, {true, false, false, false, -1, false},
        {true, true, true, true, -1, false},
    };
    for (auto c : cases) {
        bool important = !c.important;
        EXPECT_EQ(LevelScript::HintFor(c.rr, c.rl, c.fr, c.fl, important), c.hint)
            << c.rr << c.rl << c.fr << c.fl;
        if (c.hint >= 0) {
            EXPECT_EQ(important, c.important) << c.rr << c.rl << c.fr << c.fl;
        }
    }
}

TEST(LevelRules, RaceLeadLabel) {
    EXPECT_EQ(LevelScript::RaceLeadText(12.4f, "[99ff00]", "[ff0000]"), "[99ff00]+12m");
    EXPECT_EQ(LevelScript::RaceLeadText(-3.2f, "[99ff00]", "[ff0000]"), "[ff0000]-3m");
    EXPECT_EQ(LevelScript::RaceLeadText(0.f, "[99ff00]", "[ff0000]"), "[99ff00]+0m");
}

TEST(LevelRules, BestTimeLowerOrEqualWins) {
    testsupport::TestEngine eng;
    V::CurrentLevel = std::make_shared<OneLevelScript>();
    V::CurrentLevel->id = 7;
    struct Case {
        float offered, stored;
    } cases[] = {{35.2f, 35.2f}, {35.3f, 35.2f}, {35.1f, 35.1f}, {0.f, 0.f}, {12.f, 0.f}};
    for (auto c : cases) {
        PlayerDatas::RecordBestReuslt(c.offered);
        EXPECT_FLOAT_EQ(Prefs::GetFloat("bestResultID7", -1), c.stored) << c.offered;
    }
    V::CurrentLevel = nullptr;
    PlayerDatas::RecordBestReuslt(1.f);
    EXPECT_FALSE(Prefs::HasKey("bestResultID-1"));
}

TEST(LevelRules, RemotePlayOrderKeepsOnlyLevelsOfTheList) {
    testsupport::TestEngine eng;
    EXPECT_EQ(PlayerDatas::ParseLevelOrder("5, 7 ,93, -1, x, 42", 93), (std::vector<int>{5, 7, 42}));
    const auto fallback = PlayerDatas::ParseLevelOrder("5, 400", 93);
    ASSERT_EQ(fallback.size(), 83u) << "fewer than two left: the default order";
    EXPECT_EQ(fallback.front(), 61);
    EXPECT_EQ(fallback.back(), 43);
}

TEST(LevelRules, DoubleMoneyAndContinueAfterAVideo) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(0));
    ASSERT_TRUE(d.PressStart());
    auto& ls = *V::levelScript;
    ASSERT_TRUE(V::adsControl);
    auto& ads = *V::adsControl;
    // A video watched after a fail gives 60 s more: a 60 s level then pays 3600.
    V::failString = "Time is over!";
    ls.OpenFailMenu();
    ls.WatchAndContinue1();
    ASSERT_TRUE(ads.rewardPending());
    ads.RewardDelivered();
    EXPECT_EQ(V::MenuIndex, 1);
    V::money = 0;
    ls.OpenLevelDoneMenu();
    EXPECT_FLOAT_EQ(V::money, 3600);
    ASSERT_TRUE(d.RunUntil([] { return V::MenuIndex == 4; }, 3));
    // From the done menu the video pays the time left with its fraction: 60.5 s
    // gives 1815, shown twice, and the done menu comes back.
    ls.TimeLeft = 60.5f;
    V::money = 0;
    ls.DoubleMoneyButton();
    auto& doneMenu = *V::menuLelveParent->menus[4];
    EXPECT_FALSE(doneMenu.activeSelf());
    ads.RewardDelivered();
    EXPECT_FLOAT_EQ(V::money, 1815);
    EXPECT_EQ(V::menuLelveParent->MoneyWonLevelLabel->text(), "+3630");
    EXPECT_TRUE(doneMenu.activeSelf());
    // A wait the player cancelled pays nothing when the video arrives after all.
    ls.DoubleMoneyButton();
    ls.CancelRewardVideo();
    EXPECT_TRUE(ads.VideoShowCancelled);
    ads.RewardDelivered();
    EXPECT_FLOAT_EQ(V::money, 1815);
}

TEST(LevelRules, CompletionWaitsForAStraightTrailerAndAStandingCar) {
    struct Case {
        int id;
        float trailerOff, speed;
        bool done;
        const char* message;
    } cases[] = {
        {23, 7, 0, false, "Park a Trailer Straight"}, {23, 4, 0, true, ""},
        {0, 0, 2, false, "Stop here!"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.id);
        LevelDriver d;
        ASSERT_TRUE(d.Enter(c.id));
        ASSERT_TRUE(d.PressStart());
        // The trailer is held at its angle while the truck drives onto the spot.
        if (V::Trailer) {
            d.StraightenTrailer();
            V::Trailer->transform().SetEulerAngles({0, V::levelScript->RelativeTrailerANgle + c.trailerOff, 0});
        }
        d.DriveToTarget();
        if (c.speed > 0) {
            auto* body = V::car->GetComponent<engine::Rigidbody>();
            body->SetKinematic(false);
            body->SetVelocity({0, 0, c.speed});
        }
        V::isShowNewMessage = true;
        d.eng->Step(1);
        EXPECT_EQ(V::MenuIndex == 4 || V::levelScript->attemptEnded, c.done);
        if (*c.message) {
            EXPECT_EQ(V::menuLelveParent->LabelTop->text(), c.message);
        }
        if (c.speed > 0) {
            // Slowed down, it completes at the next 1-s re-check without another corner change.
            V::car->GetComponent<engine::Rigidbody>()->SetKinematic(true);
            d.eng->RunFor(1.1f);
            EXPECT_TRUE(V::levelScript->attemptEnded);
        }
    }
}

TEST(LevelRules, StartGearAndFirstGearRatio) {
    struct Case {
        int id;
        int gear;  // drivetrain gear: 0 reverse, 2 first
        int camera;
    } cases[] = {{20, 0, 3}, {21, 2, 1}, {0, 2, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.id);
        LevelDriver d;
        ASSERT_TRUE(d.Enter(c.id));
        ASSERT_TRUE(d.PressStart());
        auto* drivetrain = V::car->GetComponent<Drivetrain>();
        EXPECT_EQ(drivetrain->gear, c.gear);
        EXPECT_EQ(V::CurrentCamIndex, c.camera);
        EXPECT_GE(drivetrain->gearRatios[2], 4.f);
    }
}

TEST(LevelRules, GridRowsLocksAndProgress) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(0));
    auto& mc = *V::mainController;
    V::HideLevels = 1;
    Prefs::SetFloat("bestResultID61", 12.5f);  // first of the order
    Prefs::SetFloat("bestResultID55", 0);       // a fixed-reward level completed
    mc.LoadParkingLevelsMenu();
    d.eng->Step(1);
    auto button = [&](size_t i) { return mc.bestLabels.at(i).get(); };
    EXPECT_EQ(button(0)->bestTimeLabel->text(), "12.5s");
    EXPECT_EQ(button(1)->bestTimeLabel->text(), "-");
    EXPECT_GT(button(0)->TitleLabel->transform().position().y, button(0)->bestTimeLabel->transform().position().y)
        << "the title above the best time";
    const size_t at56 = size_t(std::find(V::IDOrderLevels.begin(), V::IDOrderLevels.end(), 56) - V::IDOrderLevels.begin());
    const size_t at55 = at56 + 1;
    EXPECT_EQ(button(at55)->bestTimeLabel->text(), "Done!");
    // Level 56 opens a lowered row of its own: column 1, and 100 below the rows' spacing.
    const engine::Vec3 p56 = button(at56)->transform().localPosition();
    EXPECT_FLOAT_EQ(p56.x, 320 - 900);
    const engine::Vec3 before = button(at56 - 1)->transform().localPosition();
    EXPECT_FLOAT_EQ(p56.y, before.y - 300 - 100);
    // Locks from the sixth button on: open while the one before or itself has a result.
    for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(button(i)->LevelClosed) << i;
    EXPECT_TRUE(button(5)->LevelClosed);
    // After 56, which has no result, 55 locks too: its stored 0 counts as no time.
    EXPECT_TRUE(button(at55)->LevelClosed);
    mc.UpdateOverAllProgress();
    EXPECT_EQ(V::menuLelveParent->overAllProgress->text(), "2 of 82 done");
    V::HideLevels = 0;
}

// The in-level list: another level of the same scene restarts in place, the level
// already open goes back to the menu the list was opened from.
TEST(LevelRules, InLevelListRestartsInPlaceOrGoesBack) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(0));
    auto* scene = &engine::SceneManager::GetActiveScene();
    ASSERT_TRUE(d.Press("First/Other Levels"));
    d.eng->Step(1);
    EXPECT_EQ(V::MenuIndex, 6);
    ASSERT_TRUE(d.Press("Other Levels/Levels/1"));
    d.eng->Step(2);
    EXPECT_EQ(&engine::SceneManager::GetActiveScene(), scene) << "no scene load";
    EXPECT_EQ(V::CurrentLevel->id, 1);
    EXPECT_EQ(V::MenuIndex, 0) << "the first menu of level 1";
    EXPECT_EQ(V::menuLelveParent->TitleLabel->text(), "Side Bay");
    ASSERT_TRUE(d.Press("First/Other Levels"));
    d.eng->Step(1);
    ASSERT_TRUE(d.Press("Other Levels/Levels/1"));
    d.eng->Step(1);
    EXPECT_EQ(V::MenuIndex, 0) << "back to the first menu";
    EXPECT_FLOAT_EQ(Prefs::GetFloat("lastPlayedLevel", -1), 1);
}
