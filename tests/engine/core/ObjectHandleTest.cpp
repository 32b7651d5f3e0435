// The counted handle behind every Ref: each holder counts once, whatever way it was
// made or assigned, the handle outlives its object, and the last holder frees it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectArena.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

using namespace engine;

TEST(ObjectHandle, EveryHolderCountsOnceAndTheLastFreesIt) {
    testsupport::TestEngine eng;
    SceneObject* held = CreateObject("held");
    SceneObject* other = CreateObject("other");
    ObjectHandle* h = held->handle().get();
    auto holders = [h] { return h->holders().load(); };
    ASSERT_EQ(holders(), 1u);  // the object's own

    HandlePtr a = held->handle();
    HandlePtr b = a;
    b = a;                      // the same handle again
    HandlePtr c = std::move(b);  // moves hand the count over
    EXPECT_FALSE(b);
    EXPECT_EQ(holders(), 3u);
    c = other->handle();  // assigning another handle lets this one go
    EXPECT_EQ(holders(), 2u);
    EXPECT_EQ(other->handle()->holders().load(), 2u);
    b = std::move(a);
    a = std::move(b);  // back and forth: one holder still
    EXPECT_EQ(holders(), 2u);

    Ref<SceneObject> ref(held);
    Ref<SceneObject> copy = ref;
    EXPECT_EQ(holders(), 4u);
    copy = nullptr;
    EXPECT_EQ(holders(), 3u);

    Destroy(held);
    eng->Step(1);
    EXPECT_EQ(a->object, nullptr);  // the object is gone, its handle is not
    EXPECT_FALSE(ref);
    EXPECT_EQ(holders(), 2u);
    ref.reset();
    a.reset();
    if (ObjectArena::pooling()) {
        // Freed with its last holder: the next handle takes its place.
        SceneObject* next = CreateObject("next");
        EXPECT_EQ(next->handle().get(), h);
    }
}

// Handles and their counts lie in separate arrays of shared blocks: across many
// blocks, each handle still names its own object and counts its own holders, and
// one object's death or last release touches no other handle.
TEST(ObjectHandle, ManyHandlesKeepTheirOwnTargetsAndCounts) {
    testsupport::TestEngine eng;
    constexpr int kObjects = 2500;  // with their transforms, several blocks of handles
    std::vector<SceneObject*> objects;
    std::vector<Ref<SceneObject>> refs, seconds;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(CreateObject("o" + std::to_string(i)));
        refs.emplace_back(objects.back());
        if (i % 2 == 0) seconds.emplace_back(objects.back());
    }
    for (int i = 0; i < kObjects; ++i) {
        ASSERT_EQ(refs[i].get(), objects[i]) << i;
        EXPECT_EQ(objects[i]->handle()->holders().load(), i % 2 == 0 ? 3u : 2u) << i;
    }
    for (int i = 0; i < kObjects; i += 3) Destroy(objects[i]);
    eng->Step(1);
    seconds.clear();  // the last holder of some dead objects' handles, one of the living's
    for (int i = 0; i < kObjects; ++i) {
        if (i % 3 == 0) {
            EXPECT_FALSE(refs[i]) << i;
            EXPECT_EQ(refs[i].rawHandle()->holders().load(), 1u) << i;
        } else {
            EXPECT_EQ(refs[i].get(), objects[i]) << i;
            EXPECT_EQ(objects[i]->handle()->holders().load(), 2u) << i;
        }
    }
    // Freed handles are taken again by new objects without disturbing the old ones.
    for (int i = 0; i < kObjects; i += 3) refs[i].reset();
    std::vector<Ref<SceneObject>> fresh;
    for (int i = 0; i < kObjects; ++i) fresh.emplace_back(CreateObject("n" + std::to_string(i)));
    for (int i = 0; i < kObjects; ++i) {
        if (i % 3 != 0) {
            EXPECT_EQ(refs[i].get(), objects[i]) << i;
        }
        ASSERT_TRUE(fresh[i]) << i;
        EXPECT_EQ(fresh[i]->name(), "n" + std::to_string(i));
        EXPECT_EQ(fresh[i].rawHandle()->holders().load(), 2u) << i;
    }
}
