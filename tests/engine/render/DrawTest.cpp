// Drawing for real: what cameras put on the screen and into render textures, read back as pixels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DrawFixture.h"
#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/PngFile.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

// Draws small scenes in a real context and judges them by the pixels read back. For the TEST_F
// cases, DrawFixture opens the context with a 160 x 120 screen; the test then changes objects or
// settings, calls Step to draw a frame, and reads the screen or a render texture. A change shows
// only in a frame stepped after it, so pixels are read again each time. Most checks ask Share how
// much of a region has a colour, which leaves room for soft edges. The GL and GLES comparison
// builds its own engines, one for each kind of context.
TEST_F(DrawFixture, ABoxInFrontOfTheCameraCoversTheMiddleAndTheClearColourTheRest) {
    MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    // A unit box 2 units ahead, 60 degrees of vertical view: its near face, 1.5 away, spans
    // 1 / (2 * 1.5 * tan 30°) = 58 % of the height (69 of 120 rows: 25.5 to 94.5) and as many pixels
    // across (45.5 to 114.5), centred on the screen.
    MakeBox({0, 0, 2}, Color(1, 0, 0, 1));
    eng->Step(1);
    int w = 0, h = 0;
    auto px = Screen(w, h);
    ASSERT_EQ(w, 160);
    ASSERT_EQ(h, 120);
    // The regions keep 2.5 pixels clear of the box's edges on both sides: inside, 48 to 112
    // against 45.5 to 114.5; outside, up to 43 and from 117. The rows do the same with 28 to 92,
    // 23 and 97. Row 0 is the bottom of the screen.
    EXPECT_GT(Share(px, w, 48, 28, 112, 92, {255, 0, 0, 255}), 0.98) << "the middle is the box";
    EXPECT_GT(Share(px, w, 0, 0, 43, 120, {0, 0, 255, 255}), 0.98) << "the left edge is the clear colour";
    EXPECT_GT(Share(px, w, 117, 0, 160, 120, {0, 0, 255, 255}), 0.98) << "the right edge is the clear colour";
    EXPECT_GT(Share(px, w, 0, 97, 160, 120, {0, 0, 255, 255}), 0.98) << "the top rows are the clear colour";
    EXPECT_GT(Share(px, w, 0, 0, 160, 23, {0, 0, 255, 255}), 0.98) << "the bottom rows are the clear colour";
}

TEST_F(DrawFixture, APictureHoldsTheScreenAsDrawn) {
    MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    MakeBox({0.8f, 0.6f, 3}, Color(1, 0, 0, 1));  // up and to the right: a flipped picture differs
    const auto file = eng.dataDir() / "pictures" / "box.png";
    // Asked for before the step, so the picture is of the frame that Step draws, the same one
    // Screen reads afterwards.
    Display::Get().SavePicture(file);
    eng->Step(1);
    int w = 0, h = 0, pw = 0, ph = 0;
    auto screen = Screen(w, h);
    std::vector<Color32> picture;
    std::string error;
    ASSERT_TRUE(ReadPng(file, pw, ph, picture, error)) << error;
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
    // Compared whole and without tolerance, where Share would let each channel be 12 off.
    EXPECT_TRUE(picture == screen) << "the PNG is the screen, row for row";
    EXPECT_EQ(Display::Get().picturesSaved(), 1);
}

TEST_F(DrawFixture, TheSunLightsTheFaceTurnedToItAndFogHidesWhatIsFar) {
    Camera* cam = MakeCamera({0, 0, 0}, Color(0, 0, 0, 1));
    auto* sun = CreateObject("Sun")->AddComponent<Light>();
    sun->transform().SetEulerAngles({0, 0, 0});  // shining along +z, onto the box's near face
    // With black ambient light the sun is the only source, so a face turned away from it can read
    // as pure black.
    RenderSettings::SetAmbientLight(Color(0, 0, 0, 1));
    SceneObject* box = MakeBox({0, 0, 3}, Color(1, 1, 1, 1));
    // MakeBox gives an unlit material, on which the sun would have no effect; a diffuse one takes
    // its place.
    auto lit = std::make_shared<Material>(Shader::Find("Legacy Shaders/Diffuse"));
    lit->SetColor(Color(1, 1, 1, 1));
    box->GetComponent<MeshRenderer>()->SetSharedMaterial(lit);
    eng->Step(1);
    int w = 0, h = 0;
    auto px = Screen(w, h);
    // An 8 x 8 patch around the screen's centre, well inside the near face. Of its 64 pixels, 61
    // must match to pass 0.95.
    EXPECT_GT(Share(px, w, 76, 56, 84, 64, {255, 255, 255, 255}), 0.95) << "the face towards the sun is fully lit "
        << int(px[60 * 160 + 80].r) << " " << int(px[60 * 160 + 80].g) << " " << int(px[60 * 160 + 80].b);

    sun->transform().SetEulerAngles({0, 180, 0});  // now from behind: the near face is dark
    eng->Step(1);
    px = Screen(w, h);
    EXPECT_GT(Share(px, w, 76, 56, 84, 64, {0, 0, 0, 255}), 0.95) << "the face away from the sun is dark";

    // The sun is turned back so that the face would be white without fog; green can then come only
    // from the fog. Linear fog at 2.5 is (2.5 - 0.5) / (2 - 0.5) = 1.33, held at 1.
    sun->transform().SetEulerAngles({0, 0, 0});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogColor(Color(0, 1, 0, 1));
    RenderSettings::SetFogStartDistance(0.5f);
    RenderSettings::SetFogEndDistance(2.f);  // the face at 2.5 is past the end: all fog
    eng->Step(1);
    px = Screen(w, h);
    EXPECT_GT(Share(px, w, 76, 56, 84, 64, {0, 255, 0, 255}), 0.95) << "fog colour beyond the fog's end";
    (void)cam;
}

TEST_F(DrawFixture, AMirrorTextureFollowsWhatMovesInFrontOfItAndItsMaskHidesALayer) {
    Camera* mirror = MakeCamera({0, 0, 0}, Color(0, 0, 0, 1));
    auto texture = std::make_shared<RenderTexture>(64, 64, 24);
    mirror->targetTexture = texture;
    // Half the view's width on a square target is 2.5 * tan 30° = 1.44 at the box's far side, and
    // the box reaches only from x = -3.5 to -2.5, so none of it shows.
    SceneObject* box = MakeBox({-3, 0, 2}, Color(1, 1, 0, 1), 5);  // out of view, on layer 5
    eng->Step(1);
    auto before = Display::Get().ReadPixels(texture);
    ASSERT_EQ(before.size(), 64u * 64u);
    EXPECT_GT(Share(before, 64, 0, 0, 64, 64, {0, 0, 0, 255}), 0.99);

    box->transform().SetPosition({0, 0, 2});
    eng->Step(1);
    auto after = Display::Get().ReadPixels(texture);
    // The near face covers 58 % of the 64 pixels, about 13.5 to 50.5, so the region from 24 to 40
    // lies wholly on it.
    EXPECT_GT(Share(after, 64, 24, 24, 40, 40, {255, 255, 0, 255}), 0.98) << "the box moved in front";

    // Clears bit 5 alone; the other layers stay visible to the camera.
    mirror->cullingMask = ~(1 << 5);
    eng->Step(1);
    auto masked = Display::Get().ReadPixels(texture);
    EXPECT_GT(Share(masked, 64, 0, 0, 64, 64, {0, 0, 0, 255}), 0.99) << "layer 5 is masked out";
}

TEST_F(DrawFixture, FarClipLayerCullDistancesAndLodLevelsDecideWhatIsDrawn) {
    // A unit box 5 ahead on layer 3 (its near face 4.5 away); a second level of detail
    // (a green box) stands in for it when it is small on the screen.
    struct Case {
        const char* what;
        // The distances are in world units, and layerCull applies to layer 3 alone, with 0 for no
        // limit of its own. The threshold is the share of the screen's height down to which the
        // first level is drawn.
        float farClip, layerCull, lodThreshold;
        Color32 expected;
    } cases[] = {
        {"plainly in view", 100, 0, 0.01f, {255, 0, 0, 255}},
        {"beyond the far clip", 4, 0, 0.01f, {0, 0, 0, 255}},
        {"beyond its layer's cull distance", 100, 3, 0.01f, {0, 0, 0, 255}},
        {"within its layer's cull distance", 100, 8, 0.01f, {255, 0, 0, 255}},
        // The box is 1 / (2 * 5 * tan 30°) = 17 % of the screen's height: below a 0.3
        // threshold the detailed level gives way to the second.
        {"too small for the detailed level", 100, 0, 0.3f, {0, 255, 0, 255}},
        {"big enough for the detailed level", 100, 0, 0.1f, {255, 0, 0, 255}},
    };
    Camera* cam = MakeCamera({0, 0, 0}, Color(0, 0, 0, 1));
    // Both boxes share one place and one layer, so culling takes them together and the colour
    // tells what was drawn: red for the detailed level, green for the second, black for neither.
    SceneObject* box = MakeBox({0, 0, 5}, Color(1, 0, 0, 1), 3);
    SceneObject* low = MakeBox({0, 0, 5}, Color(0, 1, 0, 1), 3);
    auto* group = CreateObject("Group")->AddComponent<LODGroup>();
    group->transform().SetPosition({0, 0, 5});
    for (const auto& c : cases) {
        cam->farClipPlane = c.farClip;
        // The camera takes only full lists of 32, so a new one is built for each case, with zeros
        // for the layers not under test.
        std::vector<float> cull(32, 0.f);
        cull[3] = c.layerCull;
        cam->SetLayerCullDistances(cull);
        std::vector<LOD> lods(2);
        lods[0].screenRelativeTransitionHeight = c.lodThreshold;
        lods[0].renderers = {box->GetComponent<MeshRenderer>()};
        // Far below the box's 0.17 of the screen height, so the group never runs out of levels
        // here and black can only come from culling.
        lods[1].screenRelativeTransitionHeight = 0.001f;
        lods[1].renderers = {low->GetComponent<MeshRenderer>()};
        ASSERT_TRUE(group->SetLODs(lods));
        // Needed after SetLODs: the group's size is taken from its levels' meshes, and the height
        // on the screen is worked out from that size.
        group->RecalculateBounds();
        eng->Step(1);
        int w = 0, h = 0;
        auto px = Screen(w, h);
        EXPECT_GT(Share(px, w, 76, 56, 84, 64, c.expected), 0.95) << c.what;
    }
}

TEST_F(DrawFixture, PointLightsLightAsManyAsTheQualityAllowsAndNotTheMobileShaders) {
    MakeCamera({0, 0, 0}, Color(0, 0, 0, 1));
    // No ambient light and no sun: whatever brightness the box shows is the lamp's. The lamp is
    // 1.5 from the near face at 2.5, well within its range of 10.
    RenderSettings::SetAmbientLight(Color(0, 0, 0, 1));
    auto* lamp = CreateObject("Lamp")->AddComponent<Light>();
    lamp->type = LightType::Point;
    lamp->range = 10;
    lamp->intensity = 3;
    lamp->transform().SetPosition({0, 0, 1});  // between the camera and the box's near face
    SceneObject* box = MakeBox({0, 0, 3}, Color(1, 1, 1, 1));
    struct Case {
        const char* shader;
        int pixelLights;
        bool lit;
    } cases[] = {
        {"Legacy Shaders/Diffuse", 4, true},
        {"Legacy Shaders/Diffuse", 0, false},
        {"Mobile/Diffuse", 4, false},
    };
    for (const auto& c : cases) {
        auto m = std::make_shared<Material>(Shader::Find(c.shader));
        m->SetColor(Color(1, 1, 1, 1));
        box->GetComponent<MeshRenderer>()->SetSharedMaterial(m);
        // The limit is set before the step because it governs how that frame is lit. The second
        // case repeats the first one's shader with a limit of 0, so the limit alone turns the box
        // dark.
        QualitySettings::SetPixelLightCount(c.pixelLights);
        eng->Step(1);
        int w = 0, h = 0;
        auto px = Screen(w, h);
        // Row 60, column 80: index 60 * 160 + 80 = 9680, the middle of the box.
        const Color32 p = px[60 * 160 + 80];
        // The bounds lie far apart, above 100 or below 5, so the test does not depend on the exact
        // falloff of the light, and a half-lit box fails either way.
        if (c.lit) EXPECT_GT(p.r, 100) << c.shader << " with " << c.pixelLights << " pixel lights";
        else EXPECT_LT(p.r, 5) << c.shader << " with " << c.pixelLights << " pixel lights";
    }
}

TEST(DrawContexts, GlAndGlesDrawTheSamePixels) {
    // The same lit, fogged, textured scene on a GL 3.3 core context and on a GLES 3.0 one.
    auto draw = [](bool gles) {
        // Set before the engine is built and the context opened, since the variable picks the kind
        // of context. The description checked below shows that the choice took effect.
        if (gles) setenv("GAME_GLES", "1", 1);
        else unsetenv("GAME_GLES");
        testsupport::TestEngine eng;
        eng->device().screenWidth = 96;
        eng->device().screenHeight = 64;
        eng->scenes().LoadSceneFromJson({{"objects", json::array()}}, "draw", 60, LoadSceneMode::Single);
        std::vector<Color32> px;
        // An empty list stands for no context. The caller fails on it for GL but skips the test
        // for GLES.
        if (!Display::Get().Open()) return px;
        EXPECT_NE(Display::Get().description().find(gles ? "OpenGL ES" : "Core"), std::string::npos)
            << Display::Get().description();
        auto* cam = CreateObject("Camera")->AddComponent<Camera>();
        cam->transform().SetPosition({0, 1, -4});
        CreateObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({40, 30, 0});
        RenderSettings::SetFog(true);
        RenderSettings::SetFogDensity(0.05f);
        auto picture = std::make_shared<Texture2D>(2, 2);
        // Colours on one diagonal only: if one context turned the picture over, they would land on
        // the other diagonal and the pixels would differ.
        picture->SetPixel(0, 0, Color(1, 0, 0, 1));
        picture->SetPixel(1, 1, Color(0, 1, 0, 1));
        auto m = std::make_shared<Material>(Shader::Find("Standard"));
        m->SetColor(Color(0.8f, 0.8f, 0.8f, 1));
        m->SetMainTexture(picture);
        SceneObject* box = CreateObject("Box");
        box->transform().SetEulerAngles({20, 35, 0});
        box->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::CreateBox({2, 1, 1}));
        box->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        eng->Step(1);
        int w = 0, h = 0;
        Display::Get().ReadScreen(px, w, h);
        return px;
    };
    const auto gl = draw(false);
    const auto es = draw(true);
    // Leaves the environment without the variable, so tests run later in this process do not get a
    // GLES context.
    unsetenv("GAME_GLES");
    ASSERT_EQ(gl.size(), 96u * 64u);
    if (es.empty()) GTEST_SKIP() << "no GLES context here";
    int differing = 0, worst = 0;
    for (size_t i = 0; i < gl.size(); ++i) {
        // A pixel's difference is that of its worst channel: (200, 100, 50) against (201, 98, 50)
        // gives 2, which just passes the limit below.
        const int d = std::max({std::abs(gl[i].r - es[i].r), std::abs(gl[i].g - es[i].g), std::abs(gl[i].b - es[i].b)});
        differing += d > 0;
        worst = std::max(worst, d);
    }
    EXPECT_LE(worst, 2) << differing << " pixels differ";
}
