// 3D text drawn for real: where a TextMesh's glyphs land on the screen, how its size,
// anchor and colour move and tint them, and that geometry in front hides it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DrawFixture.h"
#include "engine/render/TextMesh.h"

using namespace engine;

namespace {

// The camera at the origin looks along +z with a 60 degree view over 120 rows: at a
// distance of 2 the screen is 2 * 2 * tan 30 = 2.309 units high, 51.96 pixels a unit.
constexpr float kPixelsPerUnit = 51.96f;
// DejaVu Sans: ascender 1901 and descender 483 of 2048 units to the em; its full
// block (U+2588) fills that line box.
constexpr float kLineEms = (1901.f + 483.f) / 2048.f;
const char* kBlock = "\xE2\x96\x88";

struct Ink {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;  // inclusive pixel bounds
    int count = 0;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
    float cx() const { return 0.5f * float(x0 + x1 + 1); }
    float cy() const { return 0.5f * float(y0 + y1 + 1); }
};

// The pixels that are mostly red on the blue background, within rows [r0, r1).
Ink RedInk(const std::vector<Color32>& px, int w, int h, int r0 = 0, int r1 = -1) {
    Ink ink;
    for (int y = r0; y < (r1 < 0 ? h : r1); ++y)
        for (int x = 0; x < w; ++x) {
            const Color32 p = px[size_t(y) * size_t(w) + size_t(x)];
            if (p.r < 128 || p.b > 127) continue;
            ++ink.count;
            ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
        }
    return ink;
}

struct TextFixture : DrawFixture {
    TextMesh* MakeText(const std::string& s, const Vec3& at, TextAnchor anchor, float characterSize = 0.75f) {
        SceneObject* o = CreateObject("Text");
        o->transform().SetPosition(at);
        auto* t = o->AddComponent<TextMesh>();
        t->text = s;
        t->anchor = anchor;
        t->characterSize = characterSize;
        t->color = Color(1, 0, 0, 1);
        return t;
    }
    Ink Draw(int r0 = 0, int r1 = -1) {
        eng->Step(1);
        int w = 0, h = 0;
        last = Screen(w, h);
        return RedInk(last, w, h, r0, r1);
    }
    std::vector<Color32> last;
};

} // namespace

TEST_F(TextFixture, GlyphsColourTheirBoxAtTheirSizeAndNothingElse) {
    MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    TextMesh* text = MakeText(std::string(kBlock) + kBlock, {0, 0, 2}, TextAnchor::MiddleCenter);
    const Ink ink = Draw();
    ASSERT_GT(ink.count, 0) << "the text draws";
    // em = 0.75 units = 39 pixels; the block's line box is 1.164 em = 45.4 pixels high.
    EXPECT_NEAR(ink.height(), kLineEms * 0.75f * kPixelsPerUnit, 3);
    EXPECT_NEAR(ink.cx(), 80, 1.5) << "centred across";
    EXPECT_NEAR(ink.cy(), 60, 3) << "centred up and down";
    EXPECT_EQ(ink.count, ink.width() * ink.height()) << "solid glyphs fill their box";
    int w = 160;
    EXPECT_GT(Share(last, w, ink.x0 + 1, ink.y0 + 1, ink.x1, ink.y1, {255, 0, 0, 255}), 0.97) << "red inside";
    EXPECT_GT(Share(last, w, 0, 0, ink.x0 - 1, 120, {0, 0, 255, 255}), 0.999) << "left of the text";
    EXPECT_GT(Share(last, w, ink.x1 + 2, 0, 160, 120, {0, 0, 255, 255}), 0.999) << "right of the text";
    EXPECT_GT(Share(last, w, 0, ink.y1 + 2, 160, 120, {0, 0, 255, 255}), 0.999) << "above the text";
    EXPECT_GT(Share(last, w, 0, 0, 160, ink.y0 - 1, {0, 0, 255, 255}), 0.999) << "below the text";

    // The size: characterSize x fontSize / 10 units to the em (fontSize 0 counts as 10).
    struct Case {
        float characterSize;
        int fontSize;
        float em;
    } cases[] = {{0.375f, 0, 0.375f}, {0.5f, 15, 0.75f}, {0.1f, 50, 0.5f}};
    for (const Case& c : cases) {
        text->characterSize = c.characterSize;
        text->fontSize = c.fontSize;
        EXPECT_NEAR(Draw().height(), kLineEms * c.em * kPixelsPerUnit, 3) << c.characterSize << " " << c.fontSize;
    }

    // A letter draws its shape, not its quad: an H leaves the blue between its stems.
    text->characterSize = 0.75f;
    text->fontSize = 0;
    text->text = "H";
    const Ink letter = Draw();
    ASSERT_GT(letter.count, 0);
    EXPECT_LT(letter.count, letter.width() * letter.height() * 0.7);
    EXPECT_GT(Share(last, w, int(letter.cx()) - 2, int(letter.y1) - 4, int(letter.cx()) + 2, int(letter.y1),
                    {0, 0, 255, 255}), 0.9) << "between the stems, above the bar";

    // Half alpha mixes the red over the blue (left of the seam between the two glyphs).
    text->text = std::string(kBlock) + kBlock;
    text->color = Color(1, 0, 0, 0.5f);
    Draw();
    EXPECT_GT(Share(last, w, 70, 56, 78, 64, {128, 0, 128, 255}, 4), 0.95);
}

TEST_F(TextFixture, TheAnchorIsThePointOfTheBoxAtTheOrigin) {
    MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    TextMesh* text = MakeText(std::string(kBlock) + kBlock, {0, 0, 2}, TextAnchor::UpperLeft);
    // Screen x grows to the right, y upward; the origin is at (80, 60).
    struct Case {
        TextAnchor anchor;
        int across;  // -1 the box lies left of the origin, 0 around it, 1 right of it
        int up;      // -1 below, 0 around, 1 above
    } cases[] = {
        {TextAnchor::UpperLeft, 1, -1},  {TextAnchor::UpperCenter, 0, -1},  {TextAnchor::UpperRight, -1, -1},
        {TextAnchor::MiddleLeft, 1, 0},  {TextAnchor::MiddleCenter, 0, 0},  {TextAnchor::MiddleRight, -1, 0},
        {TextAnchor::LowerLeft, 1, 1},   {TextAnchor::LowerCenter, 0, 1},   {TextAnchor::LowerRight, -1, 1},
    };
    for (const Case& c : cases) {
        text->anchor = c.anchor;
        const Ink ink = Draw();
        const std::string what = "anchor " + std::to_string(int(c.anchor));
        ASSERT_GT(ink.count, 0) << what;
        // The edge (or the middle) of the box that should sit at the origin.
        const float x = c.across > 0 ? float(ink.x0) : c.across < 0 ? float(ink.x1 + 1) : ink.cx();
        const float y = c.up > 0 ? float(ink.y0) : c.up < 0 ? float(ink.y1 + 1) : ink.cy();
        EXPECT_NEAR(x, 80, 1.5) << what;
        EXPECT_NEAR(y, 60, 3) << what;
    }
}

TEST_F(TextFixture, LinesLineUpOnTheAnchorsSide) {
    MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    // One block over three: the short line sits at the left, middle or right of the long one.
    TextMesh* text = MakeText(std::string(kBlock) + "\n" + kBlock + kBlock + kBlock, {0, 0, 2},
                              TextAnchor::MiddleLeft, 0.5f);
    struct Case {
        TextAnchor anchor;
        float side;  // where the short line lies along the long one: 0 left, 0.5 middle, 1 right
    } cases[] = {{TextAnchor::MiddleLeft, 0}, {TextAnchor::MiddleCenter, 0.5f}, {TextAnchor::MiddleRight, 1}};
    for (const Case& c : cases) {
        text->anchor = c.anchor;
        const Ink top = Draw(61, 120), bottom = RedInk(last, 160, 120, 0, 59);
        ASSERT_GT(top.count, 0);
        ASSERT_GT(bottom.count, 0);
        EXPECT_NEAR(bottom.width(), 3 * top.width(), 2);
        EXPECT_NEAR(top.x0 - bottom.x0, c.side * float(bottom.width() - top.width()), 1.5) << int(c.anchor);
        EXPECT_GT(top.y0, bottom.y1) << "the first line is on top";
    }
}

TEST_F(TextFixture, SeenFromBehindItIsTurnedNotMirroredAndANegativeScaleMirrorsIt) {
    MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    TextMesh* text = MakeText(kBlock, {0, 0, 2}, TextAnchor::MiddleLeft);
    struct Case {
        float yaw;
        float scaleX;
        bool toTheRight;  // the text runs from the origin to the viewer's right
    } cases[] = {{0, 1, true}, {180, 1, true}, {90 + 60, 1, true}, {0, -1, false}, {180, -1, false}};
    for (const Case& c : cases) {
        text->transform().SetEulerAngles({0, c.yaw, 0});
        text->transform().SetLocalScale({c.scaleX, 1, 1});
        const Ink ink = Draw();
        ASSERT_GT(ink.count, 0) << c.yaw << " " << c.scaleX;
        EXPECT_EQ(ink.cx() > 80, c.toTheRight) << c.yaw << " " << c.scaleX;
    }
}

TEST_F(TextFixture, OpaqueGeometryInFrontHidesItAndBehindItDoesNot) {
    Camera* cam = MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    MakeText(std::string(kBlock) + kBlock, {0, 0, 2}, TextAnchor::MiddleCenter);
    SceneObject* wall = MakeBox({0, 0, 3}, Color(0, 1, 0, 1));
    wall->transform().SetLocalScale({10, 10, 0.1f});
    EXPECT_GT(Draw().count, 0) << "a wall behind the text: the text is drawn over it";
    EXPECT_GT(Share(last, 160, 76, 56, 84, 64, {255, 0, 0, 255}), 0.95);
    EXPECT_GT(Share(last, 160, 0, 0, 20, 120, {0, 255, 0, 255}), 0.99) << "the wall around it";

    wall->transform().SetPosition({0, 0, 1.5f});
    EXPECT_EQ(Draw().count, 0) << "the wall in front hides it";
    EXPECT_GT(Share(last, 160, 0, 0, 160, 120, {0, 255, 0, 255}), 0.99);

    wall->SetActive(false);
    cam->cullingMask = ~1;  // the text's layer 0 is not seen
    EXPECT_EQ(Draw().count, 0) << "a masked layer hides it";
}

TEST_F(TextFixture, ALetterStandsUprightUnmirroredAndTakesItsStyle) {
    MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    // An L: its stem on the left, its foot along the bottom.
    TextMesh* text = MakeText("L", {0, 0, 2}, TextAnchor::MiddleCenter);
    const Ink l = Draw();
    ASSERT_GT(l.count, 0);
    const Ink topRows = RedInk(last, 160, 120, l.y1 - 3, l.y1 + 1);
    const Ink bottomRows = RedInk(last, 160, 120, l.y0, l.y0 + 3);
    EXPECT_LT(topRows.width(), l.width() / 2) << "only the stem at the top";
    EXPECT_LT(topRows.cx(), l.cx()) << "the stem on the left";
    EXPECT_GT(bottomRows.width(), l.width() * 3 / 4) << "the foot at the bottom";

    // Bold, asked by the style or by a font name that says so, draws thicker stems.
    text->text = "H";
    const int regular = Draw().count;
    text->font = "Sans Bold";
    EXPECT_GT(Draw().count, regular * 5 / 4) << "by the font's name";
    text->font = "";
    text->fontStyle = TextMesh::Bold;
    EXPECT_GT(Draw().count, regular * 5 / 4) << "by the style";

    // An italic block leans forward: its top rows lie right of its bottom rows by
    // about a fifth of its height (45 pixels high: about 9).
    text->text = kBlock;
    for (auto style : {TextMesh::Normal, TextMesh::Italic}) {
        text->fontStyle = style;
        const Ink block = Draw();
        ASSERT_GT(block.count, 0);
        const float lean = RedInk(last, 160, 120, block.y1 - 3, block.y1 + 1).cx() -
                           RedInk(last, 160, 120, block.y0, block.y0 + 3).cx();
        if (style == TextMesh::Italic) EXPECT_NEAR(lean, 0.2f * float(block.height() - 3), 2.5f);
        else EXPECT_NEAR(lean, 0, 1);
    }
}

TEST_F(TextFixture, CulledPastItsLayersDistanceAndOnlyWhenWhollyOutOfView) {
    Camera* cam = MakeCamera({0, 0, 0}, Color(0, 0, 1, 1));
    TextMesh* text = MakeText(std::string(kBlock) + kBlock, {0, 0, 2}, TextAnchor::MiddleCenter);
    text->gameObject().SetLayer(5);
    // The box of two blocks reaches about 0.6 units nearer than its centre at 2.
    struct Case {
        float layerFive, otherLayers;
        bool drawn;
    } cases[] = {{1.f, 0, false}, {3.f, 0, true}, {0, 1.f, true}};
    for (const Case& c : cases) {
        std::vector<float> distances(32, c.otherLayers);
        distances[5] = c.layerFive;
        ASSERT_TRUE(cam->SetLayerCullDistances(distances));
        EXPECT_EQ(Draw().count > 0, c.drawn) << c.layerFive << " " << c.otherLayers;
    }
    ASSERT_TRUE(cam->SetLayerCullDistances(std::vector<float>(32, 0.f)));

    // Past the left edge of the view (1.54 units left at a distance of 2) with its
    // centre, its right end still shows at the screen's edge.
    text->anchor = TextAnchor::MiddleLeft;
    const int width = Draw().width();
    text->transform().SetPosition({-2.4f, 0, 2});
    const Ink edge = Draw();
    ASSERT_GT(edge.count, 0) << "the part in view is drawn";
    EXPECT_EQ(edge.x0, 0);
    EXPECT_NEAR(edge.x1 + 1, 80 - 2.4f * kPixelsPerUnit + float(width), 2);
    EXPECT_LT(80 - 2.4f * kPixelsPerUnit + float(width) / 2, 0) << "its middle is out of view";
    // Right-anchored from 3.4 units right, past the right edge: its long first line of
    // four blocks (2.3 units) reaches into view, its short second line does not.
    text->text = std::string(kBlock) + kBlock + kBlock + kBlock + "\n" + kBlock;
    text->anchor = TextAnchor::MiddleRight;
    text->transform().SetPosition({3.4f, 0, 2});
    const Ink longLine = Draw();
    ASSERT_GT(longLine.count, 0) << "the long line's part in view is drawn";
    EXPECT_EQ(longLine.x1, 159);
    EXPECT_GT(longLine.y0, 55) << "only the first line, above the middle";
}
