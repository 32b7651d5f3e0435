// Background loads of resources: done over the next two frames, a missing
// resource reported, and a request nobody holds any more never loaded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/ResourceRequest.h"
#include "engine/scene/ResourceStore.h"

// Each test builds its own engine, asks for a resource by name through a free function that takes
// no engine argument, and moves the work on only by calling Step. The returned request is then
// polled for its state. Holding that request is what keeps the load alive, so the first two tests
// keep it in a variable and the last lets it go at once.
TEST(ResourceRequest, FinishesOverTheNextTwoFrames) {
    testsupport::TestEngine eng;
    eng->resources().RegisterDocument("crate", {{"name", "crate"}});
    auto request = engine::LoadResourceAsync("crate");
    EXPECT_FALSE(request->isDone());
    eng->Step(1);
    EXPECT_FALSE(request->isDone());
    EXPECT_FLOAT_EQ(request->progress(), 0.5f);
    eng->Step(1);
    ASSERT_TRUE(request->isDone());
    ASSERT_TRUE(request->asset());
    // A direct load afterwards must hand out the same object, not a second one.
    EXPECT_EQ(request->asset(), eng->resources().Load("crate"));
}

TEST(ResourceRequest, MissingResourceIsReportedAndDoneWithoutAsset) {
    testsupport::TestEngine eng;
    engine::LogCapture log;
    auto request = engine::LoadResourceAsync("nothing/here");
    eng->Step(2);
    EXPECT_TRUE(request->isDone());
    EXPECT_FALSE(request->asset());
    EXPECT_NE(log.Text().find("\"nothing/here\" not found"), std::string::npos);
}

TEST(ResourceRequest, DroppedRequestIsNeverLoaded) {
    testsupport::TestEngine eng;
    eng->resources().RegisterDocument("crate", {{"name", "crate"}});
    // Nothing has stepped yet, so the request is dropped while still waiting. Three steps are one
    // more than a held load needs.
    engine::LoadResourceAsync("crate").reset();
    eng->Step(3);
    EXPECT_EQ(eng->resources().cachedCount(), 0u);
    EXPECT_EQ(eng->system<engine::ResourceLoader>().pendingCount(), 0u);
}
