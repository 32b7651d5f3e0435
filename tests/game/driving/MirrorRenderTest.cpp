// Mirror cameras render by hand at 0.04 s per metre from the main camera, not at
// all beyond 50 m nor without their mirror surface.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/DelayCamFrameRate.h"
#include "tests/game/core/GameFixture.h"

TEST(MirrorRender, RendersPerSecondFollowTheDistance) {
    struct Case {
        float distance;
        bool mirror;
        int low, high;  // renders in the first second
    } cases[] = {
        {0, true, 99, 101},   // every frame
        {1, true, 25, 26},    // every 0.04 s
        {10, true, 3, 3},     // at 0, 0.4 and 0.8 s
        {60, true, 0, 0},     // beyond 50 m
        {1, false, 0, 0},     // no mirror surface
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.distance) + " m" + (c.mirror ? "" : ", no mirror"));
        testgame::GameFixture game(0.01f);
        game.Enter(testgame::kLevelScene);
        ASSERT_TRUE(V::mainController);
        engine::SceneObject* camObject = engine::CreateObject("mCam");
        auto* camera = camObject->AddComponent<engine::Camera>();
        camObject->transform().SetPosition(V::mainController->transform().position() + engine::Vec3{0, 0, c.distance});
        auto* renderer = camObject->AddComponent<DelayCamFrameRate>();
        EXPECT_FALSE(camera->enabled()) << "the frame loop no longer renders it";
        if (c.mirror) renderer->mirror = engine::CreateObject("Mmirror");
        const int before = camera->renderCount();
        renderer->RestartCoroutine();  // the loop starts again with a render at once
        game.eng->RunFor(0.995f);
        const int renders = camera->renderCount() - before;
        EXPECT_GE(renders, c.low);
        EXPECT_LE(renders, c.high);
    }
}
