// The verlet rope: it hangs between its anchors without stretching and follows
// an anchor that moves.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/Rope.h"

TEST(Rope, HangsSlackBetweenItsAnchorsAndFollowsThem) {
    testsupport::TestEngine eng(0.02f);
    auto* a = engine::CreateObject("begin");
    auto* b = engine::CreateObject("end");
    a->transform().SetPosition({0, 2, 0});
    b->transform().SetPosition({2, 2, 0});
    auto* rope = engine::CreateObject("hose")->AddComponent<engine::Rope>();
    rope->begin = &a->transform();
    rope->end = &b->transform();
    rope->length = 3;
    rope->segments = 10;
    rope->iterations = 30;
    rope->Rebuild();
    eng->RunFor(5);
    const auto& p = rope->points();
    ASSERT_EQ(p.size(), 11u);
    // A 3 m rope over a 2 m gap sags: its middle hangs well below the anchors
    // (a taut V of two 1.5 m halves would reach 1.12 m down).
    EXPECT_LT(p[5].y, 2 - 0.6f);
    EXPECT_GT(p[5].y, 2 - 1.12f - 0.05f);
    for (size_t i = 0; i + 1 < p.size(); ++i) EXPECT_LE(glm::length(p[i + 1] - p[i]), 0.3f + 0.02f);
    b->transform().SetPosition({10, 2, 0});
    eng->Step(1);
    EXPECT_EQ(rope->points().back(), engine::Vec3(10, 2, 0)) << "the end rides on its anchor";
}
