// The main menu's screens: the side effects of each screen, the back paths, the
// refused indices, name entry, the free-drive start behind a running cloud save
// and the settings handlers.
#include <gtest/gtest.h>

#include <set>

#include "GameFixture.h"
#include "engine/core/Time.h"
#include "engine/kits/Localization.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenAlpha.h"
#include "game/cars/SetCar.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/services/DataBase.h"

using engine::Prefs;
using testgame::GameFixture;

namespace {

// Opens menu screens and calls menu handlers directly, then reads the outcome from the shared V
// state, the screen objects and the stored Prefs. Each test builds a MenuFixture, which enters the
// menu scene, plays a second of it and only then looks up the MenuControl. Effects that need time
// are read after stepping frames, the others straight after the call. V and Prefs are reached by
// static names and not through the fixture, so the order of calls inside a test matters.
struct MenuFixture : GameFixture {
    MenuFixture() {
        Enter(testgame::kMainMenu);
        Run(1);
        menu = Find("Main Camera")->GetComponent<MenuControl>();
    }
    void Run(float seconds) {
        // The small margin absorbs float rounding: a clock that lands a hair short of the target
        // ends the loop instead of playing one frame too many. The loop relies on each step moving
        // engine time forward.
        const float until = engine::Time::time() + seconds;
        while (engine::Time::time() < until - 1e-4f) eng->Step(1);
    }
    MenuControl* menu = nullptr;
};

} // namespace

TEST(MainMenuScreens, EachScreenShowsAloneWithItsSideEffects) {
    MenuFixture game;
    // Both sets are compared in both directions, so a flag or panel left over from the screen
    // before fails just as a missing one does.
    const std::set<int> ignoreTouches{1, 3, 5, 7, 8, 9, 13, 20};
    const std::set<int> carPanel{0, 2, 4, 5, 19};
    game.menu->makePoliceWindow = engine::CreateObject("Police Window");
    for (int i = 0; i < MenuControl::kScreenCount; ++i) {
        SCOPED_TRACE(i);
        // Switched on again for every screen, because screen 19 closes it and screen 20 must then
        // be seen to leave it alone.
        game.menu->makePoliceWindow->SetActive(true);
        game.menu->OpenMenu(i);
        EXPECT_EQ(game.menu->makePoliceWindow->activeSelf(), i != 19) << "the free-drive screen closes the police window";
        EXPECT_EQ(V::MenuIndex, i);
        for (int k = 0; k < MenuControl::kScreenCount; ++k)
            EXPECT_EQ(game.menu->menuItems[size_t(k)]->activeSelf(), k == i) << "screen object " << k;
        EXPECT_EQ(V::ignoreTouchesOnMenu, ignoreTouches.count(i) == 1);
        // The car panel is read only after a short wait, while the checks above must hold as soon
        // as OpenMenu returns.
        game.Run(0.15f);
        EXPECT_EQ(game.menu->CarChar->activeSelf(), carPanel.count(i) == 1);
    }
    // The standard main screen takes index 0 whatever the list holds there.
    ASSERT_TRUE(game.menu->standardMainScreen);
    // Puts a wrong object in slot 0 first, so the comparison below passes only if the call really
    // replaces it.
    game.menu->menuItems[0] = game.menu->menuItems[1];
    game.menu->UseStandardMainScreen();
    EXPECT_EQ(game.menu->menuItems[0].get(), game.menu->standardMainScreen.get());
    // Indices outside 0..24 change nothing.
    game.menu->OpenMenu(2);
    // -1 and 25 lie just outside the two ends of the range, 99 far beyond it. Screen 2 was opened
    // before, so "nothing changed" has a known state to compare with.
    for (int bad : {-1, 25, 99}) {
        game.menu->OpenMenu(bad);
        EXPECT_EQ(V::MenuIndex, 2);
        EXPECT_TRUE(game.menu->menuItems[2]->activeSelf());
    }
}

TEST(MainMenuScreens, ScreensWithAFadeComeInOverTheirTime) {
    MenuFixture game;
    // Screen 23 fades in over 0.1 s, the others over 0.3 s.
    const std::pair<int, float> fades[] = {{23, 0.1f}, {1, 0.3f}};
    for (auto [screen, duration] : fades) {
        auto* obj = game.menu->menuItems[size_t(screen)].get();
        // A sprite and a fade are added where the screen has none, before OpenMenu, so that it
        // finds something to animate.
        auto* sprite = obj->GetComponent<ui::Sprite>() ? obj->GetComponent<ui::Sprite>() : obj->AddComponent<ui::Sprite>();
        if (!obj->GetComponent<ui::TweenAlpha>()) obj->AddComponent<ui::TweenAlpha>();
        game.menu->OpenMenu(screen);
        EXPECT_FLOAT_EQ(sprite->alpha(), 0) << screen;
        // Half the time is 0.05 s for screen 23 and 0.15 s for screen 1. The wide band leaves room
        // for the frame step, yet tells the durations apart: a linear fade of 0.3 s would be at
        // only 0.17 after 0.05 s and fail.
        game.Run(duration / 2);
        EXPECT_GT(sprite->alpha(), 0.2f) << screen;
        EXPECT_LT(sprite->alpha(), 0.8f) << screen;
        game.Run(duration / 2 + 0.05f);
        EXPECT_FLOAT_EQ(sprite->alpha(), 1) << screen;
    }
}

TEST(MainMenuScreens, BackGoesWhereTheScreenSays) {
    MenuFixture game;
    // `before` is opened first and `screen` from it. Screens 1, 4, 13, 17 and 20 return to
    // `before`, while 2, 5 to 10 go to a fixed screen. Screen 11 picks its target by
    // notEnoughMoneyIndex: 0 to 4 lead to 5, 4, 21, 10 and 19, and 7, which has no target, stays
    // on 11.
    struct Case {
        int before, screen, notEnoughMoneyIndex, expected;
    } cases[] = {
        {3, 1, 0, 3},    {5, 2, 0, 0},   {19, 4, 0, 19}, {0, 5, 0, 2},   {0, 6, 0, 2},   {9, 7, 0, 6},
        {0, 8, 0, 6},    {3, 9, 0, 6},   {0, 10, 0, 2},  {0, 11, 0, 5},  {0, 11, 1, 4},  {0, 11, 2, 21},
        {0, 11, 3, 10},  {0, 11, 4, 19}, {0, 11, 7, 11}, {4, 13, 0, 4},  {14, 20, 0, 14}, {21, 17, 0, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.screen << " (" << c.notEnoughMoneyIndex << ")");
        game.menu->OpenMenu(c.before);
        game.menu->OpenMenu(c.screen);
        // Set after both OpenMenu calls, so Back() finds the row's own value whatever opening the
        // screens did.
        V::NotEnoughMonIndex = c.notEnoughMoneyIndex;
        game.menu->Back();
        game.Run(0.2f);  // the exterior screen opens once its scene part has loaded
        EXPECT_EQ(V::MenuIndex, c.expected);
    }
    // Leaving the exterior screen stops the sticker canvas's camera.
    auto* canvasObject = engine::CreateObject("Sticker Canvas");
    auto* canvas = canvasObject->AddComponent<DynamicCanvas>();
    canvas->canvasCamera = canvasObject->AddComponent<engine::Camera>();
    V::dynamicCanvas = canvas;
    game.menu->OpenMenu(10);
    // Switched on by hand once the screen is open, so the disabled camera below is the work of
    // Back().
    canvas->canvasCamera->SetEnabled(true);
    game.menu->Back();
    EXPECT_FALSE(canvas->canvasCamera->enabled());
    // Changing the menu car clears the canvas's stickers first.
    auto* sticker = engine::CreateObject("Sticker");
    // A canvas made by hand may have no sticker parent yet; its own transform then serves as one.
    if (!canvas->parentVinyls) canvas->parentVinyls = &canvasObject->transform();
    sticker->transform().SetParent(canvas->parentVinyls.get());
    // Asking for the car already shown is enough to trigger the clearing, so no second owned car
    // is needed. The stickers are counted a frame later.
    game.menu->GetComponent<SetCar>()->ChangeCar(V::carId);
    game.eng->Step(1);
    EXPECT_EQ(canvas->parentVinyls->childCount(), 0);
    game.Run(1);
    // Leaving the settings stores the sensitivity.
    V::SWsensitivity = 0.8f;
    game.menu->OpenMenu(1);
    game.menu->Back();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SWsensitivity", 0), 0.8f);
}

TEST(MainMenuScreens, NameEntryTrimsAndRefusesThePlaceholder) {
    MenuFixture game;
    auto* input = engine::CreateObject("Name Input")->AddComponent<ui::Input>();
    game.menu->inputName = input;
    const std::string before = Prefs::GetString("PlayerName", "");
    struct Case {
        // The first row shows that trimming comes before the placeholder check: with its spaces
        // the text differs from the placeholder, and it must still be refused. A name of spaces
        // only trims to nothing and is refused too.
        std::string typed, stored;
    } cases[] = {{"  nickname...  ", before}, {"   ", before}, {"  Dave Rider ", "Dave Rider"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        game.menu->OpenMenu(0);
        input->SetValue(c.typed);
        game.menu->onNameEntered();
        EXPECT_EQ(Prefs::GetString("PlayerName", ""), c.stored);
        // A stored name equal to `before` marks a refused row, which must stay on screen 0. This
        // works as long as the name stored at the start is not the accepted one.
        EXPECT_EQ(V::MenuIndex, c.stored == before ? 0 : 20) << "an accepted name goes on to online free drive";
    }
    EXPECT_EQ(V::PlayerName, "Dave Rider");
}

TEST(MainMenuFreeDrive, StartWaitsForARunningCloudSaveButNotForever) {
    struct Case {
        float saveEndsAfter;  // seconds after the button; < 0: never
        // The checks fall at 0.5, 2.5 and 4.5 s, so a save that ends at 3.9 s is noticed at 4.5 s.
        // One that never ends is given up on at 0.5 + 20 = 20.5 s.
        float loadsAfter;     // checks at 0.5 s and every 2 s; 20 s of waiting at most
    } cases[] = {{3.9f, 4.5f}, {-1, 20.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveEndsAfter);
        MenuFixture game;
        auto* save = engine::CreateObject("Cloud Save")->AddComponent<DataBase>();
        // Raised before the button is pressed, so the very first check already finds a save
        // running.
        save->synchronizingNow = true;
        auto* label = engine::CreateObject("Loading Label")->AddComponent<ui::Label>();
        V::menuLelveParent->loadingLabelMainMenu = label;
        const float pressed = engine::Time::time();
        game.menu->LoadFreeDrive();
        EXPECT_EQ(V::MenuIndex, 12);
        auto& scenes = game.eng->scenes();
        float loadedAfter = -1;
        // The limit lies beyond the longest expected wait. A start that never loads leaves
        // loadedAfter at -1 and fails below instead of looping without end.
        while (engine::Time::time() - pressed < 25) {
            if (c.saveEndsAfter >= 0 && engine::Time::time() - pressed >= c.saveEndsAfter) save->synchronizingNow = false;
            game.eng->Step(1);
            // This window lies after the first check at 0.5 s and before the load in both rows, so
            // the message must be showing.
            if (engine::Time::time() - pressed > 1 && engine::Time::time() - pressed < 2) {
                EXPECT_EQ(label->text(), "Saving progress...");
            }
            if (scenes.activeSceneBuildIndex() == testgame::kFreeDrive) {
                loadedAfter = engine::Time::time() - pressed;
                break;
            }
        }
        EXPECT_NEAR(loadedAfter, c.loadsAfter, 0.05);
        EXPECT_FALSE(V::isMultiFree);
    }
}

TEST(MainMenuSettings, SteeringSensitivityAndLanguageHandlers) {
    MenuFixture game;
    auto* root = V::menuLelveParent.get();
    root->LeftRight = engine::CreateObject("Arrows Panel");
    auto& controller = *V::mainController;
    // Arrow steering chosen on foot: stored, arrows hidden until the person is in a car.
    V::OutOfCar = true;
    controller.SetSteeringArow();
    EXPECT_EQ(Prefs::GetInt("steering", -1), 3);
    EXPECT_FALSE(root->LeftRight->activeSelf());
    V::OutOfCar = false;
    // The steering mode is not chosen again here; only OutOfCar has changed, and that alone must
    // bring the arrows back.
    controller.SetSteering();
    EXPECT_TRUE(root->LeftRight->activeSelf());
    controller.SetSteeringTilt();
    EXPECT_EQ(V::steering, 1);
    EXPECT_FALSE(root->LeftRight->activeSelf());

    root->SWsensitivity->Set(0.25f, false);
    // The handler takes the value from the slider, which was moved just before, and must put it
    // both in V and in Prefs.
    controller.SetSWsensetivity();
    EXPECT_FLOAT_EQ(V::SWsensitivity, 0.25f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("SWsensitivity", 0), 0.25f);

    // A language the lookup does not have changes nothing; one it has turns its toggle on.
    const std::string before = engine::Localization::currentLanguage();
    // The handler gets an object and takes the language from its name.
    controller.SetLanguage(engine::CreateObject("Klingon"));
    EXPECT_EQ(engine::Localization::currentLanguage(), before);
    controller.SetLanguage(engine::CreateObject("Russian"));
    EXPECT_EQ(engine::Localization::currentLanguage(), "Russian");
    EXPECT_TRUE(root->russian->value());
    EXPECT_FALSE(root->english->value());

    // A scene button whose name is not a number loads nothing.
    controller.LoadLevel(engine::CreateObject("six"));
    game.eng->Step(1);
    EXPECT_EQ(game.eng->scenes().activeSceneBuildIndex(), testgame::kMainMenu);
}
