// Cameras: rendering with the frame loop and on demand, the main camera, cull distances.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

namespace {
// Checks when cameras render and what they note down about it, by stepping a fresh engine and
// reading render counts and records back. A TestEngine comes first in each test, because calls
// such as CreateObject, Camera::main and RenderAssets::Current are static and work on the running
// engine. Tests that make cameras in code then load an empty scene to hold them. A camera made
// here with enabled false stays out of the frame loop, so its count moves only when Render is
// called on it.
Camera* MakeCamera(const std::string& name, bool enabled, float depth = 0) {
    SceneObject* o = CreateObject(name);
    auto* c = o->AddComponent<Camera>();
    c->depth = depth;
    c->SetEnabled(enabled);
    return c;
}
} // namespace

TEST(Camera, RendersOnlyWhenAskedAndRecordsItsTarget) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", json::array()}}, "map", 60, LoadSceneMode::Single);
    Camera* map = MakeCamera("MapCamera", false);
    auto small = std::make_shared<RenderTexture>(400, 400, 0, RenderTextureFormat::ARGB32, "small");
    map->targetTexture = small;

    // Five frames with a target already set: having somewhere to draw does not make a disabled
    // camera draw. The texture object exists too, but counts as created only once something is
    // rendered into it.
    eng->Step(5);
    EXPECT_EQ(map->renderCount(), 0) << "a disabled camera never renders by itself";
    EXPECT_FALSE(small->IsCreated());

    map->Render();
    // An ASSERT, since the lines below call back() on the list of records, which needs at least
    // one entry. The record's target is reached through lock(), so it may be gone once the
    // texture's last owner lets go.
    ASSERT_EQ(map->renderCount(), 1);
    EXPECT_EQ(map->renders().back().frame, Time::frameCount());
    EXPECT_EQ(map->renders().back().target.lock(), small);
    EXPECT_TRUE(map->renders().back().onDemand);
    EXPECT_EQ(small->renderCount(), 1);
    EXPECT_EQ(small->lastCameraName(), "MapCamera");
    EXPECT_TRUE(small->IsCreated());

    auto big = std::make_shared<RenderTexture>(2000, 1000, 0, RenderTextureFormat::ARGB32, "big");
    map->targetTexture = big;
    eng->Step(1);
    map->Render();
    EXPECT_EQ(map->renders().back().target.lock(), big);
    // Counts are kept per texture as well as per camera: the camera now stands at 2, each texture
    // at 1.
    EXPECT_EQ(small->renderCount(), 1);
    EXPECT_EQ(big->renderCount(), 1);
    eng->Step(3);
    EXPECT_EQ(map->renderCount(), 2);
}

TEST(Camera, EnabledCamerasRenderOnceAFrameByDepthAndTheMainOneIsTagged) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", json::array()}}, "cams", 60, LoadSceneMode::Single);
    Camera* far = MakeCamera("FarView", true, -1);
    Camera* game = MakeCamera("Game", true, 0);
    game->gameObject().SetTag("MainCamera");
    // Off carries the same tag as Game, so only its disabled state keeps it from being the main
    // camera.
    Camera* off = MakeCamera("Off", false);
    off->gameObject().SetTag("MainCamera");

    EXPECT_EQ(Camera::main(), game) << "a disabled camera is never the main one";
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], far) << "lower depth first";

    eng->Step(3);
    EXPECT_EQ(game->renderCount(), 3);
    EXPECT_EQ(far->renderCount(), 3);
    EXPECT_FALSE(game->renders().back().onDemand);
    EXPECT_TRUE(game->renders().back().toScreen);

    // Game's component stays enabled; only its object is switched off. Two more frames leave the
    // count at 3, and no main camera is left, since Off is disabled and FarView has no tag.
    game->gameObject().SetActive(false);
    eng->Step(2);
    EXPECT_EQ(game->renderCount(), 3) << "an inactive object's camera does not render";
    EXPECT_EQ(Camera::main(), nullptr);

    Destroy(&far->gameObject());
    // The list is read after a frame has passed over the Destroy. With FarView gone, Game inactive
    // and Off disabled, nothing remains in it.
    eng->Step(1);
    EXPECT_TRUE(Camera::allCameras().empty());
}

TEST(Camera, CullDistancesAreThirtyTwoLayers) {
    testsupport::TestEngine eng;
    json dists = json::array();
    // The index is the layer: layer 25 gets 110, layer 14 gets 40. Zero sets no distance of its
    // own for a layer.
    for (int i = 0; i < 32; ++i) dists.push_back(i == 25 ? 110 : (i == 14 ? 40 : 0));
    json doc = {{"objects",
                 {{{"name", "Cam"},
                   {"components",
                    {{{"type", "Camera"},
                      {"fields", {{"farClipPlane", 180}, {"layerCullDistances", dists}, {"orthographic", true}}}}}}},
                  {{"name", "Short"},
                   {"components", {{{"type", "Camera"}, {"fields", {{"layerCullDistances", {5, 6}}}}}}}}}}};
    // Capturing has to start before the load, because the line about the short list is logged
    // while the scene is read.
    LogCapture log;
    Scene* scene = eng->scenes().LoadSceneFromJson(doc, "cull", 61, LoadSceneMode::Single);
    auto* cam = scene->Find("Cam")->GetComponent<Camera>();
    EXPECT_EQ(cam->farClipPlane, 180.f);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->layerCullDistances()[25], 110.f);
    EXPECT_EQ(cam->layerCullDistances()[14], 40.f);
    auto* shortCam = scene->Find("Short")->GetComponent<Camera>();
    ASSERT_EQ(shortCam->layerCullDistances().size(), 32u) << "a short list is filled up, with a log line";
    EXPECT_EQ(shortCam->layerCullDistances()[1], 6.f);
    EXPECT_TRUE(log.Contains("cull distances"));

    log.Clear();
    // Unlike a short list in a scene file, a call with 31 values is refused whole: the 110 from
    // the file stays, with one warning.
    EXPECT_FALSE(cam->SetLayerCullDistances(std::vector<float>(31, 1.f)));
    EXPECT_EQ(cam->layerCullDistances()[25], 110.f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    std::vector<float> low(32, 0.f);
    low[25] = 60;
    EXPECT_TRUE(cam->SetLayerCullDistances(low));
    EXPECT_EQ(cam->layerCullDistances()[25], 60.f);
}

TEST(Camera, RenderTexturesFromTheAssetsAreCopiedNotShared) {
    testsupport::TestEngine eng;
    auto proto = std::make_shared<RenderTexture>(256, 128, 16, RenderTextureFormat::ARGB32, "DM/M Texture");
    RenderAssets::Current().textures().Add(proto);
    auto found = RenderTexture::LoadByName("DM/M Texture");
    ASSERT_EQ(found, proto);
    // Gives the stored texture a render of its own, so the 0 read from the copy shows that the
    // count is not carried over.
    found->RecordRender(1, "x");
    auto instance = std::make_shared<RenderTexture>(*found);
    EXPECT_EQ(instance->width(), 256);
    EXPECT_EQ(instance->height(), 128);
    EXPECT_EQ(instance->depth(), 16);
    EXPECT_EQ(instance->renderCount(), 0) << "a copy starts with nothing rendered";
    LogCapture log;
    EXPECT_EQ(RenderTexture(4, 4, 7).depth(), 24);
    EXPECT_EQ(RenderTexture(0, -3).width(), 1);
    // Three bad values, three warnings: depth 7, width 0 and height -3.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);
}

namespace {
// A system that makes a camera from its frame-start hook, as an input click handler might.
struct SpawnsCamera : EngineSystem {
    Camera* made = nullptr;
    void BeginFrame() override {
        // The null check keeps this to one camera; without it each frame would add another.
        if (!made) made = CreateObject("Spawned")->AddComponent<Camera>();
    }
};
} // namespace

TEST(Camera, ACameraMadeInsideASystemHookRendersThatFrame) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", json::array()}}, "spawn", 60, LoadSceneMode::Single);
    auto& spawner = eng->system<SpawnsCamera>();  // the camera system does not exist yet
    // The order matters here: the camera system must still be absent when the frame starts, so
    // that it first appears while the hooks are running.
    ASSERT_EQ(eng->findSystem<CameraSystem>(), nullptr);
    eng->Step(1);
    ASSERT_NE(spawner.made, nullptr);
    EXPECT_EQ(spawner.made->renderCount(), 1);
    eng->Step(1);
    EXPECT_EQ(spawner.made->renderCount(), 2);
}
