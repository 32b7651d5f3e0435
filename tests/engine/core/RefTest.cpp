// A reference keeps the target it last found alive: what it reads must still follow
// every way it can be pointed elsewhere, and every way its target can go.
#include <gtest/gtest.h>

#include <utility>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

using namespace engine;

TEST(Ref, ReadsWhatItNamesNowThroughCopiesMovesAndReassignments) {
    testsupport::TestEngine eng;
    auto* a = CreateObject("a");
    auto* b = CreateObject("b");
    Ref<SceneObject> r(a);
    ASSERT_EQ(r.get(), a);
    Ref<SceneObject> copy = r;
    Ref<SceneObject> moved = std::move(r);
    EXPECT_EQ(r.get(), nullptr) << "a moved-from reference names nothing";
    EXPECT_EQ(moved.get(), a);
    EXPECT_EQ(copy.get(), a);
    moved = b;
    EXPECT_EQ(moved.get(), b);
    copy.SetHandle(b->handle());
    EXPECT_EQ(copy.get(), b);
    Ref<Object> base(copy);
    EXPECT_EQ(base.get(), static_cast<Object*>(b));
    copy = std::move(moved);
    EXPECT_EQ(copy.get(), b);
    EXPECT_EQ(moved.get(), nullptr);
    copy = nullptr;
    EXPECT_EQ(copy.get(), nullptr);
    copy.SetHandle(a->handle());
    EXPECT_EQ(copy.get(), a);
}

TEST(Ref, ReadsEmptyOnceItsTargetIsFreedWhateverWasReadBefore) {
    testsupport::TestEngine eng;
    auto* a = CreateObject("a");
    auto* b = CreateObject("b");
    auto* other = CreateObject("other");
    Ref<SceneObject> ra(a), rb(b), seenTwice(a);
    ASSERT_TRUE(ra && rb && seenTwice && seenTwice);
    // Freeing an unrelated object leaves both named.
    eng->DestroyImmediate(other);
    EXPECT_EQ(ra.get(), a);
    EXPECT_EQ(rb.get(), b);
    eng->DestroyImmediate(a);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(seenTwice);
    EXPECT_EQ(rb.get(), b);
    Destroy(b);
    EXPECT_EQ(rb.get(), b) << "a destroy takes effect at the end of the frame";
    eng->Step(1);
    EXPECT_FALSE(rb);
}
