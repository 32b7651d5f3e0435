// The garage part of the main menu: loaded once, set up with the car in its place,
// shown again without a second load; and the police window's control.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Scenes.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"

using engine::Prefs;
using testgame::GameFixture;

namespace {

// Enters the main menu through the fixture, then hangs freshly created objects on the menu control
// and main controller, so the tests can follow which of them get shown, hidden or moved. The
// constructor returns early when the scene, controller or menu is not there, so a test must assert
// `menu` before it uses the rest. The garage set starts hidden and the desert set shown, the
// reverse of what showing the garage must leave behind.
struct Menu {
    GameFixture game;
    MenuControl* menu = nullptr;
    MainController* mc = nullptr;
    Menu() {
        if (!game.Enter(testgame::kMainMenu)) return;
        mc = V::mainController.get();
        menu = mc ? mc->GetComponent<MenuControl>() : nullptr;
        if (!menu || !mc) return;
        menu->carPosInGarage = engine::CreateObject("car place");
        menu->carPosInGarage->transform().SetPosition({30, 0.5f, -12});
        menu->ambientColor = {0.3f, 0.2f, 0.1f, 1};
        mc->GarageScene = engine::CreateObject("garage set");
        mc->GarageScene->SetActive(false);
        mc->mainMenuDesertScene = engine::CreateObject("desert set");
    }
};

} // namespace

TEST(Garage, LoadsOnceAndPutsTheCarInItsPlace) {
    Menu m;
    ASSERT_TRUE(m.menu && V::car);
    // Created before the first call, so its lines cover both the loading and the later showing;
    // the loop at the end searches them.
    testgame::StepRecorder log;
    m.menu->ShowOnlyGarage();
    m.menu->ShowOnlyGarage();  // while it loads: no second load
    m.game.eng->Step(10);
    ASSERT_TRUE(m.menu->garage);
    // Kept to compare identity later: the same pointer after the second showing means the garage
    // object was reused.
    engine::SceneObject* root = m.menu->garage.get();
    EXPECT_TRUE(m.mc->GarageScene->activeSelf());
    EXPECT_FALSE(m.mc->mainMenuDesertScene->activeSelf());
    const engine::Vec3 p = V::car->transform().position();
    EXPECT_NEAR(p.x, 30, 0.1f);  // settling on its wheels moves it a little
    EXPECT_NEAR(p.z, -12, 0.1f);
    // Brings the heading into 0 to 360 before comparing: a heading of -83 reads as 277, and so
    // does 277 itself.
    EXPECT_NEAR(std::fmod(V::car->transform().eulerAngles().y + 360.f, 360.f), 360 - 83, 1.f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::ambientLight().r, 0.3f);
    EXPECT_TRUE(engine::RenderSettings::fog());

    // Hidden, the car driven away, shown again: set up at once, no new load.
    m.mc->GarageScene->SetActive(false);
    // Moved to x = 0 so that finding it near 30 again proves the second call placed it.
    V::car->transform().SetPosition({0, 0.5f, 0});
    m.menu->ShowOnlyGarage();
    m.game.eng->Step(5);
    EXPECT_EQ(m.menu->garage.get(), root);
    EXPECT_NEAR(V::car->transform().position().x, 30, 0.1f);
    for (const auto& line : log.lines) EXPECT_EQ(line.find("loaded a second time"), std::string::npos) << line;
}

TEST(Garage, PoliceControlShownOnlyForABoughtPoliceVersion) {
    Menu m;
    ASSERT_TRUE(m.menu && V::menuLelveParent);
    auto* control = engine::CreateObject("police control");
    V::menuLelveParent->enableDisablePoliceCar = control;
    m.menu->makePoliceWindow = engine::CreateObject("police window");
    m.menu->FreeDriveMainParts = engine::CreateObject("free drive parts");
    // Only a stored 1 counts as bought; 2 hides the control just as 0 does. The key ends in the
    // current car's id, so the purchase belongs to one car. The control's state is read after the
    // window has been both shown and hidden.
    struct { int bought; bool shown; } cases[] = {{1, true}, {0, false}, {2, false}};
    for (auto c : cases) {
        Prefs::SetInt("CarPoliceBought" + std::to_string(V::carId), c.bought);
        m.menu->ShowMakePoliceWindow();
        EXPECT_TRUE(m.menu->makePoliceWindow->activeSelf());
        EXPECT_FALSE(m.menu->FreeDriveMainParts->activeSelf());
        m.menu->HideMakePoliceWindow();
        EXPECT_FALSE(m.menu->makePoliceWindow->activeSelf());
        EXPECT_TRUE(m.menu->FreeDriveMainParts->activeSelf());
        EXPECT_EQ(control->activeSelf(), c.shown) << c.bought;
    }
}
