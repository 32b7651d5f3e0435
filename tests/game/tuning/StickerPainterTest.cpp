// The sticker painter: a tap places a sticker at the touched texture point, the
// mirror twin lands on the mirrored side, handles turn it, and presses that are no
// taps on the car place nothing.
#include <gtest/gtest.h>

#include "PainterFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Root.h"
#include "engine/ui/Widget.h"
#include "game/tuning/DecalIcon.h"

using engine::Vec2;
using engine::Vec3;
using painter::Garage;

namespace {

void ExpectVec(const Vec3& a, const Vec3& b, const char* what, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// The same angle, read back in [0, 360).
void ExpectAngle(float a, float b, const char* what) {
    EXPECT_NEAR(std::remainder(a - b, 360.f), 0.f, 0.5f) << what << ": " << a << " vs " << b;
}

const Vec2 kCentre{100, 100};

} // namespace

TEST(StickerPainter, ATapOnTheBodyPlacesTheStickerAtTheTouchedTexturePointAndTheTwinOnTheOtherSide) {
    Garage g;
    g.painter->LastVinylIndex = 2;
    g.Tap(kCentre);
    ASSERT_TRUE(g.painter->LastBrush);
    engine::Transform& brush = g.painter->LastBrush->transform();
    EXPECT_EQ(brush.parent(), g.canvas.canvas->parentVinyls.get());
    // Texture point (0.25, 0.5) less the orthographic size 0.5; slot 0 is free: depth 0.9.
    ExpectVec(brush.localPosition(), {-0.25f, 0, 0.9f}, "new sticker");
    EXPECT_EQ(g.painter->action, 0);
    EXPECT_TRUE(g.screen->EdtiButtons[0]->activeSelf());
    // The handles stand at the touched body point.
    ASSERT_TRUE(g.painter->plane);
    ExpectVec(g.painter->plane->transform().position(), {-1, 0, 0}, "handles");
    // The sticker wears the chosen catalogue entry's picture.
    EXPECT_EQ(brush.gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTexture(),
              V::AllVinyls[2]->sprite);

    // With a twin, moving the sticker to a body point 1 m toward the front (z = 1)
    // puts the twin at the mirrored point of the right panel.
    g.painter->MakeSymetrick();
    ASSERT_TRUE(g.painter->mirrorBruch);
    g.painter->action = 1;  // as a grab of the move handle sets
    const Vec2 front = painter::PixelOf({-1, 0, 1});
    g.input().TouchBegin(0, front);
    g.eng->Step(1);
    ExpectVec(brush.localPosition(), {0.25f + 1.f / 12 - 0.5f, 0, 0.9f}, "moved sticker");
    ExpectVec(g.painter->mirrorBruch->transform().localPosition(), {0.75f + 1.f / 12 - 0.5f, 0, 0.9f}, "twin");
    g.input().TouchEnd(0);
    g.eng->Step(1);
}

TEST(StickerPainter, AStickerPlacedWithEverySlotTakenLiesAtDepthPointNineOne) {
    Garage g;
    for (int s = 0; s < 100; ++s) engine::Prefs::SetInt("HasSticker_" + std::to_string(s) + "_17", 1);
    g.Tap(kCentre);
    ASSERT_TRUE(g.painter->LastBrush);
    EXPECT_NEAR(g.painter->LastBrush->transform().localPosition().z, 0.91f, 1e-5f);
}

TEST(StickerPainter, PressesThatAreNoTapOnTheCarPlaceNothing) {
    struct Case {
        const char* what;
        Vec2 from, to;
        bool onControl, places;
    } cases[] = {
        {"a tap", kCentre, kCentre, false, true},
        {"a swipe of 6 px", kCentre, kCentre + Vec2(6, 0), false, false},
        {"a tap on a control", kCentre, kCentre, true, false},
        // The press began on a control and ends near the screen origin, where the body is seen.
        {"a press from a control ending at the corner", kCentre, {2, 2}, true, false},
    };
    for (const Case& c : cases) {
        Garage g;
        if (c.onControl) {
            engine::SceneObject* root = engine::CreateObject("UI Root");
            root->AddComponent<ui::Root>();
            engine::SceneObject* b = engine::CreateObject("button");
            b->transform().SetParent(&root->transform(), false);
            auto* w = b->AddComponent<ui::Widget>();
            w->width = w->height = 100;
            b->AddComponent<ui::Button>();
            g.eng->Step(1);
        }
        g.Press(c.from, c.to);
        EXPECT_EQ(bool(g.painter->LastBrush), c.places) << c.what;
        EXPECT_EQ(g.CanvasChildren(), c.places ? 1 : 0) << c.what;
    }
}

TEST(StickerPainter, TwoFingersNeitherPlaceNorDrag) {
    Garage g;
    g.input().TouchBegin(0, kCentre);
    g.input().TouchBegin(1, kCentre + Vec2(20, 0));
    g.eng->Step(1);
    g.input().TouchEnd(0);
    g.input().TouchEnd(1);
    g.eng->Step(2);
    EXPECT_FALSE(g.painter->LastBrush);
    EXPECT_EQ(g.CanvasChildren(), 0);
}

TEST(StickerPainter, AQuarterTurnOfTheRotateHandleTurnsTheStickerNinetyAndTheTwinBack) {
    Garage g;
    g.Tap(kCentre);
    ASSERT_TRUE(g.painter->LastBrush && g.painter->plane);
    g.painter->MakeSymetrick();
    // The rotate handle stands 1 m above the handles' centre; its box's front face
    // (x = -1.25) is seen 0.0625 m lower than its centre, which is the grab offset.
    g.input().TouchBegin(0, painter::PixelOf({-1.25f, 0.9375f, 0}));
    g.eng->Step(1);
    ASSERT_TRUE(g.painter->dragging);
    EXPECT_EQ(g.painter->action, 2);
    // A quarter turn to the sticker's right: the handle ends 1 m toward -z, seen on
    // the drag surface with the same offset.
    g.input().TouchMove(0, painter::PixelOf({-1.25f, -0.0625f, -1}));
    g.eng->Step(1);
    ExpectAngle(g.painter->LastBrush->transform().localEulerAngles().z, 90, "sticker");
    ExpectAngle(g.painter->mirrorBruch->transform().localEulerAngles().z, -90, "twin");
    g.input().TouchEnd(0);
    g.eng->Step(1);
    EXPECT_FALSE(g.painter->dragging);
    EXPECT_EQ(g.painter->action, 0);
    // The sticker keeps its texture point through the turn.
    ExpectVec(g.painter->LastBrush->transform().localPosition(), {-0.25f, 0, 0.9f}, "turned sticker");
}

TEST(StickerPainter, TheScaleHandleGrowsAnAxisUpToThirtyAndShrinksItThroughZero) {
    struct Case {
        float start;  // the sticker's x scale
        float toZ;    // where the scale handle (at z = -1, 1 m right of the centre) is dragged
        float x;      // the sticker's x scale afterwards
    } cases[] = {
        {1, -2, 1.1f},         // 1 m outward: 0.1 per metre
        {1, -0.5f, 0.95f},     // half a metre inward
        {29.95f, -2, 29.95f},  // 30.05 would pass the limit: unchanged
        {0.05f, 0, -0.05f},    // all the way in: through zero, the sticker flips
    };
    for (const Case& c : cases) {
        Garage g;
        g.Tap(kCentre);
        ASSERT_TRUE(g.painter->LastBrush);
        g.painter->MakeSymetrick();
        g.painter->LastBrush->transform().SetLocalScale({c.start, 1, 1});
        // The scale frame lies on the left panel: its x runs toward -z, its y up.
        g.painter->ScaleQuad->transform().SetEulerAngles({0, 90, 0});
        g.input().TouchBegin(0, painter::PixelOf({-1.25f, 0, -0.9375f}));
        g.eng->Step(1);
        ASSERT_EQ(g.painter->action, 3) << c.start;
        g.input().TouchMove(0, painter::PixelOf({-1.25f, 0, c.toZ + 0.0625f}));
        g.eng->Step(1);
        const Vec3 s = g.painter->LastBrush->transform().localScale();
        EXPECT_NEAR(s.x, c.x, 1e-3f) << c.start << " to " << c.toZ;
        EXPECT_NEAR(s.y, 1, 1e-3f) << "no vertical travel";
        ExpectVec(g.painter->mirrorBruch->transform().localScale(), {s.x, -s.y, s.z}, "twin");
        g.input().TouchEnd(0);
        g.eng->Step(1);
    }
}

TEST(StickerPainter, EditorIconsFadeInStepsAndStopInsideTheirLimits) {
    testsupport::TestEngine eng;
    engine::SceneObject* icon = stickers::Quad("icon", std::make_shared<engine::Material>(), 0);
    auto* fade = icon->AddComponent<DecalIcon>();
    auto material = icon->GetComponent<engine::MeshRenderer>()->material();
    eng->Step(1);
    fade->Hide();
    eng->Step(3);
    EXPECT_LT(material->color().a, 1);
    eng->RunFor(1);
    EXPECT_NEAR(material->color().a, 0.04f, 1e-4f) << "1 - 12 x 0.08, the last step at or above 0";
    material->SetColor({1, 1, 1, 0});
    fade->Show();
    eng->RunFor(0.1f);
    fade->Hide();  // takes over from the running fade
    const float turned = material->color().a;
    eng->RunFor(0.1f);
    EXPECT_LT(material->color().a, turned);
    material->SetColor({1, 1, 1, 0});
    fade->maxAlpha = 0.5f;
    fade->Show();
    eng->RunFor(1);
    EXPECT_NEAR(material->color().a, 0.48f, 1e-4f) << "6 x 0.08, the last step at or below 0.5";
}

TEST(StickerPainter, TheSideProbeBehindTheTouchedPointTurnsTheScaleFrame) {
    struct Case {
        const char* probe;
        Vec3 euler;  // with the sticker turned 30 degrees
        int side;
    } cases[] = {
        {"L", {0, 0, 30}, 0},   {"R", {0, 180, 30}, 1}, {"T", {90, -30, 0}, 2},
        {"F", {0, 90, 30}, 3},  {"Rr", {180, 90, 30}, 3}, {"X", {0, 0, 0}, 7},
    };
    for (const Case& c : cases) {
        Garage g;
        g.Tap(kCentre);
        ASSERT_TRUE(g.painter->LastBrush);
        g.painter->LastBrush->transform().SetLocalEulerAngles({0, 0, 30});
        g.painter->sideIndex = 7;
        // One probe 2 m out from the left panel, where the touched point's normal points.
        engine::SceneObject* probe = painter::Box(c.probe, {-3, 0, 0}, {0.2f, 6, 6}, TexturePainter::kSideProbeLayer);
        probe->GetComponent<engine::BoxCollider>()->SetTrigger(true);
        g.eng->Step(1);
        g.painter->action = 1;
        g.input().TouchBegin(0, kCentre);
        g.eng->Step(1);
        const engine::Quat want = engine::QuatFromEuler(c.euler);
        const engine::Quat got = g.painter->ScaleQuad->transform().rotation();
        EXPECT_NEAR(std::abs(glm::dot(want, got)), 1, 1e-4f) << c.probe;
        EXPECT_EQ(g.painter->sideIndex, c.side) << c.probe;
        g.input().TouchEnd(0);
        g.eng->Step(1);
    }
}
