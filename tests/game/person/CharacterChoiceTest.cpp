// The driver choice of the main menu: locked skins, the confirm text, storing the choice.
#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/person/CharacterChoice.h"
#include "game/person/DriverController.h"
#include "support/TestEngine.h"

namespace {
// Clears the choice and the bought flags of all 17 skins. It runs before each case and at the end
// of each test, so that no stored value reaches the next one.
void ClearPersonPrefs() {
    engine::Prefs::DeleteKey("SelectedPerson");
    for (int n = 0; n < 17; ++n) engine::Prefs::DeleteKey("PersonBought" + std::to_string(n));
}
}  // namespace

TEST(CharacterChoice, WithoutAUsableStoredChoiceOpensOnSkinTwoToFiveAndStoresNothing) {
    testsupport::TestEngine eng;
    // Here -1 means that no key is written at all. 17 is the first number past the last skin, 16;
    // the others lie further outside the range.
    for (int stored : {-1, 17, -5, 40}) {
        SCOPED_TRACE(stored);
        ClearPersonPrefs();
        if (stored != -1) engine::Prefs::SetInt("SelectedPerson", stored);
        CharacterChoice menu;
        menu.Open();
        EXPECT_GE(menu.SelectingPersonId, 2);
        EXPECT_LE(menu.SelectingPersonId, 5);
        EXPECT_FALSE(menu.markerShown);
        EXPECT_TRUE(menu.selectingPersonNow);
        // The fallback of -1 lets one comparison cover both situations: a missing key must still
        // be missing, and an unusable number such as 40 must still be there unchanged.
        EXPECT_EQ(engine::Prefs::GetInt("SelectedPerson", -1), stored) << "opening stores nothing";
    }
    ClearPersonPrefs();
}

TEST(CharacterChoice, OnlyAvailableSkinsAreStoredAndTheCarReloadsWithThem) {
    // Only skins 6, 7 and 8 depend on the bought flag. 5 and 9 sit on either side of that range, 0
    // and 16 are the ends of the row, and 6 and 8 appear both with and without the flag.
    struct Case {
        int skin;
        bool bought;  // "PersonBought" + skin = 1 beforehand
        bool taken;
        const char* label;
    } cases[] = {
        {0, false, true, "Select"},   {5, false, true, "Select"},  {6, false, false, "Locked"},
        {7, false, false, "Locked"},  {8, false, false, "Locked"}, {8, true, true, "Select"},
        {6, true, true, "Select"},    {9, false, true, "Select"},  {16, false, true, "Select"},
    };
    testsupport::TestEngine eng;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.skin);
        ClearPersonPrefs();
        // None of the cases picks skin 2, so a refused confirm can be told from a stored one: skin
        // 6 without the flag leaves 2, and with it leaves 6.
        engine::Prefs::SetInt("SelectedPerson", 2);
        if (c.bought) engine::Prefs::SetInt("PersonBought" + std::to_string(c.skin), 1);
        CharacterChoice menu;
        int reloads = 0, seatedSkin = -1;
        // The callback reads the chosen skin at the moment of the reload. It sees the new number
        // only if Confirm stores the choice before it calls reloadCar; in the other order the old
        // driver, 2, would be seated again.
        menu.reloadCar = [&] {
            ++reloads;
            seatedSkin = DriverController::ChosenSkin();
        };
        menu.Open();
        EXPECT_EQ(menu.SelectingPersonId, 2) << "the screen opens on the stored choice";
        EXPECT_TRUE(menu.markerShown);
        menu.ChangeSelectedPerson(c.skin);
        EXPECT_EQ(menu.buyPersonLabel, c.label);
        EXPECT_EQ(menu.Confirm(), c.taken);
        EXPECT_EQ(engine::Prefs::GetInt("SelectedPerson", -1), c.taken ? c.skin : 2);
        EXPECT_EQ(reloads, c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_EQ(seatedSkin, c.skin) << "the reloaded car seats the new choice";
        }
    }
    ClearPersonPrefs();
}

TEST(CharacterChoice, LeavingReloadsWithoutStoringAndBadNumbersAreIgnored) {
    testsupport::TestEngine eng;
    ClearPersonPrefs();
    engine::Prefs::SetInt("SelectedPerson", 4);
    CharacterChoice menu;
    int reloads = 0;
    menu.reloadCar = [&] { ++reloads; };
    menu.Open();
    // 10 is a valid highlight, so the two bad numbers after it must leave 10 in place instead of
    // clearing the selection or clamping it to 16 or 0.
    menu.ChangeSelectedPerson(10);
    menu.ChangeSelectedPerson(17);
    menu.ChangeSelectedPerson(-1);
    EXPECT_EQ(menu.SelectingPersonId, 10);
    EXPECT_FALSE(CharacterChoice::IsAvailable(17));
    EXPECT_FALSE(CharacterChoice::IsAvailable(-1));
    menu.ClosePersons();
    // Leaving reloads the car once even though nothing was stored, and the stored 4 outlives the
    // highlight of 10.
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(menu.selectingPersonNow);
    EXPECT_EQ(engine::Prefs::GetInt("SelectedPerson", -1), 4);
    ClearPersonPrefs();
}
