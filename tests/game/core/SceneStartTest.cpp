// Scene start of the main menu, a level scene and free drive: the order of the
// steps, the flags and settings they leave, the car-number migration, the level
// list and the first main-menu screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/ResourceStore.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Toggle.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/levels/AllLevelOrder.h"
#include "game/levels/LevelScript.h"
#include "game/online/OnlineConnection.h"
#include "game/person/CarOutInControl.h"
#include "game/person/PersonCameraControll.h"
#include "game/services/AdsControl.h"
#include "game/services/AnaliticsWhere.h"
#include "game/services/RemoteTuningVariables.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/LevelSceneControl.h"
#include "game/world/SceneControl.h"

using engine::Prefs;
using testgame::GameFixture;
using testgame::StepRecorder;

namespace {

// Looks the system up through the current engine at each call, so no reference is held across
// fixtures or an engine restart.
OnlineConnection& Online() { return engine::Engine::Current().system<OnlineConnection>(); }

// Objects that outlive scene loads, as the online cars and the map icons do.
engine::SceneObject* Persistent(const std::string& name) {
    // Marking the object to outlive scene loads means the load itself cannot remove it. When a
    // test later finds it being destroyed, the scene start's own cleanup did it.
    auto* o = engine::CreateObject(name);
    engine::SceneManager::DontDestroyOnLoad(o);
    return o;
}

} // namespace

// The final state cannot show the order of the steps, so the checks run while the scene starts:
// the recorder calls back on a log line, and the callback tests what must already hold, or must
// not hold yet, at that point. The values set first are chosen to differ from what the start
// should leave, so a skipped step shows up.
TEST(SceneStart, MainMenuRunsItsStepsInOrder) {
    GameFixture game;
    Prefs::SetFloat("money", 777);
    Prefs::SetInt("quality", 1);
    Prefs::SetInt("steering", 2);
    Prefs::SetFloat("SWsensitivity", 0.3f);
    Prefs::SetFloat("ButtonTransparency", 0.4f);
    // 50 is a retired car number that must become 118, and the 200 on the next line lies past the
    // end of the shop order and must be clamped to 94.
    Prefs::SetInt("LastCarId", 50);
    Prefs::SetInt("lastBoughtId", 200);
    Prefs::SetInt("CarDamage", 0);
    V::isLevelScene = V::isFreeDriveMode = true;
    V::isMultiFree = true;
    V::OutOfCar = true;
    // Differs from the stored quality of 1, so the callback can tell whether the settings have
    // been read yet: 0 when the restore begins, 1 when the level is applied.
    V::quality = 0;
    V::CurrentCamIndex = 4;
    V::roomPassword = 7;
    // A stopped clock, as a paused scene would leave it. The start has to set it back to 1 before
    // the restore, or the timed calls of the menu would not advance with game time.
    engine::Time::SetTimeScale(0);
    Online().SetConnected(true);
    auto* onlineCar = Persistent("online car");
    auto* icon = Persistent("map icon");
    // Both lists point at objects that survive the load, so their removal can be timed against the
    // level list below.
    V::carsOnlineNow = {onlineCar};
    V::allIconOnMap = {&icon->transform()};

    // Declared before the recorder because the callback holds it by reference. Failures are
    // gathered here during the load and reported after it.
    std::vector<std::string> failures;
    bool qualitySeen = false;
    auto check = [&](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    };
    // Each branch is picked by a piece of the log line, and the first match wins. A branch whose
    // line never comes would check nothing, but the ordered list after the load names a line for
    // each branch, so a missing one still fails the test.
    StepRecorder steps([&](const std::string& line) {
        if (line.find("car-exit, person-camera") != std::string::npos) {
            check(!V::isMainMenu && !V::isLevelScene && !V::isFreeDriveMode, "flags cleared first");
        } else if (line.find("restoring the player's settings") != std::string::npos) {
            check(!V::isFreeDriveMode && !V::isMultiFree, "free-drive flags before the restore");
            check(engine::Time::timeScale() == 1, "time scale 1 before the restore");
            check(V::mainController && V::mainController->GetComponent<CarOutInControl>() &&
                      V::mainController->GetComponent<PersonCameraControll>() &&
                      V::mainController->GetComponent<AnaliticsWhere>(),
                  "components added and the controller registered");
            check(bool(V::adsControl), "advertising set up");
            check(V::money == 777, "money loaded before the money labels");
            // The test stored 0, so reading 1 here proves that the start wrote the value and did
            // not merely find it.
            check(Prefs::GetInt("CarDamage", 0) == 1, "CarDamage written");
            check(V::PlayerID >= 1001, "player id");
            check(V::quality == 0, "the quality is read by this step");
        } else if (line.find("quality level") != std::string::npos && !qualitySeen) {
            // Only the first application may be checked: the connection must still be up at this
            // point, but it is dropped before the main-menu steps, so a later quality line would
            // fail the last check.
            qualitySeen = true;  // the scene start's own application (the menu applies it again once loaded)
            check(V::quality == 1 && V::steering == 2, "quality and steering read before the level is applied");
            // Exact comparison is fine, since the stored floats are expected back without any
            // arithmetic. The stored ButtonTransparency of 0.4 is what ends up in
            // V::AlphaOnRealesed.
            check(V::SWsensitivity == 0.3f && V::AlphaOnRealesed == 0.4f, "sensitivity and transparency first");
            check(Online().IsConnected(), "the connection is dropped after the restore");
        } else if (line.find("scene start: main menu") != std::string::npos) {
            check(!Online().IsConnected(), "disconnected before the main-menu steps");
            check(!V::OutOfCar, "on foot cleared by the restore");
            // The stored steering value 2 must turn the analog toggle on and the wheel toggle off.
            // The toggles are read here, before the main-menu steps, to show that the restore set
            // them.
            auto* analog = V::menuLelveParent->SetAnalogButton->GetComponent<ui::Toggle>();
            auto* wheel = V::menuLelveParent->SetWheelButton->GetComponent<ui::Toggle>();
            check(analog->value() && !wheel->value(), "steering toggles set by the restore");
        } else if (line.find("main menu: screen 12 opens") != std::string::npos) {
            // The camera index was 4 and the room password 7 before the load, so 1 and -1 can only
            // come from this start.
            check(V::isMainMenu && V::CurrentCamIndex == 1 && V::roomPassword == -1, "menu flags before screen 12");
            check(V::mainController->GetComponent<RemoteTuningVariables>(), "remote settings added before");
            check(V::mainController->CarOrder.size() == 95, "shop order first");
            // Still the old number here, and 118 at the "car to show" line below. The two checks
            // together pin the migration between the opening of the loading screen and the choice
            // of the car.
            check(Prefs::GetInt("LastCarId", 0) == 50, "car numbers migrate after the loading screen opens");
        } else if (line.find("car to show") != std::string::npos) {
            check(Prefs::GetInt("LastCarId", 0) == 118, "migration before the owned cars");
        } else if (line.find("level list of") != std::string::npos) {
            // The stored 200 is cut to 94, the last index of the 95-entry shop order. This needs
            // the order to be filled first, which the screen 12 branch checks.
            check(V::mainController->SellCarToShowId == 94, "shop position before the level list");
            check(V::camFollowCar && V::smoothFollow && V::FixedCameraAndLookAt, "camera flags");
            check(V::mainController->IsInvoking("EnableCamera") && V::mainController->IsInvoking("calc") &&
                      V::mainController->IsInvoking("onCarStack"),
                  "timed calls scheduled before the level list");
            check(!V::isLevelScene, "scene kind set before the level list");
            // Paired with the last branch: not yet being destroyed here, being destroyed at "set
            // up", so the removal falls between those two lines.
            check(!onlineCar->isDestroying(), "online cars are removed after the list");
        } else if (line.find("scene start 1: set up") != std::string::npos) {
            check(onlineCar->isDestroying() && icon->isDestroying(), "online cars and map icons removed last");
        }
    });

    // Fatal on failure, because the checks that follow go through V::mainController, which the
    // scene start registers.
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    // The numbers in these lines come from the values stored above: quality 1 is applied as
    // stored, and car 50 is shown as 118.
    EXPECT_TRUE(steps.InOrder({"scene start 1: scene-kind flags cleared", "car-exit, person-camera",
                               "restoring the player's settings", "quality level 1 applied", "scene start: main menu",
                               "main menu: screen 12 opens", "car to show 118", "level list of 93 entries loaded",
                               "scene start 1: set up"}));
    for (auto& f : failures) ADD_FAILURE() << f;
    // Find gives -1 when no recorded line contains the text. The first real screen must not open
    // during the load itself, only after the delay tested below.
    EXPECT_EQ(steps.Find("screen 0 opens"), -1);

    EXPECT_TRUE(V::isMainMenu);
    EXPECT_FALSE(V::isLevelScene || V::isFreeDriveMode || V::isMultiFree);
    // This equals the last index of the shop order, not its 95 entries.
    EXPECT_EQ(V::mainController->AllCarNumber, 94);
    EXPECT_EQ(V::MenuIndex, 12);
    EXPECT_TRUE(game.Find("UI Root/Menu/Loading")->activeSelf());

    // The first screen opens 0.4 s after the start; the menu panel starts from clear and fades in.
    game.eng->RunFor(0.35f);
    // At 0.35 s the 0.4 s delay is still running, so the loading screen stays. The next 0.1 s
    // brings the total to 0.45 s, just past it.
    EXPECT_EQ(V::MenuIndex, 12);
    game.eng->RunFor(0.1f);
    EXPECT_EQ(V::MenuIndex, 0);
    EXPECT_TRUE(game.Find("UI Root/Menu/Main")->activeSelf());
    EXPECT_FALSE(game.Find("UI Root/Menu/Loading")->activeSelf());
    // Only about 0.05 s have passed since the screen opened, so the fade has barely begun. A
    // longer run above would let the alpha rise past this limit.
    EXPECT_LT(V::mainController->uiRoot->alpha(), 0.1f);
    EXPECT_NE(steps.Find("first screen 0 opens"), -1);
    EXPECT_TRUE(V::mainController->IsInvoking("onCarStack")) << "the intro car's fallback at 6 s";
}

// Starts from the flags of an online main menu, so the level scene has to clear them and set its
// own, and it must leave out the steps that belong to the menu.
TEST(SceneStart, LevelSceneRunsItsStepsInOrder) {
    GameFixture game;
    Prefs::SetInt("quality", 0);
    V::isMainMenu = true;
    V::isMultiFree = true;
    // The far clip passes through two values: it takes this 250 first, and applying low quality
    // then brings it down to the 80 checked at the end. Swapping those steps would leave 250 in
    // place.
    V::distance_to_show = 250;
    Online().SetConnected(true);
    std::vector<std::string> failures;
    StepRecorder steps([&](const std::string& line) {
        if (line.find("quality level 0 applied") != std::string::npos) {
            if (!V::levelScript) failures.push_back("the level controller registers before the quality level");
            if (auto* cam = V::mainController->GetComponent<engine::Camera>(); cam->farClipPlane != 250)
                failures.push_back("the far clip takes V.distance_to_show before the level is applied");
        }
    });
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    EXPECT_TRUE(steps.InOrder({"scene start 2: scene-kind flags cleared", "car-exit, person-camera",
                               "restoring the player's settings", "quality level 0 applied",
                               "level list of 93 entries loaded", "scene start 2: set up"}));
    for (auto& f : failures) ADD_FAILURE() << f;
    EXPECT_EQ(steps.Find("scene start: main menu"), -1);
    EXPECT_TRUE(V::isLevelScene);
    EXPECT_FALSE(V::isMainMenu || V::isFreeDriveMode || V::isMultiFree);
    EXPECT_FALSE(Online().IsConnected());
    EXPECT_FALSE(game.Find("World/Parking Lights")->activeSelf()) << "low quality";
    EXPECT_FLOAT_EQ(V::mainController->GetComponent<engine::Camera>()->farClipPlane, 80);
    // This timed call belongs to the main menu, where the previous test finds it scheduled.
    EXPECT_FALSE(V::mainController->IsInvoking("EnableCamera"));
    // A level scene registers its own controller and leaves V::sceneControl empty; the free-drive
    // test below expects V::sceneControl to be set.
    EXPECT_TRUE(V::levelSceneControl);
    EXPECT_FALSE(V::sceneControl);
    EXPECT_EQ(V::mainController->LevelsDatas.size(), 93u);
}

TEST(SceneStart, FreeDriveStubStartsAsFreeDrive) {
    GameFixture game;
    game.eng->device().systemMemoryMB = 1000;  // low memory: free drive runs at normal
    Prefs::SetInt("quality", 0);
    V::isMultiFree = true;
    // Without a current level the start has to supply one itself. The checks below expect entry
    // 43, which loads scene 13, although the level list is not loaded in this scene.
    V::CurrentLevel.reset();
    Online().SetConnected(true);
    StepRecorder steps;
    ASSERT_NE(game.Enter(testgame::kFreeDrive), nullptr);
    EXPECT_TRUE(steps.InOrder({"scene start 13: scene-kind flags cleared", "restoring the player's settings",
                               "quality level 1 applied", "scene start 13: set up"}));
    // Free drive skips the level list, which is also why LevelsDatas is expected to be empty
    // further down.
    EXPECT_EQ(steps.Find("level list of"), -1);
    EXPECT_TRUE(V::isFreeDriveMode);
    EXPECT_FALSE(V::isMainMenu || V::isLevelScene);
    EXPECT_TRUE(V::isMultiFree) << "online free drive stays online";
    // The menu and level starts drop the connection; free drive must keep it, together with the
    // isMultiFree flag.
    EXPECT_TRUE(Online().IsConnected());
    ASSERT_TRUE(V::CurrentLevel);
    EXPECT_EQ(V::CurrentLevel->id, 43);
    EXPECT_EQ(V::CurrentLevel->SceneForLoad, 13);
    EXPECT_TRUE(V::mainController->isFreeDrive);
    EXPECT_TRUE(V::sceneControl);
    EXPECT_TRUE(V::freeDriveControl);
    EXPECT_TRUE(V::mainController->LevelsDatas.empty());
    // The raise from 0 to 1 for low memory lives only in V. The store keeps the player's own 0, so
    // the choice is not lost for other scenes.
    EXPECT_EQ(V::quality, 1);
    EXPECT_EQ(Prefs::GetInt("quality", -1), 0);
}

// Car 36 becomes 110 and car 50 becomes 118, in the last-car number, the owned flags and the
// police flag. In the first row LastCarId 50 with car50 and CarPoliceBought50 set ends as
// LastCarId 118 with car118 and CarPoliceBought118 set, and the old owned flag reads 0.
TEST(SceneStart, RetiredCarNumbersMigrate) {
    // The first four columns are what is stored before the start, "shown" is the car the menu
    // picks, and the last three are the flags expected afterwards. The last row shows that owned
    // flags move even when the last car, 59, is not a retired one.
    struct Case {
        int lastCar;  // -1: absent
        int own36, own50, police50;
        int shown;
        int own110, own118, police118;
    } cases[] = {
        {50, 0, 1, 1, 118, 0, 1, 1},
        {50, 0, 1, 0, 118, 0, 1, 0},
        {36, 1, 0, 0, 110, 1, 0, 0},
        {-1, 0, 0, 1, 13, 0, 0, 0},  // a police flag without the car moves nothing
        {59, 1, 1, 0, 59, 1, 1, 0},
    };
    for (auto c : cases) {
        GameFixture game;
        // A key is written only when the row asks for it, so the -1 row tests a missing number and
        // not a stored one. It then falls back to car 13.
        if (c.lastCar >= 0) Prefs::SetInt("LastCarId", c.lastCar);
        if (c.own36) Prefs::SetInt("car36", 1);
        if (c.own50) Prefs::SetInt("car50", 1);
        if (c.police50) Prefs::SetInt("CarPoliceBought50", 1);
        StepRecorder steps;
        ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
        SCOPED_TRACE("LastCarId " + std::to_string(c.lastCar));
        EXPECT_NE(steps.Find("car to show " + std::to_string(c.shown)), -1);
        if (c.lastCar == 50 || c.lastCar == 36) {
            EXPECT_EQ(Prefs::GetInt("LastCarId", 0), c.shown);
        }
        if (c.lastCar < 0) {
            EXPECT_FALSE(Prefs::HasKey("LastCarId")) << "nothing to migrate, nothing stored";
        }
        // The default of 0 makes a removed key and a stored 0 look alike, and either is accepted:
        // the old numbers must just no longer count as owned.
        EXPECT_EQ(Prefs::GetInt("car36", 0), 0);
        EXPECT_EQ(Prefs::GetInt("car50", 0), 0);
        EXPECT_EQ(Prefs::GetInt("car110", 0), c.own110);
        EXPECT_EQ(Prefs::GetInt("car118", 0), c.own118);
        EXPECT_EQ(Prefs::GetInt("CarPoliceBought118", 0), c.police118);
    }
}

// Positions outside 0 to 94 are pulled to the nearer end, so 200 gives 94 and -3 gives 0, while 17
// and the border value 94 pass unchanged.
TEST(SceneStart, ShopPositionIsClampedToTheShopOrder) {
    struct Case {
        int stored, shown;
    } cases[] = {{200, 94}, {-3, 0}, {17, 17}, {94, 94}};
    for (auto c : cases) {
        GameFixture game;
        Prefs::SetInt("lastBoughtId", c.stored);
        ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
        EXPECT_EQ(V::mainController->SellCarToShowId, c.shown) << c.stored;
    }
    const auto& order = MainController::ShopCarOrder();
    // Fatal, because front() and back() must not be called on an empty order. The size also fixes
    // the upper limit of 94 used in the cases above.
    ASSERT_EQ(order.size(), 95u);
    EXPECT_EQ(order.front(), 59);
    EXPECT_EQ(order.back(), 32);
    // Sorted in a copy, since the position in the shop order has meaning. Sorting brings equal
    // numbers next to each other for adjacent_find and is required by binary_search.
    std::vector<int> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "no number twice";
    // The retired numbers 36 and 50 must not be on sale, or a bought car would be renumbered by
    // the migration at the next start.
    EXPECT_FALSE(std::binary_search(sorted.begin(), sorted.end(), 36));
    EXPECT_FALSE(std::binary_search(sorted.begin(), sorted.end(), 50));
}

TEST(SceneStart, PlayerIdAndNameAreStoredOnceAtTheFirstStart) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    const int id = V::PlayerID;
    EXPECT_GE(id, 1001);
    EXPECT_LT(id, 99999999);
    EXPECT_EQ(Prefs::GetInt("PlayerID", 0), id);
    const std::string name = V::PlayerName;
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. The prefix has 7 characters, so "Player#42" leaves "42" for the number. It is fatal
    // because substr(7) throws on a shorter name.
    ASSERT_EQ(name.rfind("Player#", 0), 0u) << name;
    const int number = std::stoi(name.substr(7));
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 99);
    EXPECT_EQ(Prefs::GetString("PlayerName", ""), name);

    // Saved first so that the id can be read back from the store after the restart. V::PlayerID is
    // then zeroed, because V is static and would otherwise still hold the old id.
    ASSERT_TRUE(engine::Prefs::Save());
    game.eng.Restart();
    V::PlayerID = 0;
    // Enters a level scene this time, which shows that restoring the id does not depend on the
    // main menu.
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    EXPECT_EQ(V::PlayerID, id) << "never drawn again";
    EXPECT_EQ(V::PlayerName, name);
}

TEST(SceneStart, StoredNameIsCleanedAndSettingsRestored) {
    GameFixture game;
    Prefs::SetString("PlayerName", "Ace\xF0\x9F\x9A\x97");
    Prefs::SetInt("homeOpen", 1);
    // No ButtonTransparency key is stored, so this value must survive the start. The sensitivity,
    // money and volume have no key either, but they take fixed defaults: 0.5, 25000 and 1.
    V::AlphaOnRealesed = 0.2f;
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    EXPECT_EQ(V::PlayerName, "Ace");
    EXPECT_EQ(Prefs::GetString("PlayerName", ""), "Ace\xF0\x9F\x9A\x97") << "the store keeps what was typed";
    EXPECT_TRUE(V::homeOpen);
    EXPECT_FLOAT_EQ(V::SWsensitivity, 0.5f);
    EXPECT_FLOAT_EQ(V::AlphaOnRealesed, 0.2f) << "without the key the current value stays";
    EXPECT_FLOAT_EQ(V::money, 25000);
    EXPECT_FLOAT_EQ(V::volume, 1);
    // The sign in the garage must show the cleaned name, not the stored one.
    auto* sign = game.Find("Garage/Name Sign");
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(sign->GetComponent<engine::TextMesh>()->text, "Ace");
}

// Screen 22 opens only in the first row: Android, 4096 MB, 60 played and not shown before. The
// next rows change one condition each: less memory, less play time, another platform, already
// shown. The iOS row opens no screen but sets RewardedShowed.
TEST(SceneStart, ReviewRequestOpensOnlyOnce) {
    using P = engine::DeviceProfile::Platform;
    struct Case {
        P platform;
        int memoryMB;
        float played;
        int reviewShown;
        int first, second;
        int rewardedShowed;
    } cases[] = {
        {P::Android, 4096, 60, 0, 22, 0, 0}, {P::Android, 2000, 60, 0, 0, 0, 0}, {P::Android, 4096, 50, 0, 0, 0, 0},
        {P::IOS, 4096, 60, 0, 0, 0, 1},      {P::Android, 4096, 60, 1, 0, 0, 0},
    };
    for (auto c : cases) {
        GameFixture game;
        game.eng->device().platform = c.platform;
        game.eng->device().systemMemoryMB = c.memoryMB;
        Prefs::SetFloat("AllTimeGamePlay", c.played);
        if (c.reviewShown) Prefs::SetInt("WriteReviewShown", 1);
        SCOPED_TRACE(std::to_string(c.memoryMB) + " MB, " + std::to_string(c.played) + " min");
        ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
        // Past the 0.4 s that the first screen waits, so MenuIndex holds the screen chosen by the
        // start and no longer the loading screen.
        game.eng->RunFor(0.5f);
        EXPECT_EQ(V::MenuIndex, c.first);
        // The counter goes to 0 even in rows where no screen opened, and stays untouched only when
        // WriteReviewShown was set. The default of -1 tells a missing key from a stored 0.
        EXPECT_FLOAT_EQ(Prefs::GetFloat("AllTimeGamePlay", -1), c.reviewShown ? c.played : 0);
        EXPECT_EQ(Prefs::GetInt("RewardedShowed", 0), c.rewardedShowed);
        ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
        game.eng->RunFor(0.5f);
        EXPECT_EQ(V::MenuIndex, c.second) << "the play counter was reset";
    }
}

// The stored list has scene numbers one lower than those the game loads, so each start must raise
// a copy. If the resource itself were raised, the first entry would climb from 1 to 7 over these
// six starts instead of reading 2 each time.
TEST(SceneStart, LevelListIsRaisedByExactlyOneHoweverOftenAScenStarts) {
    GameFixture game;
    for (int visit = 0; visit < 3; ++visit) {
        for (int scene : {testgame::kMainMenu, testgame::kLevelScene}) {
            ASSERT_NE(game.Enter(scene), nullptr);
            const auto& list = V::mainController->LevelsDatas;
            ASSERT_EQ(list.size(), 93u);
            // The id of an entry equals its index, so list[43] below is the level with id 43 that
            // free drive uses.
            for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].id, int(i));
            EXPECT_EQ(list.front().SceneForLoad, 2) << "visit " << visit << ", scene " << scene;
            EXPECT_EQ(list[43].SceneForLoad, 13) << "the free-drive entry";
        }
    }
    // The stored resource itself is never renumbered.
    auto* stored = engine::Resources::Load("AllLevelOrder")->GetComponent<AllLevelOrder>();
    EXPECT_EQ(stored->LevelsDatas.front().SceneForLoad, 1);
    EXPECT_EQ(stored->LevelsDatas.size(), 93u);
}

TEST(SceneStart, EveryStartWritesCarDamageAndClearsPerSceneState) {
    GameFixture game;
    for (int scene : {testgame::kMainMenu, testgame::kLevelScene, testgame::kFreeDrive}) {
        // Dirtied again before each scene, so no pass can succeed on what the previous start left
        // behind.
        Prefs::SetInt("CarDamage", 0);
        V::isPassenger = V::RaceStarted = V::LevelStarted = V::driftMode = V::CamStaticMode = true;
        V::throttleInput = 0.7f;
        V::unloadResourceCounter = 5;
        engine::Time::SetTimeScale(0.25f);
        ASSERT_NE(game.Enter(scene), nullptr);
        EXPECT_EQ(Prefs::GetInt("CarDamage", 0), 1) << scene;
        EXPECT_FALSE(V::isPassenger || V::RaceStarted || V::LevelStarted || V::driftMode || V::CamStaticMode);
        EXPECT_EQ(V::throttleInput, 0);
        EXPECT_EQ(V::unloadResourceCounter, 0);
        // Free drive's loading menu holds the game time until its first world part is in.
        EXPECT_EQ(engine::Time::timeScale(), scene == testgame::kFreeDrive ? 0 : 1);
        // The start adds this component itself, so a count of one shows that it is not added twice
        // to the same controller.
        EXPECT_EQ(V::mainController->GetComponents<CarOutInControl>().size(), 1u);
    }
    // The downloaded-interior flags are cleared once.
    EXPECT_EQ(Prefs::GetInt("ResetInteriorsData", 0), 1);
    // The test never wrote this key, so its presence shows that the clearing stores a value for
    // the car.
    EXPECT_TRUE(Prefs::HasKey("CarInterierShow100"));
    // Set after the marker ResetInteriorsData exists. The next start must see the marker and leave
    // this flag at 1; clearing again would lose it.
    Prefs::SetInt("CarInterierShow7", 1);
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    EXPECT_EQ(Prefs::GetInt("CarInterierShow7", 0), 1);
}

// The limit is 1200 MB: 1199 counts as low memory, 1200 does not. The hideMultiplayer key is
// written only when no PlayerID is stored yet, so a low-memory device with a known player gets no
// key.
TEST(SceneStart, LowMemoryDeviceHidesOnlinePlay) {
    struct Case {
        int memoryMB;
        bool storedId;
        int hideMultiplayer;  // expected, -1: absent
        bool cityShown;
    } cases[] = {{1199, false, 1, false}, {1199, true, -1, false}, {1200, false, -1, true}};
    for (auto c : cases) {
        GameFixture game;
        game.eng->device().systemMemoryMB = c.memoryMB;
        if (c.storedId) Prefs::SetInt("PlayerID", 5555);
        ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
        SCOPED_TRACE(std::to_string(c.memoryMB) + " MB");
        EXPECT_EQ(V::LowRAM, c.memoryMB < 1200);
        if (c.hideMultiplayer < 0) {
            EXPECT_FALSE(Prefs::HasKey("hideMultiplayer"));
        } else {
            EXPECT_EQ(Prefs::GetInt("hideMultiplayer", 0), c.hideMultiplayer);
        }
        // The two online maps follow the memory alone, not the key: in the second row
        // hideMultiplayer is absent and both are hidden all the same.
        EXPECT_EQ(V::menuLelveParent->city->activeSelf(), c.cityShown);
        EXPECT_EQ(V::menuLelveParent->Mountain->activeSelf(), c.cityShown);
    }
}
