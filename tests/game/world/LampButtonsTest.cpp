// The free-drive HUD's lamp and horn buttons, touched on the screen as a player would.
#include <gtest/gtest.h>

#include "../core/LampButtonsCheck.h"
#include "WorldFixture.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/SceneMenu.h"

using worldtest::FreeDrive;

TEST(LampButtons, FreeDriveTouchesSwitchTheCarsLampsAndHornAndGoOnFoot) {
    FreeDrive game(0);
    game.eng->device().screenWidth = 1280;
    game.eng->device().screenHeight = 720;
    ASSERT_NE(game.Start(), nullptr);
    for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) game.eng->Step(1);
    ASSERT_EQ(V::MenuIndex, int(SceneMenu::Driving));
    testgame::LampButtonsCheck(*game.eng, "UI Root/Menus/Driving/Indicators/").Run();

    // On foot the buttons go, clear of the walking sticks.
    V::quickCarSettings->DoorButton();
    game.eng->Step(2);
    ASSERT_TRUE(V::OutOfCar);
    EXPECT_FALSE(game.Find("UI Root/Menus/Driving/Indicators")->activeInHierarchy());
}
