// One build index, one copy: loads and unloads of the same index that cross in
// flight settle on what was asked for last.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

namespace {

// Counts the resident scenes with one build index, the measure both tests rest on. The tests
// register small generated scenes, make load and unload requests without stepping in between so
// that they cross, then step the engine until they settle. The table test looks only at the
// outcome of each mix of requests, while the second test also checks the handles that the requests
// return.
int Copies(Scenes& scenes, int index) {
    int n = 0;
    for (Scene* s : scenes.loadedScenes())
        if (s->buildIndex() == index) ++n;
    return n;
}

} // namespace

TEST(SceneCopies, CrossingLoadsAndUnloadsSettleOnTheLastRequest) {
    // Each case: the requests made in one frame on index 60 (with a base scene 59 active),
    // and the copies resident once everything has settled.
    enum Req { Async, Plain, Unload, Now };
    struct Case {
        const char* what;
        bool loadedBefore;
        std::vector<Req> requests;
        int expected;
    } cases[] = {
        {"unload in the same frame as a background load", false, {Async, Unload}, 0},
        {"unload in the same frame as a plain load", false, {Plain, Unload}, 0},
        {"two background loads", false, {Async, Async}, 1},
        {"background load of a loaded scene", true, {Async}, 1},
        {"plain load of a loaded scene", true, {Plain}, 1},
        {"unload then load again (a reload)", true, {Unload, Async}, 1},
        {"reload called off", true, {Unload, Async, Unload}, 0},
        {"two unloads", true, {Unload, Unload}, 0},
        {"load now overtakes a background load", false, {Async, Now}, 1},
        {"load now of a loaded scene", true, {Now}, 1},
        {"load, unload, load", false, {Async, Unload, Async}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new engine for each case, so no scene or pending request carries over from the case
        // before.
        testsupport::TestEngine eng;
        auto& scenes = eng->scenes();
        scenes.RegisterGenerated(59, "base", [] { return json{{"objects", json::array({{{"name", "Base"}}})}}; });
        scenes.RegisterGenerated(60, "part", [] { return json{{"objects", json::array({{{"name", "Part"}}})}}; });
        scenes.LoadSceneNow(59);
        // Additive, because a single load would replace scene 59, which must still be there at the
        // end.
        if (c.loadedBefore) scenes.LoadSceneNow(60, LoadSceneMode::Additive);
        for (Req r : c.requests) {
            switch (r) {
            case Async: scenes.LoadSceneAsync(60, LoadSceneMode::Additive); break;
            case Plain: scenes.LoadScene(60, LoadSceneMode::Additive); break;
            case Unload: scenes.UnloadSceneAsync(60); break;
            case Now: scenes.LoadSceneNow(60, LoadSceneMode::Additive); break;
            }
            // Checked after each request too, since LoadSceneNow does not wait for a frame and
            // could add a second copy right here.
            EXPECT_LE(Copies(scenes, 60), 1);
        }
        // A second copy that came and went would not show in the final count, so the limit is
        // checked in every frame.
        for (int f = 0; f < 8; ++f) {
            eng->Step(1);
            EXPECT_LE(Copies(scenes, 60), 1) << "frame " << f;
        }
        EXPECT_EQ(Copies(scenes, 60), c.expected);
        EXPECT_FALSE(scenes.IsPending(60));
        EXPECT_NE(scenes.GetSceneByBuildIndex(59), nullptr);
    }
}

TEST(SceneCopies, CalledOffLoadReadsCancelledAndASecondCopyComesOnlyWhenAsked) {
    testsupport::TestEngine eng;
    auto& scenes = eng->scenes();
    scenes.RegisterGenerated(60, "part", [] { return json{{"objects", json::array({{{"name", "Part"}}})}}; });
    auto load = scenes.LoadSceneAsync(60, LoadSceneMode::Additive);
    // One step leaves the background load begun but unfinished, so the unload below meets a load
    // in flight, not a resident scene.
    eng->Step(1);
    auto unload = scenes.UnloadSceneAsync(60);
    // Calling off takes no frame: both handles read done straight after the unload request, and
    // only cancelled tells the load from a finished one.
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(load->cancelled());
    EXPECT_TRUE(unload->isDone());
    // Steps well past the usual load time, to show that the cancelled load does not turn up late.
    eng->Step(5);
    EXPECT_EQ(Copies(scenes, 60), 0);

    auto first = scenes.LoadSceneAsync(60, LoadSceneMode::Additive);
    auto again = scenes.LoadSceneAsync(60, LoadSceneMode::Additive);
    EXPECT_EQ(first, again) << "the second request answers with the load under way";
    eng->Step(5);
    EXPECT_FALSE(first->cancelled());
    EXPECT_EQ(Copies(scenes, 60), 1);

    // The extra true asks for a further copy, so the count goes from 1 to 2 where the same call
    // without it would leave it at 1.
    scenes.LoadSceneAsync(60, LoadSceneMode::Additive, true);
    eng->Step(5);
    EXPECT_EQ(Copies(scenes, 60), 2);
}
