// The preference helpers, money, the settings restore and the small shared operations.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "engine/core/DeviceProfile.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/ResourceStore.h"
#include "engine/ui/Label.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/online/FrientItem.h"

using engine::Prefs;
using testgame::GameFixture;

// Each component lives under its own key, the name plus a suffix, and a missing one takes the
// matching component of the caller's default. The suffixes are lower case for colours and upper
// case for vectors.
TEST(PlayerPrefs, ColourAndVectorComponentsFallBackOneByOne) {
    GameFixture game;
    PlayerDatas::SetColor("CarColor13", {0.1f, 0.2f, 0.3f, 0.4f});
    EXPECT_FLOAT_EQ(Prefs::GetFloat("CarColor13.r", -1), 0.1f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("CarColor13.a", -1), 0.4f);
    EXPECT_EQ(PlayerDatas::GetColor("CarColor13", engine::Color::White()), engine::Color(0.1f, 0.2f, 0.3f, 0.4f));

    // A half-written colour: only red stored, as 0.
    Prefs::SetFloat("Half.r", 0);
    // The stored 0 must survive, so a component counts as missing by the absence of its key and
    // not by its value. White supplies the other three, which gives (0, 1, 1, 1).
    EXPECT_EQ(PlayerDatas::GetColor("Half", engine::Color::White()), engine::Color(0, 1, 1, 1));
    EXPECT_EQ(PlayerDatas::GetColor("Absent", engine::Color(0.5f, 0.6f, 0.7f, 0.8f)),
              engine::Color(0.5f, 0.6f, 0.7f, 0.8f));

    PlayerDatas::SetVector3("Cog5", {1, -2, 3});
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Cog5.Y", 0), -2);
    EXPECT_EQ(PlayerDatas::GetVector3("Cog5", 0, 0, 0), engine::Vec3(1, -2, 3));
    Prefs::SetFloat("HalfVec.Z", 9);
    // Only Z is stored, so X and Y come from the defaults 4 and 5, while 9 replaces the default 6.
    EXPECT_EQ(PlayerDatas::GetVector3("HalfVec", 4, 5, 6), engine::Vec3(4, 5, 9));
    // Keys are case-sensitive: the colour's ".r" is not the vector's ".R".
    EXPECT_FALSE(Prefs::HasKey("CarColor13.R"));
}

// The sum is clamped to 0..50,000,000, not the starting balance: -5 + 10 gives 5, where clamping
// the start first would give 10. The clamp also works with a zero delta, as 60,000,000 + 0 comes
// down to 50,000,000.
TEST(Money, UpdateMoneyClampsStoresAndRefreshesEveryLabel) {
    struct Case {
        float start, delta, expected;
    } cases[] = {
        {25000.f, -30000.f, 0.f},   {50'000'000.f, 1.f, 50'000'000.f}, {100.f, 0.f, 100.f},
        {-5.f, 10.f, 5.f},          {60'000'000.f, 0.f, 50'000'000.f}, {49'999'990.f, 1'234.f, 50'000'000.f},
        {1'234'000.f, 567.4f, 1'234'567.4f},
    };
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    auto* menuMoney = game.Find("UI Root/Menu/Main/Money")->GetComponent<ui::Label>();
    auto* shopMoney = game.Find("UI Root/Menu/Car Shop/Money")->GetComponent<ui::Label>();
    for (auto c : cases) {
        V::money = c.start;
        PlayerDatas::UpdateMoney(c.delta);
        EXPECT_FLOAT_EQ(V::money, c.expected) << c.start << " + " << c.delta;
        EXPECT_FLOAT_EQ(Prefs::GetFloat("money", -1), c.expected) << "stored at once, as a float";
        EXPECT_EQ(menuMoney->text(), PlayerDatas::MoneyText(c.expected));
        EXPECT_EQ(shopMoney->text(), PlayerDatas::MoneyText(c.expected));
    }
    // The text has comma separators and no decimals, although the balance itself keeps its
    // fraction.
    EXPECT_EQ(PlayerDatas::MoneyText(1'234'567.4f), "1,234,567");
    EXPECT_EQ(PlayerDatas::MoneyText(0), "0");

    // The free-drive labels are refreshed too, and a destroyed label is skipped.
    ASSERT_NE(game.Enter(testgame::kFreeDrive), nullptr);
    auto* freeDriveMoney = game.Find("UI Root/Money")->GetComponent<ui::Label>();
    V::money = 10;
    PlayerDatas::UpdateMoney(990);
    EXPECT_EQ(freeDriveMoney->text(), "1,000");
    engine::Destroy(game.Find("UI Root/Money"));
    // The step lets the destruction take effect, so the next UpdateMoney meets a label that is
    // really gone. The balance must still grow from 1,000 to 1,005.
    game.eng->Step(1);
    PlayerDatas::UpdateMoney(5);
    EXPECT_FLOAT_EQ(V::money, 1005);
}

// When the start or the delta is not finite, the balance goes back to the stored 700 and the delta
// is dropped: NaN + 10 ends at 700, not 710.
TEST(Money, NonFiniteAmountsAreRefusedAndTheStoredValueStays) {
    GameFixture game;
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    const float inf = INFINITY, nan = NAN;
    struct Case {
        float start, delta;
    } cases[] = {{700, inf}, {700, -inf}, {700, nan}, {nan, 10}};
    for (auto c : cases) {
        Prefs::SetFloat("money", 700);
        V::money = c.start;
        PlayerDatas::UpdateMoney(c.delta);
        EXPECT_FLOAT_EQ(V::money, 700) << c.start << " + " << c.delta;
        EXPECT_FLOAT_EQ(Prefs::GetFloat("money", -1), 700);
    }
    // A stored value that is not a number is not taken at the next scene start.
    Prefs::SetFloat("money", nan);
    ASSERT_NE(game.Enter(testgame::kMainMenu), nullptr);
    // Only finiteness is required here; the test does not fix which amount replaces the bad one.
    EXPECT_TRUE(std::isfinite(V::money));
}

// On Android up to 1200 MB gives level 0, up to 3000 MB level 1 and anything above level 2. iOS
// with 1000 MB starts at 1 where Android starts at 0, and free drive lifts the low-memory Android
// device from 0 to 1.
TEST(SettingsRestore, DefaultQualityByPlatformAndMemory) {
    using P = engine::DeviceProfile::Platform;
    struct Case {
        P platform;
        int memoryMB;
        bool freeDrive;
        int expected;
    } cases[] = {
        {P::Android, 1000, false, 0}, {P::Android, 1200, false, 0}, {P::Android, 1201, false, 1},
        {P::Android, 3000, false, 1}, {P::Android, 3001, false, 2}, {P::Other, 8000, false, 2},
        {P::IOS, 4096, false, 2},     {P::IOS, 1000, false, 1},     {P::Android, 1000, true, 1},
    };
    for (auto c : cases) {
        GameFixture game;
        game.eng->device().platform = c.platform;
        game.eng->device().systemMemoryMB = c.memoryMB;
        // This bound is strict while the one for level 0 is inclusive: a device with exactly 1200
        // MB does not count as low on memory, yet still gets level 0.
        V::LowRAM = c.memoryMB < 1200;
        V::isFreeDriveMode = c.freeDrive;
        PlayerDatas::SetValues();
        EXPECT_EQ(V::quality, c.expected) << c.memoryMB << " MB, platform " << int(c.platform);
    }
    // A stored choice wins, except on a low-memory device in free drive.
    GameFixture game;
    game.eng->device().systemMemoryMB = 1000;
    // The stored 2 differs from both the default for 1000 MB and the free-drive override, so each
    // result below shows which rule decided.
    Prefs::SetInt("quality", 2);
    V::LowRAM = true;
    V::isFreeDriveMode = false;
    PlayerDatas::SetValues();
    EXPECT_EQ(V::quality, 2);
    V::isFreeDriveMode = true;
    PlayerDatas::SetValues();
    EXPECT_EQ(V::quality, 1);
    EXPECT_EQ(Prefs::GetInt("quality", -1), 2) << "the override is not stored";
    V::isFreeDriveMode = false;
}

TEST(SettingsRestore, SteeringMirrorsAndScreenSizeOfTheFirstScene) {
    GameFixture game;
    // A zero size means not yet recorded: SetValues fills it from the device once, and later calls
    // keep it. That is why 1920 survives the switch to 1536 x 864 further down.
    V::ScreenWidth = V::ScreenHeight = 0;
    Prefs::SetInt("steering", 3);
    Prefs::SetInt("showCarMirror", 2);
    PlayerDatas::SetValues();
    EXPECT_EQ(V::steering, 3);
    EXPECT_TRUE(V::showCarMirror);
    EXPECT_EQ(V::ScreenWidth, 1920);
    EXPECT_EQ(V::ScreenHeight, 1080);
    // A lowered resolution later does not change the native size.
    engine::QualitySettings::SetResolution(1536, 864, true);
    Prefs::DeleteKey("showCarMirror");
    PlayerDatas::SetValues();
    EXPECT_EQ(V::ScreenWidth, 1920);
    // With its key deleted the mirror setting falls back to off, while the stored 2 above read as
    // on.
    EXPECT_FALSE(V::showCarMirror);
}

// Requests are only counted until the eighth, or the fourth on low memory, triggers a real
// release. The integer division i / every gives the expected total: with 8, request 7 expects 0,
// request 8 expects 1, and requests 15 and 16 expect 1 and 2.
TEST(SharedHelpers, UnloadResourceReleasesEveryEighthOrFourthRequest) {
    for (bool lowRam : {false, true}) {
        GameFixture game;
        V::LowRAM = lowRam;
        V::unloadResourceCounter = 0;
        auto& resources = game.eng->resources();
        const int every = lowRam ? 4 : 8;
        for (int i = 1; i <= 2 * every; ++i) {
            PlayerDatas::UnloadResource();
            EXPECT_EQ(resources.unloadCount(), i / every) << (lowRam ? "low memory" : "normal") << ", request " << i;
        }
        // The loop ends exactly on a release, so a zero here shows that the counter starts over
        // after each one.
        EXPECT_EQ(V::unloadResourceCounter, 0);
    }
    V::LowRAM = false;
}

TEST(SharedHelpers, DisableEnableAllAndTransformPositionsSkipMissingObjects) {
    GameFixture game;
    auto* a = engine::CreateObject("a");
    auto* b = engine::CreateObject("b");
    auto* gone = engine::CreateObject("gone");
    a->transform().SetPosition({1, 2, 3});
    b->transform().SetPosition({-4, 0, 9});
    // The destroyed and the null entry sit between the two live ones, so b changes only if the
    // loop carries on past the gaps instead of stopping at the first.
    std::vector<engine::Ref<engine::SceneObject>> objects{a, gone, nullptr, b};
    engine::Destroy(gone);
    game.eng->Step(1);
    PlayerDatas::DisableEnalbeAll(false, objects);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    PlayerDatas::DisableEnalbeAll(true, objects);
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());

    // The result keeps the order of the input, here b before a.
    auto points = PlayerDatas::FromTransformToVector3({&b->transform(), &a->transform()});
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], engine::Vec3(-4, 0, 9));
    EXPECT_EQ(points[1], engine::Vec3(1, 2, 3));
}

TEST(SharedHelpers, WorldPartsLoadAdditively) {
    GameFixture game;
    // Empty scenes are registered under the build indices that the four loaders ask for, so the
    // loads succeed without real world data.
    for (int index : {14, 15, 16, 18})
        game.eng->scenes().RegisterGenerated(index, "Part" + std::to_string(index), [] {
            return nlohmann::json{{"objects", nlohmann::json::array()}};
        });
    ASSERT_NE(game.Enter(testgame::kLevelScene), nullptr);
    PlayerDatas::LoadMainCityScene();
    PlayerDatas::LoadDesertScene();
    PlayerDatas::LoadMountainScene();
    PlayerDatas::LoadRoad2Scene();
    game.eng->Step(1);
    for (int index : {14, 15, 16, 18}) EXPECT_NE(game.eng->scenes().GetSceneByBuildIndex(index), nullptr) << index;
    EXPECT_NE(game.eng->scenes().GetSceneByBuildIndex(testgame::kLevelScene), nullptr) << "the level scene stays";
    // Additive loading must leave the level scene active as well as loaded, since the active
    // scene's build index is what tells the scenes apart.
    EXPECT_EQ(game.eng->scenes().activeSceneBuildIndex(), testgame::kLevelScene);
}

// Names are UTF-8. Two- and three-byte characters stay, but four-byte sequences such as U+1F600
// lie above U+FFFF and are dropped whole, as are encoded surrogates and a sequence cut off at the
// end. The text around them is kept, so "Bob", an emoji and "!" become "Bob!".
TEST(OnlineNames, CheckNameValidDropsCharactersOutsideTheBasicPlane) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"Player#12", "Player#12"},
        {"Bob\xF0\x9F\x98\x80!", "Bob!"},                  // an emoji
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},  // Cyrillic stays
        {"a\xED\xA0\xBD" "b", "ab"},                        // an encoded lone surrogate
        {"\xE2\x82\xAC", "\xE2\x82\xAC"},                   // the euro sign stays
        {"x\xF0\x9F", "x"},                                 // a cut-off sequence at the end
        {"", ""},
    };
    for (auto& c : cases) EXPECT_EQ(PlayerDatas::CheckNameValid(c.in), c.out);
}

// A slot is used when its "FriendNo" key exists, whatever other keys it has. The list comes out in
// slot order, although slot 5 is written before slot 0 here.
TEST(OnlineFriends, FriendListIsRebuiltFromTheUsedSlots) {
    GameFixture game;
    auto slot = [](int i, int id, const std::string& name) {
        Prefs::SetInt("FriendNo" + std::to_string(i), 1);
        // An id of 0 or an empty name writes no key at all, which is how slot 80 tests the
        // fallbacks: -1 for the id and an empty string for the name.
        if (id != 0) Prefs::SetInt("FriendID" + std::to_string(i), id);
        if (!name.empty()) Prefs::SetString("FriendName" + std::to_string(i), name);
    };
    slot(5, 2002, "Eve");
    slot(0, 1001, "Ann");
    slot(80, 0, "");
    slot(81, 3003, "Beyond");                          // outside the slots 0..80
    Prefs::SetInt("FriendID3", 4004);                  // no "FriendNo3": a free slot
    Prefs::SetString("FriendMail5", "eve@example.org");
    // The list is global, so it is emptied first and the count of 3 covers only what this call
    // builds.
    V::FriendList.clear();
    PlayerDatas::InitlizeFriendList();
    // Slots 0, 5 and 80 count; 81 is out of range and 3 has an id but no "FriendNo" key.
    ASSERT_EQ(V::FriendList.size(), 3u);
    EXPECT_EQ(V::FriendList[0]->OrderNumber, 0);
    EXPECT_EQ(V::FriendList[0]->Name, "Ann");
    EXPECT_EQ(V::FriendList[1]->id, 2002);
    EXPECT_EQ(V::FriendList[1]->email, "eve@example.org");
    EXPECT_EQ(V::FriendList[2]->OrderNumber, 80);
    EXPECT_EQ(V::FriendList[2]->id, -1);
    EXPECT_EQ(V::FriendList[2]->Name, "");
}
