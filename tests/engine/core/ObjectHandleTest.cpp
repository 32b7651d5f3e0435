// The counted handle behind every Ref: each holder counts once, whatever way it was
// made or assigned, the handle outlives its object, and the last holder frees it.
#include <gtest/gtest.h>

#include <utility>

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
    auto holders = [h] { return h->holders.load(); };
    ASSERT_EQ(holders(), 1u);  // the object's own

    HandlePtr a = held->handle();
    HandlePtr b = a;
    b = a;                      // the same handle again
    HandlePtr c = std::move(b);  // moves hand the count over
    EXPECT_FALSE(b);
    EXPECT_EQ(holders(), 3u);
    c = other->handle();  // assigning another handle lets this one go
    EXPECT_EQ(holders(), 2u);
    EXPECT_EQ(other->handle()->holders.load(), 2u);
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
