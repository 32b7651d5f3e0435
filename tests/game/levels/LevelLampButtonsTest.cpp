// A level HUD's lamp and horn buttons, touched on the screen as a player would.
#include <gtest/gtest.h>

#include "../core/LampButtonsCheck.h"
#include "LevelDriver.h"
#include "engine/core/DeviceProfile.h"

using leveltest::LevelDriver;

TEST(LevelLampButtons, TouchesSwitchTheCarsLampsAndHorn) {
    LevelDriver d;
    d.eng->device().screenWidth = 1280;
    d.eng->device().screenHeight = 720;
    ASSERT_TRUE(d.Enter(0));
    ASSERT_TRUE(d.PressStart());
    d.eng->Step(5);
    testgame::LampButtonsCheck(*d.eng, "UI Root/Menus/Driving/Indicators/").Run();

    // They go with the driving menu, clear of the other menus' buttons.
    ASSERT_TRUE(d.Press("Driving/Pause"));
    d.eng->Step(1);
    auto* lamps = engine::SceneManager::GetActiveScene().Find("UI Root/Menus/Driving/Indicators");
    ASSERT_NE(lamps, nullptr);
    EXPECT_FALSE(lamps->activeInHierarchy());
}
