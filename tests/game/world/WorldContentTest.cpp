// The shipped world passes the world check; a world with one fault of each kind
// fails it with a message naming each fault.
#include <gtest/gtest.h>

#include <filesystem>

#include "WorldContentCheck.h"

namespace {

// Two tests run CheckWorldContent on a folder below GAME_SOURCE_DIR and judge the list of messages
// it returns: the game's own data must give an empty list, the broken_world fixture must give a
// message for each expected fragment. Joined turns the list into indented lines, so a failed
// expectation prints everything that was reported.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "  " + l + "\n";
    return out;
}

} // namespace

TEST(WorldContent, ShippedWorldPassesTheCheck) {
    const auto problems = worldtest::CheckWorldContent(std::filesystem::path(GAME_SOURCE_DIR) / "data");
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST(WorldContent, BrokenWorldFailsWithAMessagePerFault) {
    const auto problems = worldtest::CheckWorldContent(std::filesystem::path(GAME_SOURCE_DIR) / "tests" / "game" /
                                                       "world" / "fixtures" / "broken_world");
    // Each entry is searched for inside the messages, so the text around it may vary, but the
    // fragment itself with its indices and counts has to agree with both the checker's wording and
    // the fixture. Further messages do not fail the test.
    const char* expected[] = {
        "build index 14 names a missing scene file",
        "build index 16 has no entry in the build table",
        "reference path \"Spawn/City/0\" matches no object",
        "row 3 has 12 points; the lane bands need 1153",
        "row 2 point 0 names junction 3, which does not exist",
        "zones onDesert and onRoad1 overlap",
        "zone box onMainCity is on layer 0",
        "row 3 point 6 lies in no zone",
        "no zone box named onRacing",
        "trigger \"LoadDessert\" is not a name the trigger handlers know",
        "trigger \"CitySettings\" lacks the tag \"SceneSettings\"",
        "no trigger named \"LoadDesert\"",
        "part 15 has no ground",
        "environment city has 0 spawn points of 8",
    };
    for (const char* e : expected) {
        const bool found = std::any_of(problems.begin(), problems.end(),
                                       [&](const std::string& p) { return p.find(e) != std::string::npos; });
        EXPECT_TRUE(found) << "missing: " << e << "\nreported:\n" << Joined(problems);
    }
}
