#pragma once
// Touches a driving HUD's lamp and horn buttons on the screen as a player would,
// each touch checked to land on its own button, and checks what each does to the
// current car's lamps and to the headlight button's picture. The car starts with
// its lamps off; the engine's screen is set before the scene is loaded.
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widget.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/LightController.h"

namespace testgame {

class LampButtonsCheck {
public:
    // `panel`: the path of the object holding the buttons, ending in "/".
    LampButtonsCheck(engine::Engine& eng, std::string panel) : eng_(eng), panel_(std::move(panel)) {}

    void Run() {
        ASSERT_TRUE(V::car);
        auto* lamps = V::car->GetComponent<LightController>();
        ASSERT_NE(lamps, nullptr);
        ASSERT_EQ(lamps->iState, 0);
        ASSERT_EQ(lamps->HState, 0);
        engine::SceneObject* lights = Find("Lights");
        ASSERT_NE(lights, nullptr);
        auto* icon = lights->GetComponent<ui::Sprite>();
        ASSERT_NE(icon, nullptr);
        // The name of the picture the headlight button shows.
        auto shown = [icon] {
            auto picture = icon->picture();
            return picture ? picture->name() : std::string("none");
        };

        struct Step {
            const char* button;
            int iState, HState;
            bool lit;              // near or far lights on
            const char* lampIcon;  // the headlight button's picture after the touch
        } steps[] = {
            {"Lights", 0, 1, true, "HeadLampNear"},
            {"Lights", 0, 2, true, "HeadLampFar"},
            {"Left Indicator", 1, 2, true, "HeadLampFar"},
            {"Right Indicator", 2, 2, true, "HeadLampFar"},
            {"Hazard", 3, 2, true, "HeadLampFar"},
            {"Left Indicator", 1, 2, true, "HeadLampFar"},
            {"Left Indicator", 0, 2, true, "HeadLampFar"},
            {"Lights", 0, 0, false, "HeadLampOff"},
            {"Lights", 0, 1, true, "HeadLampNear"},
        };
        auto& input = engine::InputSystem::Get();
        for (const auto& s : steps) {
            SCOPED_TRACE(s.button);
            input.Tap(PointOf(s.button), 0);
            eng_.Step(2);
            EXPECT_EQ(lamps->iState, s.iState);
            EXPECT_EQ(lamps->HState, s.HState);
            EXPECT_EQ(lamps->lightState, s.lit);
            EXPECT_EQ(shown(), s.lampIcon);
        }

        // The horn flashes the far lights while held and gives the near lights back.
        input.TouchBegin(1, PointOf("Horn"));
        eng_.Step(2);
        EXPECT_EQ(lamps->HState, 3) << "horn and flash while held";
        EXPECT_EQ(shown(), "HeadLampFar");
        input.TouchEnd(1);
        eng_.Step(2);
        EXPECT_EQ(lamps->HState, 1);
        EXPECT_EQ(shown(), "HeadLampNear");

        // The siren's button shows only in a police car.
        auto* datas = V::car->GetComponent<CarDatas>();
        ASSERT_NE(datas, nullptr);
        ASSERT_NE(Find("Siren"), nullptr);
        EXPECT_EQ(Find("Siren")->activeInHierarchy(), datas->PoliceCar);
    }

private:
    engine::SceneObject* Find(const std::string& name) {
        return engine::SceneManager::GetActiveScene().Find(panel_ + name);
    }
    // The screen point of a button, after checking that a touch there reaches it.
    engine::Vec2 PointOf(const std::string& name) {
        engine::SceneObject* o = Find(name);
        EXPECT_TRUE(o && o->activeInHierarchy()) << name << " is shown";
        auto* w = o ? o->GetComponent<ui::Widget>() : nullptr;
        if (!w) return {-1, -1};
        const engine::Vec2 p = ui::UISystem::Get().ScreenPoint(*w);
        EXPECT_EQ(ui::UISystem::Get().HitTest(p), w) << "a touch on " << name << " lands on it";
        return p;
    }

    engine::Engine& eng_;
    std::string panel_;
};

} // namespace testgame
