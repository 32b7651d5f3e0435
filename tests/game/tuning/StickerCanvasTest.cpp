// The sticker canvas: its render texture, clearing, the base it always renders
// from, and the pixels a render leaves in a car's texture (drawn for real on the
// offscreen context; regions checked with a tolerance).
#include <gtest/gtest.h>

#include "PainterFixture.h"
#include "engine/render/Display.h"
#include "engine/render/RenderTexture.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "game/tuning/PaintableSurface.h"
#include "game/tuning/StickerSlot.h"

using engine::Color32;
using engine::Vec3;

namespace {

// The pixel at texture point (u, v) of a square texture of `size` pixels.
Color32 At(const std::vector<Color32>& px, int size, float u, float v) {
    return px[size_t(int(v * float(size))) * size_t(size) + size_t(int(u * float(size)))];
}

void ExpectPixel(Color32 p, int r, int g, int b, const char* what, int tol = 3) {
    EXPECT_NEAR(p.r, r, tol) << what;
    EXPECT_NEAR(p.g, g, tol) << what;
    EXPECT_NEAR(p.b, b, tol) << what;
}

engine::SceneObject* Sticker(const stickers::Canvas& c, Vec3 at, Vec3 scale, engine::Color tint) {
    engine::SceneObject* s = PlayerDatas::LoadOneSticker(at, scale, {0, 0, 0}, tint, 0, "", 0, false, false, false);
    EXPECT_NE(s, nullptr);
    EXPECT_EQ(s ? s->transform().parent() : nullptr, c.canvas->parentVinyls.get());
    return s;
}

} // namespace

TEST(StickerCanvas, RenderTexturesAreReusedOrMadeAtTheDevicesSize) {
    struct Case {
        bool lowRam;
        int size;
    } cases[] = {{false, 1024}, {true, 700}};
    for (const Case& c : cases) {
        testsupport::TestEngine eng;
        stickers::Canvas canvas;
        V::LowRAM = c.lowRam;
        auto made = canvas.canvas->CreateNewRenderTexture(nullptr);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->width(), c.size);
        EXPECT_EQ(made->height(), c.size);
        EXPECT_EQ(made->depth(), 0);
        EXPECT_EQ(canvas.camera->targetTexture, made);
        auto own = std::make_shared<engine::RenderTexture>(64, 64);
        EXPECT_EQ(canvas.canvas->CreateNewRenderTexture(own), own) << "a given texture is kept";
        EXPECT_EQ(canvas.camera->targetTexture, own);
        V::LowRAM = false;
    }
}

TEST(StickerCanvas, ClearedOnlyOnceTheStickersAreGoneAtTheEndOfTheFrame) {
    testsupport::TestEngine eng;
    stickers::Canvas canvas;
    stickers::MakeCatalogue();
    Sticker(canvas, {0, 0, 0.9f}, {0.1f, 0.1f, 1}, {1, 1, 1, 1});
    EXPECT_FALSE(canvas.canvas->isCleared());
    canvas.canvas->ClearAllVinyls();
    EXPECT_FALSE(canvas.canvas->isCleared()) << "still there in this frame";
    eng->Step(1);
    EXPECT_TRUE(canvas.canvas->isCleared());
    // A later clearing waits for a following frame, after this frame's render.
    Sticker(canvas, {0, 0, 0.9f}, {0.1f, 0.1f, 1}, {1, 1, 1, 1});
    canvas.canvas->ClearAllVinylsAfter();
    canvas.canvas->ClearAllVinylsAfter();
    EXPECT_FALSE(canvas.canvas->isCleared());
    eng->Step(2);
    EXPECT_TRUE(canvas.canvas->isCleared());
}

// A white base painted (0.2, 0.4, 0.6): (51, 102, 153). A red sticker 0.2 wide at
// texture point (0.25, 0.75), a half-transparent green one at (0.75, 0.25) mixed
// over the base by source-over: (0.5 * 51, 0.5 * 255 + 0.5 * 102, 0.5 * 153), and a
// blue one nearer the camera over the red one's right half.
TEST(StickerCanvas, ARenderPutsTheStickersTintsOverThePaintedBase) {
    painter::Garage g;
    ASSERT_TRUE(engine::Display::Get().Open()) << "no drawing context";
    g.datas->StockMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    g.datas->StockMaterial->SetMainTexture(stickers::Solid(8, {1, 1, 1, 1}));
    stickers::StorePicture(0, 17, {-0.25f, 0.25f, 0.9f}, {}, {0.2f, 0.2f, 1}, {1, 0, 0, 1}, 0);
    stickers::StorePicture(1, 17, {0.25f, -0.25f, 0.89f}, {}, {0.2f, 0.2f, 1}, {0, 1, 0, 0.5f}, 2);
    stickers::StorePicture(2, 17, {-0.15f, 0.25f, 0.88f}, {}, {0.1f, 0.2f, 1}, {0, 0, 1, 1}, 0);
    ASSERT_TRUE(g.canvas.canvas->PaintCar(*g.datas, {0.2f, 0.4f, 0.6f, 1}, true));
    EXPECT_EQ(g.datas->CarMat->mainTexture(), g.datas->renderTexture) << "the body shows the canvas";
    const auto px = engine::Display::Get().ReadPixels(g.datas->renderTexture);
    ASSERT_EQ(px.size(), size_t(1024 * 1024));
    ExpectPixel(At(px, 1024, 0.5f, 0.5f), 51, 102, 153, "bare base");
    ExpectPixel(At(px, 1024, 0.18f, 0.75f), 255, 0, 0, "red sticker");
    ExpectPixel(At(px, 1024, 0.75f, 0.25f), 26, 179, 77, "half-transparent green");
    ExpectPixel(At(px, 1024, 0.33f, 0.75f), 0, 0, 255, "blue covers red");
    ExpectPixel(At(px, 1024, 0.25f, 0.9f), 51, 102, 153, "just above the red sticker");
}

// A text sticker is its text in its colour: two red full blocks (U+2588) at the text
// brush's scale of 5, an em of 5 x 0.02 = 0.1, centred on texture point (0.25, 0.75). The block's
// line box is 1.164 em high (DejaVu Sans), so the text reaches 0.058 above and below
// that point; each block is about 0.07 wide.
TEST(StickerCanvas, ATextStickerPutsItsLettersInItsColourOnTheBody) {
    painter::Garage g;
    ASSERT_TRUE(engine::Display::Get().Open()) << "no drawing context";
    g.datas->StockMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    g.datas->StockMaterial->SetMainTexture(stickers::Solid(8, {1, 1, 1, 1}));
    stickers::StorePicture(0, 17, {-0.25f, 0.25f, 0.9f}, {}, {5, 5, 5}, {1, 0, 0, 1}, 0);
    engine::Prefs::SetInt(StickerSlot::Key(StickerSlot::IsText, 0, 17), 1);
    engine::Prefs::SetString(StickerSlot::Key(StickerSlot::Text, 0, 17), "\xE2\x96\x88\xE2\x96\x88");
    ASSERT_TRUE(g.canvas.canvas->PaintCar(*g.datas, {0.2f, 0.4f, 0.6f, 1}, true));
    const auto px = engine::Display::Get().ReadPixels(g.datas->renderTexture);
    ASSERT_EQ(px.size(), size_t(1024 * 1024));
    for (float du : {-0.05f, -0.02f, 0.02f, 0.05f})
        for (float dv : {-0.04f, 0.f, 0.04f}) ExpectPixel(At(px, 1024, 0.25f + du, 0.75f + dv), 255, 0, 0, "the text");
    ExpectPixel(At(px, 1024, 0.25f, 0.82f), 51, 102, 153, "above the text");
    ExpectPixel(At(px, 1024, 0.25f, 0.68f), 51, 102, 153, "below the text");
    ExpectPixel(At(px, 1024, 0.08f, 0.75f), 51, 102, 153, "left of the text");
    ExpectPixel(At(px, 1024, 0.42f, 0.75f), 51, 102, 153, "right of the text");
    ExpectPixel(At(px, 1024, 0.75f, 0.25f), 51, 102, 153, "the rest of the body");
}

TEST(StickerCanvas, TheBaseIsTheCarsOwnTextureSoADeletedStickerIsGoneFromTheNextRender) {
    painter::Garage g;
    ASSERT_TRUE(engine::Display::Get().Open()) << "no drawing context";
    auto own = stickers::Solid(8, {1, 1, 1, 1});
    g.datas->StockMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    g.datas->StockMaterial->SetMainTexture(own);
    stickers::StorePicture(0, 17, {0, 0, 0.9f}, {}, {0.4f, 0.4f, 1}, {1, 0, 0, 1}, 0);
    ASSERT_TRUE(g.canvas.canvas->PaintCar(*g.datas, {1, 1, 1, 1}, false));
    ExpectPixel(At(engine::Display::Get().ReadPixels(g.datas->renderTexture), 1024, 0.5f, 0.5f), 255, 0, 0, "sticker");
    PlayerDatas::DeleteOneSticker(*g.car, 0);
    g.eng->Step(1);
    ASSERT_TRUE(g.canvas.canvas->PaintCar(*g.datas, {1, 1, 1, 1}, false));
    EXPECT_EQ(g.canvas.canvas->basTextureMat->mainTexture(), own);
    ExpectPixel(At(engine::Display::Get().ReadPixels(g.datas->renderTexture), 1024, 0.5f, 0.5f), 255, 255, 255,
                "deleted sticker");
}

// The painter's whole road: a tap at the body's centre, a tint, a save, and the car
// painted again from the stored slot gives the same pixels.
TEST(StickerCanvas, ATappedStickerIsPaintedIntoTheBodyTextureAndComesBackAfterARebuild) {
    painter::Garage g;
    ASSERT_TRUE(engine::Display::Get().Open()) << "no drawing context";
    g.datas->StockMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    g.datas->StockMaterial->SetMainTexture(stickers::Solid(8, {1, 1, 1, 1}));
    ASSERT_TRUE(g.canvas.canvas->PaintCar(*g.datas, {0.2f, 0.4f, 0.6f, 1}, true));
    g.painter->PrepareBody();
    V::money = 1000;
    g.painter->LastVinylIndex = 2;
    g.Tap({100, 100});
    ASSERT_TRUE(g.painter->LastBrush);
    g.painter->LastBrush->transform().SetLocalScale({0.2f, 0.2f, 1});
    g.painter->LastBrush->GetComponent<engine::MeshRenderer>()->material()->SetColor({1, 0.5f, 0, 1});
    g.canvas.canvas->Render();
    const auto placed = engine::Display::Get().ReadPixels(g.datas->renderTexture);
    ASSERT_FALSE(placed.empty());
    // The left panel's centre is texture point (0.25, 0.5).
    ExpectPixel(At(placed, 1024, 0.25f, 0.5f), 255, 128, 0, "the tapped point");
    ExpectPixel(At(placed, 1024, 0.75f, 0.5f), 51, 102, 153, "the right panel");

    ASSERT_TRUE(g.screen->SaveVinyl());
    g.canvas.canvas->ClearAllVinyls();
    g.eng->Step(1);
    ASSERT_TRUE(g.canvas.canvas->PaintCar(*g.datas, {0.2f, 0.4f, 0.6f, 1}, true));
    const auto again = engine::Display::Get().ReadPixels(g.datas->renderTexture);
    for (float u : {0.16f, 0.25f, 0.34f, 0.5f, 0.75f})
        for (float v : {0.42f, 0.5f, 0.58f}) {
            const Color32 a = At(placed, 1024, u, v), b = At(again, 1024, u, v);
            EXPECT_NEAR(a.r, b.r, 3) << u << " " << v;
            EXPECT_NEAR(a.g, b.g, 3) << u << " " << v;
            EXPECT_NEAR(a.b, b.b, 3) << u << " " << v;
        }
}

// A picture that no turn or flip maps onto itself (its upper-left quarter red, its
// upper-right quarter green, its lower half clear) stuck at the middle of five faces
// of a box body shaped like a saloon's (1.8 x 0.8 x 4.5 m): seen from outside, each
// shows red at the viewer's upper left, green at the upper right and the paint below.
// Up is world up on the upright faces and the car's front on the roof.
TEST(StickerCanvas, APictureReadsUprightAndUnmirroredOnTheRearTheSidesTheFrontAndTheRoof) {
    testsupport::TestEngine eng;
    ASSERT_TRUE(engine::Display::Get().Open()) << "no drawing context";
    stickers::Canvas canvas;
    stickers::MakeCatalogue();
    auto picture = std::make_shared<engine::Texture2D>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture->SetPixel(x, y, y < 8 ? engine::Color{0, 0, 0, 0} : x < 8 ? engine::Color{1, 0, 0, 1}
                                                                               : engine::Color{0, 1, 0, 1});
    picture->Apply();
    V::AllVinyls[0]->sprite = picture;
    CarDatas* car = stickers::BareCar(17);
    car->StockMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    car->StockMaterial->SetMainTexture(stickers::Solid(8, {1, 1, 1, 1}));
    engine::SceneObject* body = engine::CreateObject("body");
    body->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreateAtlasBox());
    body->transform().SetLocalScale({1.8f, 0.8f, 4.5f});
    PaintableSurface::EnsureMeshCollider(*body);
    eng->Step(1);

    struct Face {
        const char* name;
        Vec3 normal, up;
        float halfWidth, halfHeight;
    } faces[] = {
        {"rear", {0, 0, -1}, {0, 1, 0}, 0.9f, 0.4f},   {"left side", {-1, 0, 0}, {0, 1, 0}, 2.25f, 0.4f},
        {"right side", {1, 0, 0}, {0, 1, 0}, 2.25f, 0.4f}, {"front", {0, 0, 1}, {0, 1, 0}, 0.9f, 0.4f},
        {"roof", {0, 1, 0}, {0, 0, 1}, 0.9f, 2.25f},
    };
    // The texture point a ray from outside meets at `right`, `up` off the face's middle.
    auto pointOn = [](const Face& f, float right, float up) {
        const Vec3 r = glm::cross(f.up, -f.normal);
        engine::RaycastHit hit;
        EXPECT_TRUE(engine::Physics::Raycast(f.normal * 10.f + r * (right * f.halfWidth) + f.up * (up * f.halfHeight),
                                             -f.normal, hit));
        return hit.textureCoord;
    };
    int slot = 0;
    for (const Face& f : faces) {
        const engine::Vec2 c = pointOn(f, 0, 0);
        stickers::StorePicture(slot, 17, {c.x - 0.5f, c.y - 0.5f, 0.9f - 0.01f * float(slot)}, {}, {0.2f, 0.2f, 1},
                               {1, 1, 1, 1}, 0);
        ++slot;
    }
    ASSERT_TRUE(canvas.canvas->PaintCar(*car, {0.2f, 0.4f, 0.6f, 1}, true));
    const auto px = engine::Display::Get().ReadPixels(car->renderTexture);
    ASSERT_EQ(px.size(), size_t(1024 * 1024));
    for (const Face& f : faces) {
        SCOPED_TRACE(f.name);
        auto at = [&](float right, float up) {
            const engine::Vec2 t = pointOn(f, right, up);
            return At(px, 1024, t.x, t.y);
        };
        ExpectPixel(at(-0.2f, 0.2f), 255, 0, 0, "upper left");
        ExpectPixel(at(0.2f, 0.2f), 0, 255, 0, "upper right");
        ExpectPixel(at(-0.2f, -0.2f), 51, 102, 153, "lower left");
        ExpectPixel(at(0.2f, -0.2f), 51, 102, 153, "lower right");
    }
}
