// The static Prefs facade over the running engine's store.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"

namespace {

using engine::Prefs;

TEST(Prefs, FacadeReachesTheRunningEngineAndQuitFlushes) {
    testsupport::TestEngine game;
    Prefs::SetFloat("money", 1250.5f);
    Prefs::SetInt("level", 3);
    Prefs::SetString("name", "driver");
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
    EXPECT_EQ(game->prefs().GetFloat("money"), 1250.5f);
    EXPECT_EQ(Prefs::GetInt("money", -1), -1);  // a float is not read as an int
    EXPECT_FALSE(Prefs::HasKey("gone"));

    game.Restart();  // quitting flushes without an explicit Save
    EXPECT_EQ(Prefs::GetFloat("money"), 1250.5f);
    EXPECT_EQ(Prefs::GetInt("level"), 3);
    EXPECT_EQ(Prefs::GetString("name"), "driver");
    EXPECT_TRUE(std::filesystem::exists(game.dataDir() / "prefs.json"));

    Prefs::DeleteAll();
    EXPECT_TRUE(Prefs::Save());
    game.Restart();
    EXPECT_FALSE(Prefs::HasKey("money"));
    EXPECT_EQ(Prefs::GetString("name", "none"), "none");
}

} // namespace
