// What the free-drive driving HUD shows, on a 1280 x 720 screen: every touch
// control stands on a place of its own (the gear knob along its whole gate too),
// the players-list header only with its menu, the pedals only while driving, and
// the gear knob and the keep-lane button answer touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../core/ScreenRect.h"
#include "WorldFixture.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/LevelScript.h"
#include "game/levels/SceneMenu.h"
#include "game/online/PlayersListControl.h"

using testgame::RectOf;
using testgame::ScreenRect;
using worldtest::FreeDrive;

namespace {

constexpr const char* kPedals = "UI Root/Pedals/";
constexpr const char* kLamps = "UI Root/Menus/Driving/Indicators/";
constexpr const char* kKnob = "UI Root/Quick Settings/Selector/Knob";

struct DrivingHud : FreeDrive {
    DrivingHud() : FreeDrive(0) {
        eng->device().screenWidth = 1280;
        eng->device().screenHeight = 720;
        EXPECT_NE(Start(), nullptr);
        for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) eng->Step(1);
        EXPECT_EQ(V::MenuIndex, int(SceneMenu::Driving));
        eng->Step(2);
    }
    ui::Widget* Shown(const std::string& path) {
        engine::SceneObject* o = Find(path);
        EXPECT_TRUE(o && o->activeInHierarchy()) << path << " is shown";
        return o ? o->GetComponent<ui::Widget>() : nullptr;
    }
    bool IsShown(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
};

} // namespace

TEST(FreeDriveHud, TouchControlsAndTheKnobsWholeGateStandClearOfEachOther) {
    DrivingHud game;
    std::vector<ScreenRect> rects;
    for (const char* name : {"Throttle", "Brake", "Handbrake"})
        if (auto* w = game.Shown(std::string(kPedals) + name)) rects.push_back(RectOf(*w, name));
    for (const char* name : {"Left Indicator", "Right Indicator", "Hazard", "Lights", "Horn", "Keep Lane"})
        if (auto* w = game.Shown(std::string(kLamps) + name)) rects.push_back(RectOf(*w, name));
    // The siren's and the action button's places, though they show only at times.
    for (const char* path : {"UI Root/Menus/Driving/Indicators/Siren", "UI Root/Action Button"})
        if (auto* o = game.Find(path)) rects.push_back(RectOf(*o->GetComponent<ui::Widget>(), path));
    ASSERT_GE(rects.size(), 11u);

    // The knob at the ends of its drag path and at each rest position of the gate.
    auto* knob = game.Shown(kKnob);
    ASSERT_NE(knob, nullptr);
    auto* panel = V::quickCarSettings.get();
    ASSERT_NE(panel, nullptr);
    engine::Transform& t = knob->transform();
    const engine::Vec3 rest = t.localPosition();
    for (engine::Vec3 p : {engine::Vec3(0, 300, 0), engine::Vec3(0, panel->P_y, 0), engine::Vec3(0, panel->R_y, 0),
                           engine::Vec3(0, panel->N_y, 0), engine::Vec3(0, panel->D_y, 0),
                           engine::Vec3(-130, panel->D_y, 0), engine::Vec3(10, -300, 0)}) {
        t.SetLocalPosition(p);
        rects.push_back(RectOf(*knob, "gear knob at y " + std::to_string(int(p.y)) + ", x " + std::to_string(int(p.x))));
    }
    t.SetLocalPosition(rest);

    auto isKnob = [](const ScreenRect& r) { return r.name.rfind("gear knob", 0) == 0; };
    for (const auto& r : rects) {
        EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= 1280 && r.y1 <= 720) << r.name << " lies on the screen";
        for (const auto& o : rects)
            if (&o < &r && !(isKnob(o) && isKnob(r))) {
                EXPECT_FALSE(r.Overlaps(o)) << r.name << " overlaps " << o.name;
            }
    }
}

TEST(FreeDriveHud, PlayersHeaderPedalsAndKnobShowOnlyWhereTheyBelong) {
    DrivingHud game;
    // The players-list header belongs to the players-list menu, not to single-player driving.
    ASSERT_TRUE(V::playerListControl && V::playerListControl->MainLabel);
    EXPECT_FALSE(V::playerListControl->MainLabel->gameObject().activeInHierarchy());

    auto pedalsShown = [&] {
        return game.IsShown(std::string(kPedals) + "Throttle") && game.IsShown(std::string(kPedals) + "Brake") &&
               game.IsShown(std::string(kPedals) + "Handbrake");
    };
    auto pedalsHidden = [&] {
        return !game.IsShown(std::string(kPedals) + "Throttle") && !game.IsShown(std::string(kPedals) + "Brake") &&
               !game.IsShown(std::string(kPedals) + "Handbrake");
    };
    EXPECT_TRUE(pedalsShown());
    V::levelScript->OpenPauseMenu();
    game.eng->Step(1);
    EXPECT_TRUE(pedalsHidden()) << "behind a menu";
    V::levelScript->Resume();
    game.eng->Step(1);
    EXPECT_TRUE(pedalsShown()) << "back to driving";
    EXPECT_TRUE(game.IsShown(kKnob));

    V::quickCarSettings->DoorButton();
    game.eng->Step(2);
    ASSERT_TRUE(V::OutOfCar);
    EXPECT_TRUE(pedalsHidden()) << "on foot";
    EXPECT_FALSE(game.IsShown(kKnob)) << "on foot";
}

TEST(FreeDriveHud, TheKnobDraggedToMShowsPlusAndMinusAndTheKeepLaneButtonAnswers) {
    DrivingHud game;
    auto* panel = V::quickCarSettings.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->CurrentValue, QuickCarSettings::D);
    EXPECT_FALSE(game.IsShown("UI Root/Quick Settings/Selector/Up Down"));

    // A finger takes the knob in D and pulls it left into M.
    auto* knob = game.Shown(kKnob);
    ASSERT_NE(knob, nullptr);
    ASSERT_TRUE(testgame::DragWidget(*game.eng, *knob, 3, engine::Vec2(-25, 0)));
    EXPECT_EQ(panel->CurrentValue, QuickCarSettings::M);
    EXPECT_TRUE(game.IsShown("UI Root/Quick Settings/Selector/Up Down"));
    auto& ui = ui::UISystem::Get();
    auto& input = engine::InputSystem::Get();

    // In M the + button shifts up a gear and the - button down again.
    auto* gearbox = V::car->GetComponent<Drivetrain>();
    ASSERT_NE(gearbox, nullptr);
    const int first = gearbox->gear;
    int touch = 5;
    for (const auto& [button, expected] : {std::pair<const char*, int>{"Up", first + 1}, {"Down", first}}) {
        auto* w = game.Shown(std::string("UI Root/Quick Settings/Selector/Up Down/") + button);
        ASSERT_NE(w, nullptr);
        input.Tap(ui.ScreenPoint(*w), touch++);
        game.eng->RunFor(1.f);
        EXPECT_EQ(gearbox->gear, expected) << "after " << button;
    }

    // The keep-lane button is the one the panel colours; a tap switches the assistance.
    auto* keep = game.Shown(std::string(kLamps) + "Keep Lane");
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(V::menuLelveParent->KeepRowButton.get(), keep);
    ASSERT_FALSE(V::KeepRow);
    input.Tap(ui.ScreenPoint(*keep), 4);
    game.eng->Step(2);
    const auto* message = V::mainController->MessageLabel.get();
    const bool refused = message->gameObject().activeSelf() &&
                         message->text().find("Keep Lane Assistant Unavailable") != std::string::npos;
    EXPECT_TRUE(V::KeepRow || refused) << "the tap reached the keep-lane switch";
    if (V::KeepRow) {
        EXPECT_EQ(keep->color, engine::Color(0, 1, 0, 1));
    }
}
