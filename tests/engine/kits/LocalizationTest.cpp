// Localised texts by key and the current language across runs.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"
#include "engine/kits/Localization.h"

using engine::Localization;

// Each TEST builds its own TestEngine first, because Localization is used through static calls and
// needs a running engine behind it.
TEST(Localization, TextsByKeyInTheCurrentLanguageAndEmptyWhenMissing) {
    testsupport::TestEngine eng;
    Localization::AddTerm("make a reverse parking", "English", "Make a reverse parking");
    Localization::AddTerm("make a reverse parking", "Russian", "Паркуйтесь задним ходом");
    Localization::AddTerm("only english", "English", "Only English");
    EXPECT_EQ(Localization::currentLanguage(), "English") << "the device's language";
    EXPECT_EQ(Localization::Get("make a reverse parking"), "Make a reverse parking");
    EXPECT_EQ(Localization::Get("no such key"), "");

    // From here the same static Get answers in Russian. There is no fallback between languages: a
    // key that has only an English text gives an empty string.
    ASSERT_TRUE(Localization::SetLanguage("Russian"));
    EXPECT_EQ(Localization::Get("make a reverse parking"), "Паркуйтесь задним ходом");
    EXPECT_EQ(Localization::Get("only english"), "") << "no text in this language";
    EXPECT_EQ(Localization::Get("Not enough money"), "Недостаточно денег") << "from the content table";

    engine::LogCapture log;
    // An unknown language is refused without side effects: the call returns false, Russian stays
    // current and exactly one warning is logged.
    EXPECT_FALSE(Localization::SetLanguage("Klingon"));
    EXPECT_EQ(Localization::currentLanguage(), "Russian");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(Localization, TheChosenLanguageOutlivesARestart) {
    testsupport::TestEngine eng;
    eng->device().systemLanguage = "Russian";
    EXPECT_EQ(Localization::currentLanguage(), "Russian") << "a device language the table has";
    ASSERT_TRUE(Localization::SetLanguage("English"));
    eng.Restart();
    // The device language is set again after the restart so that it disagrees with the saved
    // choice. Left at its default of English, the device alone would explain the result.
    eng->device().systemLanguage = "Russian";
    EXPECT_EQ(Localization::currentLanguage(), "English") << "the choice wins over the device";

    // A new engine where no language has been chosen. German is not in the table, so neither a
    // saved choice nor the device can decide.
    testsupport::TestEngine other;
    other->device().systemLanguage = "German";
    EXPECT_EQ(Localization::currentLanguage(), "English") << "the table's first language";
}
