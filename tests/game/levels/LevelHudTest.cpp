// What a level's driving HUD shows on a 1280 x 720 screen: the touch controls and
// the gear selector (its knob along the whole gate) each on a place of their own and
// off the car in the middle of the screen, the knob answering a finger, and the
// level's title written once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/ScreenRect.h"
#include "LevelDriver.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Transform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "engine/ui/Widget.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/QuickCarSettings.h"

using leveltest::LevelDriver;
using testgame::RectOf;
using testgame::ScreenRect;

namespace {

constexpr float kWidth = 1280, kHeight = 720;

struct LevelHud : LevelDriver {
    explicit LevelHud(int id) {
        eng->device().screenWidth = int(kWidth);
        eng->device().screenHeight = int(kHeight);
        EXPECT_TRUE(Enter(id));
    }
    engine::SceneObject* Find(const std::string& path) { return engine::SceneManager::GetActiveScene().Find(path); }
    ui::Widget* Shown(const std::string& path) {
        engine::SceneObject* o = Find(path);
        EXPECT_TRUE(o && o->activeInHierarchy()) << path << " is shown";
        return o ? o->GetComponent<ui::Widget>() : nullptr;
    }
    // The labels on the screen that read `text`, by object name.
    std::vector<std::string> LabelsReading(const std::string& text) {
        std::vector<std::string> names;
        for (auto* label : Find("UI Root")->GetComponentsInChildren<ui::Label>())
            if (label->gameObject().activeInHierarchy() && label->text() == text) names.push_back(label->gameObject().name());
        return names;
    }
};

} // namespace

TEST(LevelHud, TouchControlsAndTheGearSelectorStandClearOfEachOtherAndOfTheCar) {
    for (int id : {6, 23, 34}) {
        SCOPED_TRACE("level " + std::to_string(id));
        LevelHud game(id);
        ASSERT_TRUE(game.PressStart());
        game.eng->Step(5);

        std::vector<ScreenRect> rects;
        for (const char* name : {"Throttle", "Brake", "Handbrake"})
            if (auto* w = game.Shown(std::string("UI Root/HUD/Pedals/") + name)) rects.push_back(RectOf(*w, name));
        for (const char* name : {"Left Indicator", "Right Indicator", "Hazard", "Lights", "Horn", "Siren"})
            if (auto* o = game.Find(std::string("UI Root/Menus/Driving/Indicators/") + name))
                rects.push_back(RectOf(*o->GetComponent<ui::Widget>(), name));
        for (const char* name : {"Pause", "Camera", "Hide Interface"})
            if (auto* w = game.Shown(std::string("UI Root/Menus/Driving/") + name)) rects.push_back(RectOf(*w, name));
        ASSERT_EQ(rects.size(), 12u);
        // The follow camera keeps the car in the middle of the screen.
        rects.push_back({"the car", 0.35f * kWidth, 0.3f * kHeight, 0.65f * kWidth, 0.7f * kHeight});

        // The gate's artwork, and the knob at the ends of its drag paths and at each rest position.
        for (const char* name : {"Gate", "Manual Gate", "Passage"})
            if (auto* w = game.Shown(std::string("UI Root/HUD/Selector/") + name))
                rects.push_back(RectOf(*w, std::string("selector: ") + name));
        auto* knob = game.Shown("UI Root/HUD/Selector/Knob");
        auto* panel = V::quickCarSettings.get();
        ASSERT_TRUE(knob && panel);
        engine::Transform& t = knob->transform();
        const engine::Vec3 rest = t.localPosition();
        for (engine::Vec3 p : {engine::Vec3(0, 0, 0), engine::Vec3(0, panel->N_y, 0), engine::Vec3(0, panel->D_y, 0),
                               engine::Vec3(-130, panel->D_y, 0), engine::Vec3(-130, -57, 0),
                               engine::Vec3(-130, -399, 0), engine::Vec3(10, -300, 0)}) {
            t.SetLocalPosition(p);
            rects.push_back(RectOf(*knob, "selector: knob at x " + std::to_string(int(p.x)) + ", y " +
                                              std::to_string(int(p.y))));
        }
        t.SetLocalPosition(rest);

        // At half size the knob still takes a finger and follows it from D left into M.
        ASSERT_EQ(panel->CurrentValue, QuickCarSettings::D);
        ASSERT_TRUE(testgame::DragWidget(*game.eng, *knob, 3, engine::Vec2(-25, 0)));
        EXPECT_EQ(panel->CurrentValue, QuickCarSettings::M);

        auto ofSelector = [](const ScreenRect& r) { return r.name.rfind("selector", 0) == 0; };
        for (const auto& r : rects) {
            EXPECT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= kWidth && r.y1 <= kHeight) << r.name << " lies on the screen";
            for (const auto& o : rects)
                if (&o < &r && !(ofSelector(o) && ofSelector(r))) {
                    EXPECT_FALSE(r.Overlaps(o)) << r.name << " overlaps " << o.name;
                }
        }
    }
}

// The first menu shows the level's title; once driving, the top label carries it
// and no second line repeats it.
TEST(LevelHud, TheTitleShowsOnTheFirstMenuAndOnceWhileDriving) {
    LevelHud game(6);
    ASSERT_TRUE(V::menuLelveParent && V::menuLelveParent->TitleLabel && V::menuLelveParent->LabelTop);
    const std::string title = game.list[6].Title;
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(game.LabelsReading(title), std::vector<std::string>{"Title"}) << "on the first menu";

    ASSERT_TRUE(game.PressStart());
    game.eng->Step(5);
    EXPECT_EQ(game.LabelsReading(title), std::vector<std::string>{"Label"}) << "while driving: the top label";
    EXPECT_EQ(&V::menuLelveParent->LabelTop->gameObject(), game.Find("UI Root/HUD/Top/Label"));
}
