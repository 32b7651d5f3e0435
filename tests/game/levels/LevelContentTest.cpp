// The level content: every id of the play order resolves to a level whose record
// and scene hold what its rules need; a broken record is reported by level id.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "LevelContent.h"
#include "TestEngine.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarResources.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/levels/AllLevelOrder.h"
#include "game/levels/LevelScript.h"

namespace {

// Ensure() runs before the lookup. This is a plain function because CheckLevel takes a function
// pointer.
bool CarExists(int number) {
    CarResources::Ensure();
    return engine::Engine::Current().resources().Exists("car" + std::to_string(number));
}

// The shift by one is made on a copy of the list, so calling this again does not add it twice to
// the loaded resource.
std::vector<OneLevelScript> StoredList() {
    auto* order = engine::Resources::Load("AllLevelOrder")->GetComponent<AllLevelOrder>();
    auto list = order->LevelsDatas;
    for (auto& e : list) e.SceneForLoad += 1;  // as the scene controller takes it
    return list;
}

// Loads the scene of `entry` as the game does when the level is chosen.
engine::Scene* EnterLevel(testsupport::TestEngine& eng, const OneLevelScript& entry) {
    // The chosen level is set and the old car references are dropped before the load, so code that
    // runs during the load sees the new level and no car from the previous scene.
    V::CurrentLevel = std::make_shared<OneLevelScript>(entry);
    V::car = V::FirstCarLevel = nullptr;
    auto* scene = eng->scenes().LoadSceneNow(entry.SceneForLoad);
    if (scene) eng->Step(1);
    return scene;
}

} // namespace

// Ids are grouped by scene so that each scene is loaded once and its facts are shared by all its
// levels. Problems are gathered and reported together at the end, so one bad level does not hide
// the others.
TEST(LevelContent, EveryLevelOfThePlayOrderHasWhatItsRulesNeed) {
    testsupport::TestEngine eng;
    const auto list = StoredList();
    ASSERT_EQ(list.size(), 93u) << "ids 0..92";
    std::map<int, std::vector<int>> byScene;
    for (int id : V::IDOrderLevels) {
        ASSERT_GE(id, 0);
        ASSERT_LT(id, int(list.size())) << "play-order id " << id << " is past the list";
        // This id is tested only for its scene number and is kept out of the grouping, so no
        // record is demanded of it.
        if (id == 43) {
            EXPECT_EQ(list[43].SceneForLoad, V::FreeDriveIndex);
            continue;
        }
        byScene[list[size_t(id)].SceneForLoad].push_back(id);
    }
    // Ids outside the play order still hold levels (a remote order may name them).
    for (int id = 0; id < int(list.size()); ++id)
        if (id != 43 && std::find(V::IDOrderLevels.begin(), V::IDOrderLevels.end(), id) == V::IDOrderLevels.end())
            byScene[list[size_t(id)].SceneForLoad].push_back(id);
    EXPECT_TRUE(byScene.count(6) && byScene.count(7)) << "levels in the scenes with the level car settings";
    std::vector<std::string> problems;
    for (auto& [scene, ids] : byScene) {
        // Any id of the group would load the same scene; the first one merely stands as the
        // current level while the facts are read.
        ASSERT_NE(EnterLevel(eng, list[size_t(ids.front())]), nullptr) << "scene " << scene;
        auto facts = levelcheck::ReadActiveScene();
        ASSERT_TRUE(V::levelScript) << "scene " << scene;
        for (int id : ids) {
            const auto& entry = list[size_t(id)];
            // CheckLevel receives the record by reference, so the index has to be proven before
            // levelDatas is read. Its own range check comes too late for that.
            if (entry.IndexInScene < 0 || entry.IndexInScene >= int(V::levelScript->levelDatas.size())) {
                problems.push_back("level " + std::to_string(id) + ": no record " + std::to_string(entry.IndexInScene));
                continue;
            }
            auto found = levelcheck::CheckLevel(id, entry, V::levelScript->levelDatas[size_t(entry.IndexInScene)],
                                                facts, &CarExists);
            problems.insert(problems.end(), found.begin(), found.end());
        }
    }
    for (auto& p : problems) ADD_FAILURE() << p;
}

// Each case starts from a level that passes, breaks one thing and expects the matching complaint.
// The pass beforehand shows that the complaint comes from the break.
TEST(LevelContent, ABrokenRecordIsReportedByItsLevel) {
    testsupport::TestEngine eng;
    const auto list = StoredList();
    struct Case {
        int id;
        const char* what;
        // Receives the entry, the record and the facts, and changes whichever of them the case is
        // about.
        std::function<void(OneLevelScript&, LevelDatas&, levelcheck::SceneFacts&)> breakIt;
        const char* expected;
    } cases[] = {
        {23, "trailer", [](auto&, auto& r, auto&) { r.WithTrailer = false; }, "level 23: needs the truck with its trailer"},
        {52, "cargo", [](auto&, auto&, auto& s) { s.cargoGroups.resize(1); }, "level 52: cargo group 1 is missing"},
        {59, "rival route", [](auto&, auto&, auto& s) { s.rivalStop.clear(); },
         "level 59: the rival's route never passes its stop trigger"},
        {0, "hint", [](auto&, auto& r, auto&) { r.messages[2].clear(); }, "level 0: hint 2 is empty"},
        {12, "record", [](auto& e, auto&, auto&) { e.IndexInScene = 99; }, "level 12: record 99"},
        {89, "tow load", [](auto&, auto&, auto& s) { s.towLoad = false; }, "level 89: no tow load"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry and the record are copies, so breaking them leaves the stored list and the
        // scene's script as they were for later cases.
        OneLevelScript entry = list[size_t(c.id)];
        ASSERT_NE(EnterLevel(eng, entry), nullptr);
        auto facts = levelcheck::ReadActiveScene();
        LevelDatas record = V::levelScript->levelDatas[size_t(entry.IndexInScene)];
        ASSERT_TRUE(levelcheck::CheckLevel(c.id, entry, record, facts, &CarExists).empty()) << "sound before breaking";
        c.breakIt(entry, record, facts);
        auto problems = levelcheck::CheckLevel(c.id, entry, record, facts, &CarExists);
        bool named = false;
        // rfind with position 0 matches only at the start of the line. "level 12: record 99"
        // therefore accepts the longer message that goes on to give the scene's record count.
        // Other problems may stand beside the expected one.
        for (auto& p : problems) named = named || p.rfind(c.expected, 0) == 0;
        EXPECT_TRUE(named) << "expected \"" << c.expected << "\", got " << (problems.empty() ? "nothing" : problems[0]);
    }
}
