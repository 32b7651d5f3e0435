// The in-scene buttons of the UI root in a level scene and in free drive: the menus
// they open through the level controller, the settings they store, the themes they
// paint and how the player leaves for the main menu.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "GameFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessing.h"
#include "engine/render/PostProcessingProfile.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"
#include "game/driving/ThrottleSliderControll.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/FuelTank.h"
#include "game/levels/LevelScript.h"
#include "game/levels/SceneMenu.h"
#include "game/world/FreeDriveControl.h"

using engine::Prefs;
using testgame::GameFixture;

namespace {

// Drives the UI root as its buttons and toggles do, and checks what reaches the `V` globals, the
// stored preferences and the scene objects. The tests enter a scene through the fixture first,
// because `Root()` dereferences a global that needs a UI root. Buttons are pressed by method name
// through an event delegate, or by a simulated touch followed by a frame. Toggles and sliders are
// set with `false` as second argument, and their change handler is then called by the test itself.
// Where a handler needs widgets of its own, the test creates them and assigns them to the root's
// fields first.
MenuLevelParent& Root() { return *V::menuLelveParent; }

// Presses a button whose scene data names `method` of the UI root.
void Press(const std::string& method) {
    // The target is the game object, and the component and method are found by name, so a renamed
    // handler shows up here as a failed Invoke. ASSERT_TRUE needs a function returning void, and
    // on failure it leaves Press but not the calling test.
    ui::EventDelegate d;
    d.target = &Root().gameObject();
    d.component = "MenuLevelParent";
    d.method = method;
    ASSERT_TRUE(d.Invoke()) << method;
}

// Gives the object a sprite, because the theme test reads the colour back from that component.
engine::SceneObject* Tab(const std::string& name) {
    auto* tab = engine::CreateObject(name);
    tab->AddComponent<ui::Sprite>();
    return tab;
}

} // namespace

TEST(HudButtons, MenuButtonsOpenTheLevelControllersMenus) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    ASSERT_TRUE(V::levelScript);
    struct Case {
        const char* method;
        SceneMenu menu;
    } cases[] = {
        {"OpenPauseMenu", SceneMenu::Pause},
        {"OpenSettingMenu", SceneMenu::Settings},
        {"OpenOtherLevelsMenu", SceneMenu::OtherLevels},
        {"OpenSelectionManualShiftingMode", SceneMenu::ManualShifting},
        {"Resume", SceneMenu::Driving},
        {"OpenFirstMenu", SceneMenu::First},
    };
    // The enum value serves both as the expected `V::MenuIndex` and as the index into
    // `root.menus`, so the order of that list must match SceneMenu. The cases run in one scene,
    // each opening its menu from the one before, which is how Resume is tested as a return from an
    // open menu.
    for (const Case& c : cases) {
        Press(c.method);
        game.eng->Step(1);
        EXPECT_EQ(V::MenuIndex, int(c.menu)) << c.method;
        EXPECT_TRUE(Root().menus[size_t(c.menu)]->activeSelf()) << c.method;
    }
    // Behind a menu the game stands still; back in the HUD it runs.
    Press("OpenPauseMenu");
    EXPECT_EQ(engine::Time::timeScale(), 0);
    Press("Resume");
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(HudButtons, PauseMenuOpensOnItsFirstTabAndMarksTheShownTab) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto& root = Root();
    const engine::Color on{1, 0.8f, 0, 1}, off{0.3f, 0.3f, 0.3f, 1};
    root.selectedPauseButton = on;
    root.NotSelectedPauseButton = off;
    // The scene's own tabs are replaced by three known ones. Parts and buttons are paired by
    // index, so both lists must be filled in the same order.
    root.pauseMenuParts.clear();
    root.pauseMenuButtons.clear();
    for (const char* name : {"Tab 0", "Tab 1", "Tab 2"}) {
        root.pauseMenuParts.push_back(Tab(name));
        root.pauseMenuButtons.push_back(engine::CreateObject(std::string(name) + " Button")->AddComponent<ui::Sprite>());
    }
    // Tab 2 is opened first and tab 1 after it, so the second round also proves that the tab shown
    // before is hidden and its button painted back to `off`.
    for (int shown : {2, 1}) {
        root.OpenPausePart(root.pauseMenuParts[size_t(shown)].get());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(root.pauseMenuParts[size_t(k)]->activeSelf(), k == shown) << shown;
            EXPECT_EQ(root.pauseMenuButtons[size_t(k)]->color, k == shown ? on : off) << shown;
        }
    }
    // Tab 1 is still open from the loop here, so finding tab 0 shown proves that opening the menu
    // resets the choice.
    root.OpenPauseMenu();
    EXPECT_EQ(V::MenuIndex, int(SceneMenu::Pause));
    EXPECT_TRUE(root.pauseMenuParts[0]->activeSelf());
    EXPECT_FALSE(root.pauseMenuParts[2]->activeSelf());
    EXPECT_EQ(root.pauseMenuButtons[0]->color, on);
}

TEST(HudButtons, HideUiShowsAgainFromAnyFadedAlpha) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto& root = Root();
    ASSERT_TRUE(root.panel);
    // Only full alpha fades, down to 0.05. The other starting values, 0.05, 0.5 and 0, go straight
    // to 1, so a panel caught halfway or fully transparent comes back with one press.
    struct Case {
        float before, after;
    } cases[] = {{1, 0.05f}, {0.05f, 1}, {0.5f, 1}, {0, 1}};
    for (const Case& c : cases) {
        root.panel->SetAlpha(c.before);
        Press("HideUI");
        EXPECT_FLOAT_EQ(root.panel->alpha(), c.after) << c.before;
    }
}

TEST(HudButtons, PostProcessingComponentLivesWhileOneEffectIsOn) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto& root = Root();
    ASSERT_TRUE(root.AmbientOcclusionTogggle && root.MotionEffectToggle && root.AntiAliasingToggle);
    // Looked up afresh on each call, because the component is added and removed as the toggles
    // change; a kept pointer could outlive it.
    auto effects = [] { return V::mainController->GetComponent<engine::PostProcessing>(); };

    // Without a profile the toggles change and store nothing.
    V::postProcessingProfile.reset();
    // The toggle is on when the handler runs, so the missing key comes from the missing profile
    // and not from an unchanged switch.
    root.AmbientOcclusionTogggle->Set(true, false);
    root.OnAmbientOcclusionChanged();
    EXPECT_FALSE(Prefs::HasKey("ambientOcclusion"));

    V::postProcessingProfile = std::make_shared<engine::PostProcessingProfile>("Level");
    // The rows build on each other. Occlusion on creates the component, blur joins it, occlusion
    // off leaves it because blur is still on, blur off removes it, and antialiasing on brings it
    // back. Reordering rows changes the expected `componentAfter`. The member pointers let one
    // loop pick the toggle and its handler.
    struct Step {
        engine::Ref<ui::Toggle> MenuLevelParent::*toggle;
        void (MenuLevelParent::*changed)();
        bool on;
        const char* key;
        bool componentAfter;
    } steps[] = {
        {&MenuLevelParent::AmbientOcclusionTogggle, &MenuLevelParent::OnAmbientOcclusionChanged, true,
         "ambientOcclusion", true},
        {&MenuLevelParent::MotionEffectToggle, &MenuLevelParent::OnMotionBlurChanged, true, "motionBlur", true},
        {&MenuLevelParent::AmbientOcclusionTogggle, &MenuLevelParent::OnAmbientOcclusionChanged, false,
         "ambientOcclusion", true},
        {&MenuLevelParent::MotionEffectToggle, &MenuLevelParent::OnMotionBlurChanged, false, "motionBlur", false},
        {&MenuLevelParent::AntiAliasingToggle, &MenuLevelParent::OnAntiAliasingChanged, true, "antialiasing", true},
    };
    for (const Step& s : steps) {
        (root.*s.toggle)->Set(s.on, false);
        (root.*s.changed)();
        // The frame runs before the lookup so that a removal made by the handler has taken effect
        // by then.
        game.eng->Step(1);
        // The default of -1 separates a key that was never written from a stored 0.
        EXPECT_EQ(Prefs::GetInt(s.key, -1), s.on ? 1 : 0) << s.key;
        EXPECT_EQ(effects() != nullptr, s.componentAfter) << s.key << " " << s.on;
    }
    ASSERT_TRUE(effects());
    // The component must hold the very profile in `V`, since the handlers' switches are read back
    // from that object in the next checks.
    EXPECT_EQ(effects()->profile, V::postProcessingProfile);
    EXPECT_TRUE(V::postProcessingProfile->antialiasing);
    EXPECT_FALSE(V::postProcessingProfile->motionBlur);

    // Battery saving halves the frame rate; the colour filter is only stored.
    root.SaveBatteryModeToggle->Set(true, false);
    root.OnBattarySaveModeChanged();
    EXPECT_EQ(engine::QualitySettings::targetFrameRate(), 30);
    EXPECT_EQ(Prefs::GetInt("SaveBatteryMode", -1), 1);
    root.SaveBatteryModeToggle->Set(false, false);
    root.OnBattarySaveModeChanged();
    EXPECT_EQ(engine::QualitySettings::targetFrameRate(), 60);
    EXPECT_EQ(Prefs::GetInt("SaveBatteryMode", -1), 0);
    root.filterEffectTogle->Set(true, false);
    root.OnColorFilterChanged();
    EXPECT_EQ(Prefs::GetInt("ColorEffect", -1), 1);
}

TEST(HudButtons, ColourThemesPaintTheButtonsAndTheirBackgrounds) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto& root = Root();
    root.dark = {0.1f, 0.1f, 0.1f, 1};
    root.bright = {0.9f, 0.9f, 1, 1};
    root.clear = {1, 1, 1, 0.3f};
    auto* buttonObject = Tab("Horn");
    auto* button = buttonObject->AddComponent<ui::Button>();
    // The button starts out with itself as tween target, so the check after the dark theme can see
    // that the target was cleared.
    button->tweenTarget = buttonObject;
    auto* background = Tab("Horn Back");
    auto* plate = engine::CreateObject("Plate");
    // The plate is a child of the background. The dark theme keeps this child visible and the
    // white theme hides it.
    plate->transform().SetParent(&background->transform());
    // Assigning one-element lists drops the scene's own buttons, so the themes act on the objects
    // created here.
    root.buttonColorChange = {buttonObject};
    root.buttonColorChange2 = {background};
    root.brightButtons = engine::CreateObject("Bright")->AddComponent<ui::Toggle>();
    auto colour = [](engine::SceneObject* o) { return o->GetComponent<ui::Sprite>()->color; };

    root.brightButtons->Set(true, false);
    root.OnBrightnessButtonPressed();  // on: the dark theme
    EXPECT_EQ(colour(buttonObject), root.dark);
    EXPECT_FALSE(button->tweenTarget) << "a press must not bring the old colour back";
    EXPECT_TRUE(plate->activeSelf());
    // In the dark theme the background does not take `root.dark`: it becomes white at 0.8 alpha,
    // while the button itself is painted dark.
    EXPECT_EQ(colour(background), engine::Color(1, 1, 1, 0.8f));

    root.brightButtons->Set(false, false);
    root.OnBrightnessButtonPressed();  // off: the white theme
    EXPECT_EQ(colour(buttonObject), root.bright);
    EXPECT_FALSE(plate->activeSelf());
    EXPECT_EQ(colour(background), root.bright);
    EXPECT_FALSE(root.brightButtons->value());

    // Called while the white theme is in place, so the background must still have `root.bright`
    // afterwards while the button changes to `root.clear`.
    root.SetButtonsClear();
    EXPECT_EQ(colour(buttonObject), root.clear);
    EXPECT_EQ(colour(background), root.bright) << "the clear theme leaves the backgrounds";
    EXPECT_FALSE(Prefs::HasKey("DarkButtons")) << "the theme choice is not stored";
}

TEST(HudButtons, GearboxMarksSpeedUnitArrowsAndSideToggles) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto& root = Root();
    ASSERT_EQ(root.ManualModeSprites.size(), 3u);
    // Hard shifting is mode 2: the third of the three marks is lit, 2 is stored, and the car's
    // drivetrain becomes able to stall.
    Press("SetHardManualShifting");
    for (int k = 0; k < 3; ++k) EXPECT_EQ(root.ManualModeSprites[size_t(k)]->activeSelf(), k == 2);
    EXPECT_EQ(Prefs::GetInt("ManualShiftingMode", -1), 2);
    ASSERT_TRUE(V::car);
    EXPECT_TRUE(V::car->GetComponent<Drivetrain>()->canStall);

    root.kph = engine::CreateObject("kph")->AddComponent<ui::Toggle>();
    root.mph = engine::CreateObject("mph")->AddComponent<ui::Toggle>();
    root.speedoLabel = engine::CreateObject("unit")->AddComponent<ui::Label>();
    // Miles come first and kilometres second, so both directions of the switch are covered. The
    // handler reads only the kph toggle set here; the mph toggle must follow as its opposite.
    for (bool kph : {false, true}) {
        root.kph->Set(kph, false);
        root.OnKphMphChanged();
        EXPECT_EQ(V::kph, kph);
        EXPECT_EQ(root.mph->value(), !kph);
        EXPECT_EQ(Prefs::GetInt("kph", -1), kph ? 1 : 0);
        EXPECT_EQ(root.speedoLabel->text(), kph ? "km/h" : "mph");
    }

    // Arrow steering shows the arrow buttons; a finger on one steers until it lifts.
    ASSERT_TRUE(root.LeftRight);
    EXPECT_FALSE(root.LeftRight->activeSelf());
    Press("SetSteeringArow");
    ASSERT_TRUE(root.LeftRight->activeInHierarchy());
    auto& input = engine::InputSystem::Get();
    // Left steers -1 and right +1. The touch is placed at the arrow's own screen position, and a
    // frame must run after both the touch and the release before `V::LeftRightInput` shows the
    // change.
    for (auto [side, steer] : {std::pair{"Left", -1.f}, std::pair{"Right", 1.f}}) {
        // The arrows are found by the child names "Left" and "Right", so the pair's first member
        // is also a scene name.
        auto* arrow = root.LeftRight->transform().Find(side)->gameObject().GetComponent<ui::Sprite>();
        input.TouchBegin(0, ui::UISystem::Get().ScreenPoint(*arrow));
        game.eng->Step(1);
        EXPECT_EQ(V::LeftRightInput, steer) << side;
        input.TouchEnd(0);
        game.eng->Step(1);
        EXPECT_EQ(V::LeftRightInput, 0) << side;
    }

    // A mixed set of road sides all take the opposite of the first one's state.
    root.roadSides = {engine::CreateObject("side 0"), engine::CreateObject("side 1"), engine::CreateObject("side 2")};
    // Side 0 is on and side 1 off. The first press sets the three sides to off and the second sets
    // them to on. Were each side flipped by itself, side 1 would come on at the first press and
    // the sides would stay mixed.
    root.roadSides[1]->SetActive(false);
    Press("HideRoadSIdes");
    for (auto& side : root.roadSides) EXPECT_FALSE(side->activeSelf());
    Press("HideRoadSIdes");
    for (auto& side : root.roadSides) EXPECT_TRUE(side->activeSelf());
}

TEST(HudButtons, DriftToggleReachesTheCarOnlyForItsDriver) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto& root = Root();
    root.driftMode = engine::CreateObject("Drift")->AddComponent<ui::Toggle>();
    ASSERT_TRUE(V::car);
    auto* datas = V::car->GetComponent<CarDatas>();
    ASSERT_TRUE(datas);
    // Set before the handler runs, because the handler reads it: the global drift flag changes for
    // a passenger too, while the car's own flag waits for a driver.
    V::isPassenger = true;
    root.driftMode->Set(true, false);
    root.EnableDriftMode();
    EXPECT_TRUE(V::driftMode);
    EXPECT_FALSE(datas->driftModeOn) << "a passenger does not change the driver's car";
    V::isPassenger = false;
    // The toggle has not moved since the first call; only the passenger flag differs, so this call
    // alone must carry the setting to the car.
    root.EnableDriftMode();
    EXPECT_TRUE(datas->driftModeOn);
}

// Leaving free drive keeps the car's fuel and odometer on every device; on a
// low-memory device the main menu follows 3 s after the loading screen.
TEST(HudButtons, LeavingFreeDriveStoresFuelAndOdometer) {
    // The fixture is built inside the loop, so each device case enters free drive anew.
    for (bool lowMemory : {false, true}) {
        GameFixture game(0.05f);
        ASSERT_NE(game.Enter(testgame::kFreeDrive), nullptr);
        game.eng->RunFor(3.f);
        ASSERT_TRUE(V::FirstCarMultiPlayer);
        auto* car = V::FirstCarMultiPlayer.get();
        auto* datas = car->GetComponent<CarDatas>();
        // Both preference keys end in the car's id, so each car keeps its own fuel and mileage.
        const std::string n = std::to_string(datas->CarId);
        car->GetComponent<Drivetrain>()->distanceTravelled = 123.5f;
        ASSERT_TRUE(datas->fuelTank);
        datas->fuelTank->setCurrentFuel(17);
        // Set after the scene has been entered, so it affects only the way out.
        V::LowRAM = lowMemory;
        Root().OpenMainMenu();
        // Read straight after OpenMainMenu with no frame in between: the values must be stored by
        // the call itself, before the scene can go away.
        EXPECT_FLOAT_EQ(Prefs::GetFloat("mileage" + n, -1), 123.5f) << lowMemory;
        EXPECT_FLOAT_EQ(Prefs::GetFloat("CurrentFuel" + n, -1), 17) << lowMemory;
        // The delayed change of scene is checked for the low-memory case alone.
        if (!lowMemory) continue;
        EXPECT_EQ(V::MenuIndex, int(SceneMenu::Loading));
        // 2.8 s is still short of the 3 s delay, so free drive must be active. Another 0.4 s makes
        // 3.2 s, past the delay, and the scene must have changed.
        game.eng->RunFor(2.8f);
        EXPECT_EQ(engine::SceneManager::activeSceneBuildIndex(), testgame::kFreeDrive);
        game.eng->RunFor(0.4f);
        EXPECT_NE(engine::SceneManager::activeSceneBuildIndex(), testgame::kFreeDrive);
    }
}

// The level HUD's throttle slider: shown with the driving HUD, held by a finger it
// gives full throttle; a menu hides it, with the brake and handbrake buttons, and
// lets go of the throttle.
TEST(HudButtons, ThrottleSliderShowsWithTheDrivingHudAndLetsGoForMenus) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    engine::SceneObject* slider = game.Find("UI Root/HUD/Pedals/Throttle");
    engine::SceneObject* brake = game.Find("UI Root/HUD/Pedals/Brake");
    engine::SceneObject* handbrake = game.Find("UI Root/HUD/Pedals/Handbrake");
    ASSERT_TRUE(slider && brake && handbrake);
    // Being active in the hierarchy also depends on the parents, so this holds whether the slider
    // itself or the HUD above it is hidden.
    EXPECT_FALSE(slider->activeInHierarchy()) << "hidden until the driving HUD shows";
    Press("Resume");
    game.eng->Step(1);
    ASSERT_TRUE(slider->activeInHierarchy());
    EXPECT_TRUE(brake->activeInHierarchy() && handbrake->activeInHierarchy());
    ASSERT_TRUE(V::throttleSliderControll);
    auto& input = engine::InputSystem::Get();
    // The finger goes down here and stays down until the last line of the test.
    input.TouchBegin(0, ui::UISystem::Get().ScreenPoint(*slider->GetComponent<ui::Sprite>()));
    game.eng->Step(2);
    EXPECT_FLOAT_EQ(V::throttleInput, 1);
    // The menu opens while the finger is still on the slider, so the throttle falling to 0 must
    // come from hiding the slider and not from a lifted finger.
    Press("OpenPauseMenu");
    game.eng->Step(1);
    EXPECT_FALSE(slider->activeInHierarchy());
    EXPECT_FALSE(brake->activeInHierarchy() || handbrake->activeInHierarchy()) << "no pedal over the menu";
    // The slider's own pressed flag is checked besides the input value; left set, it would
    // describe a press on a slider that is no longer shown.
    EXPECT_FALSE(V::throttleSliderControll->isThrottlePresed);
    EXPECT_FLOAT_EQ(V::throttleInput, 0);
    input.TouchEnd(0);
}

// The level's settings menu, tapped as a player taps it: the quality and steering
// toggles call the scene controller, the effect toggles store their switch.
TEST(HudButtons, LevelSettingsTogglesStoreTheirChoices) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    // Without a profile the effect toggles store nothing, so one has to be in place before Motion
    // Blur is tapped.
    V::postProcessingProfile = std::make_shared<engine::PostProcessingProfile>("Level");
    Press("OpenSettingMenu");
    game.eng->Step(1);
    auto& input = engine::InputSystem::Get();
    // Press and release each get a frame of their own, so the UI sees two separate events. The
    // widget is looked up by its path under the settings menu, which must be open for the touch to
    // land.
    auto tap = [&](const char* name) {
        auto* widget = game.Find(std::string("UI Root/Menus/Settings/") + name)->GetComponent<ui::Sprite>();
        input.TouchBegin(0, ui::UISystem::Get().ScreenPoint(*widget));
        game.eng->Step(1);
        input.TouchEnd(0);
        game.eng->Step(1);
    };
    // High quality is stored as 2, and tilt steering below as 1.
    tap("High Quality");
    EXPECT_EQ(Prefs::GetInt("quality", -1), 2);
    tap("Tilt");
    EXPECT_EQ(Prefs::GetInt("steering", -1), 1);
    tap("Motion Blur");
    EXPECT_EQ(Prefs::GetInt("motionBlur", -1), 1);
    EXPECT_TRUE(V::mainController->GetComponent<engine::PostProcessing>());
    tap("Battery Saving");
    EXPECT_EQ(Prefs::GetInt("SaveBatteryMode", -1), 1);
    // The second tap on the same toggle switches it back, so the stored value must go from 1 to 0
    // and the key must remain.
    tap("Motion Blur");
    EXPECT_EQ(Prefs::GetInt("motionBlur", -1), 0);
}

// With the tank empty in free drive the low-fuel check offers fuel on the action button.
TEST(HudButtons, EmptyTankOffersGetFuel) {
    GameFixture game(0.05f);
    ASSERT_NE(game.Enter(testgame::kFreeDrive), nullptr);
    game.eng->RunFor(3.f);
    ASSERT_TRUE(V::car && Root().ActionButton && Root().ActionButtonText);
    auto* datas = V::car->GetComponent<CarDatas>();
    ASSERT_TRUE(datas->fuelTank);
    // Hidden while there is fuel, so the later check shows that the empty tank brought the button
    // up.
    EXPECT_FALSE(Root().ActionButton->activeSelf());
    // The player's tank fills itself up again below half, so the check is made at once.
    datas->fuelTank->setCurrentFuel(0);
    // Called directly and with no frame after the tank is emptied; a step in between would give
    // the tank time to refill.
    Root().UpdateYelloIcon();
    EXPECT_TRUE(Root().ActionButton->activeSelf());
    EXPECT_EQ(Root().ActionButtonText->text(), "Get Fuel!");
}

// The free-drive dashboard while the throttle slider is held: the speed label counts
// up and the odometer and gauges are written.
TEST(HudButtons, DashboardFollowsTheCarDrivenByTheSlider) {
    GameFixture game(0.05f);
    ASSERT_NE(game.Enter(testgame::kFreeDrive), nullptr);
    game.eng->RunFor(3.f);
    auto& root = Root();
    ASSERT_TRUE(root.speedo && root.mileageLabel && root.dashFuel && V::throttleSliderControll);
    // Calls the slider's handler itself instead of sending a touch, so the test does not depend on
    // where the slider lies on the screen.
    V::throttleSliderControll->onThrottlePressed();
    game.eng->RunFor(3.f);
    // std::stoi throws on text without a leading number, so this line also needs the label to have
    // been written by now.
    EXPECT_GT(std::stoi(root.speedo->text()), 5) << root.speedo->text();
    // Six characters are four padded digits, a point and one decimal, as in "0012.3". The text
    // grows longer only from 10000 on.
    EXPECT_EQ(root.mileageLabel->text().size(), 6u) << root.mileageLabel->text();
    EXPECT_GT(root.dashFuel->value(), 0.4f);
    V::throttleSliderControll->onThrottleReleased();
}

// The world test toggles flip their object; focus, volume and consent take their widgets.
TEST(HudButtons, TestTogglesFocusVolumeAndConsent) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    auto& root = Root();
    // Each row pairs a button's method name with the field it flips. The name is also given to the
    // created object.
    struct Flip {
        const char* method;
        engine::Ref<engine::SceneObject> MenuLevelParent::*object;
    } flips[] = {{"AllRoads", &MenuLevelParent::roadAll},     {"treeLowM", &MenuLevelParent::treeLow},
                 {"PowerLine", &MenuLevelParent::powerLine},  {"treeHigh", &MenuLevelParent::treeDetailed},
                 {"terrain", &MenuLevelParent::ter},          {"OilFactory", &MenuLevelParent::oilFactory},
                 {"propss", &MenuLevelParent::props},         {"ENABLEDISABELHALO", &MenuLevelParent::haloParent},
                 {"ENABLEDISABLight", &MenuLevelParent::lightParent}};
    for (const Flip& f : flips) {
        // A created object starts active, so the first press must hide it and the second must show
        // it again.
        root.*f.object = engine::CreateObject(f.method);
        Press(f.method);
        EXPECT_FALSE((root.*f.object)->activeSelf()) << f.method;
        Press(f.method);
        EXPECT_TRUE((root.*f.object)->activeSelf()) << f.method;
    }
    Press("GasStationEnable");  // acts on nothing

    root.treeLowShader = "Legacy Shaders/Diffuse";
    root.treeHighShader = "Legacy Shaders/Bumped Specular";
    // The material starts with the low shader, so the first press must move it to the high one and
    // the second back.
    root.treeMat = std::make_shared<engine::Material>(engine::Shader::Find(root.treeLowShader), "Trees");
    Press("ChangeTreeShader");
    EXPECT_EQ(root.treeMat->shaderName(), root.treeHighShader);
    Press("ChangeTreeShader");
    EXPECT_EQ(root.treeMat->shaderName(), root.treeLowShader);

    ASSERT_TRUE(V::carCameras && V::car);
    root.focusToCar = engine::CreateObject("Focus")->AddComponent<ui::Toggle>();
    root.focusToCar->Set(true, false);
    Press("onFocusCarPressed");
    // The camera target must be the car's transform while focus is on, and empty after it is
    // switched off.
    EXPECT_EQ(V::carCameras->target.get(), &V::car->transform());
    root.focusToCar->Set(false, false);
    Press("onFocusCarPressed");
    EXPECT_FALSE(V::carCameras->target);

    root.volumeSlider = engine::CreateObject("Volume")->AddComponent<ui::ProgressBar>();
    // 0.25 is exact in binary, and it must arrive both in the running volume and in the stored
    // one.
    root.volumeSlider->Set(0.25f, false);
    Press("onVolumeChanged");
    EXPECT_FLOAT_EQ(V::volume, 0.25f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume", -1), 0.25f);

    root.adConsent = engine::CreateObject("Consent")->AddComponent<ui::Toggle>();
    // Consent is given first and then withdrawn. A refusal is written as 0, which the -1 default
    // tells apart from no answer stored.
    for (bool on : {true, false}) {
        root.adConsent->Set(on, false);
        Press("ChangeAdConset");
        EXPECT_EQ(Prefs::GetInt("Consent", -1), on ? 1 : 0);
    }
}
