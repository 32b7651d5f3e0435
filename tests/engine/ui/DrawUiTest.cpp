// The UI drawn on top of the screen: sprites in touch order with their alpha, their
// pictures by name and nine-sliced, labels as text.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Display.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"

using namespace engine;

namespace {

struct DrawUi : uitest::UiFixture, ::testing::Test {
    std::vector<Color32> px;
    int w = 0, h = 0;
    void SetUp() override { ASSERT_TRUE(Display::Get().Open()); }
    void Draw() {
        eng->Step(1);
        ASSERT_TRUE(Display::Get().ReadScreen(px, w, h));
    }
    Color32 At(Vec2 screen) const { return px[size_t(int(screen.y)) * size_t(w) + size_t(int(screen.x))]; }
    // Pixels of a screen box that are not black (nothing but the UI draws here).
    int Lit(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Color32 p = px[size_t(y) * size_t(w) + size_t(x)];
                n += p.r + p.g + p.b > 60;
            }
        return n;
    }
};

} // namespace

TEST_F(DrawUi, SpritesStackInTouchOrderAndTakeTheirPanelsAlpha) {
    auto* low = Make<ui::Sprite>("low", {0, 0}, {200, 200}, nullptr, 5);
    low->color = Color(1, 0, 0, 1);
    auto* panelObj = CreateObject("Panel");
    panelObj->transform().SetParent(&rootObject->transform(), false);
    auto* panel = panelObj->AddComponent<ui::Panel>();
    panel->depth = 1;  // a higher panel is on top whatever the widgets' depths
    auto* high = Make<ui::Sprite>("high", {50, 0}, {100, 100}, panelObj, 0);
    high->color = Color(0, 0, 1, 1);
    Draw();
    // UI (0, 0) is pixel (960, 540); 1.5 pixels a unit.
    EXPECT_EQ(At({900, 540}), (Color32{255, 0, 0, 255})) << "left of the blue square: the red one";
    EXPECT_EQ(At({1035, 540}), (Color32{0, 0, 255, 255})) << "the panel's square on top";
    EXPECT_EQ(At({1200, 540}), (Color32{0, 0, 0, 255})) << "outside both: the cleared screen";

    panel->SetAlpha(0.5f);
    Draw();
    const Color32 mixed = At({1035, 540});
    EXPECT_NEAR(mixed.r, 128, 3);
    EXPECT_NEAR(mixed.b, 128, 3);
}

TEST_F(DrawUi, ALabelsTextIsDrawnInsideItsWidgetInItsColours) {
    auto* label = Make<ui::Label>("Money", {-300, 200}, {300, 60});
    label->fontSize = 40;
    label->SetText("[ff0000]25[-],000");
    Draw();
    // The widget spans x -450..-150, y 170..230 in UI units: pixels 285..735, 795..885.
    EXPECT_GT(Lit(285, 795, 735, 885), 400) << "glyphs are drawn in the widget";
    EXPECT_EQ(Lit(0, 0, 1920, 780) + Lit(0, 900, 1920, 1080), 0) << "and nowhere far from it";
    int red = 0, white = 0;
    for (int y = 795; y < 885; ++y)
        for (int x = 285; x < 735; ++x) {
            const Color32 p = px[size_t(y) * size_t(w) + size_t(x)];
            red += p.r > 200 && p.g < 40 && p.b < 40;
            white += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(red, 50) << "the coded run in its colour";
    EXPECT_GT(white, 50) << "the rest in the label's colour";

    label->gameObject().SetActive(false);
    Draw();
    EXPECT_EQ(Lit(285, 795, 735, 885), 0) << "an inactive label draws nothing";
}

namespace {

// A 16 x 16 picture with a border (texels on the left, bottom, right and top; 4 all round
// unless given): red corners, green edges, a blue middle.
std::shared_ptr<Texture2D> FramePicture(float pixelsPerUnit, const std::string& name = "Frame",
                                        Vec4 border = {4, 4, 4, 4}) {
    auto t = std::make_shared<Texture2D>(16, 16, name);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool edgeX = x < border.x || x >= 16 - border.z, edgeY = y < border.y || y >= 16 - border.w;
            t->SetPixel32(x, y, edgeX && edgeY ? Color32{255, 0, 0, 255}
                                : edgeX || edgeY ? Color32{0, 255, 0, 255}
                                                 : Color32{0, 0, 255, 255});
        }
    t->spriteBorder = border;
    t->spritePixelsPerUnit = pixelsPerUnit;
    t->Apply();
    RenderAssets::Current().textures().Add(t);
    return t;
}

char Kind(Color32 p) {
    if (p.r > 200 && p.g < 60 && p.b < 60) return 'r';
    if (p.g > 200 && p.r < 60 && p.b < 60) return 'g';
    if (p.b > 200 && p.r < 60 && p.g < 60) return 'b';
    if (p.r + p.g + p.b < 30) return '-';
    return '?';
}

} // namespace

TEST_F(DrawUi, ABorderedPictureKeepsItsEdgesAtTheirOwnSizeAtAnyWidgetSize) {
    // Border 4 texels at 0.1 texels a unit: 40 units, 60 pixels on this screen.
    FramePicture(0.1f);
    auto* wide = Make<ui::Sprite>("Wide", {0, 100}, {600, 200});  // pixels 510..1410 x 540..840
    wide->image.SetName("Frame");
    Draw();
    // Stretched whole, the edges would be a quarter of the widget (225 pixels across).
    struct Case {
        int x, y;
        char kind;
    } cases[] = {{530, 560, 'r'}, {1390, 820, 'r'}, {530, 690, 'g'}, {960, 560, 'g'}, {1390, 690, 'g'},
                 {600, 690, 'b'}, {1320, 690, 'b'}, {960, 620, 'b'}, {960, 690, 'b'}, {500, 690, '-'}};
    for (auto c : cases) EXPECT_EQ(Kind(At(Vec2(c.x, c.y))), c.kind) << c.x << "," << c.y;

    // A widget narrower than both borders: they shrink to half of it each, no middle.
    wide->width = 40;  // pixels 930..990
    Draw();
    EXPECT_EQ(Kind(At({940, 690})), 'g');
    EXPECT_EQ(Kind(At({980, 690})), 'g');
    EXPECT_EQ(Kind(At({1000, 690})), '-');

    // A half fill shortens the frame: its right edge moves in with the value.
    wide->width = 600;
    wide->SetFillAmount(0.5f);  // pixels 510..960
    Draw();
    EXPECT_EQ(Kind(At({940, 690})), 'g') << "the right edge at the fill's end";
    EXPECT_EQ(Kind(At({915, 690})), 'g') << "the edge keeps its 60 pixels, as unfilled";
    EXPECT_EQ(Kind(At({880, 690})), 'b');
    EXPECT_EQ(Kind(At({1000, 690})), '-');
}

TEST_F(DrawUi, ASpriteNameShowsThePictureOfThatNameAndFollowsChanges) {
    for (auto [name, c] : {std::pair{"Red", Color(1, 0, 0, 1)}, std::pair{"Blue", Color(0, 0, 1, 1)}}) {
        auto t = std::make_shared<Texture2D>(4, 4, name);
        t->Fill(c);
        t->Apply();
        RenderAssets::Current().textures().Add(t);
    }
    auto* icon = Make<ui::Sprite>("Icon", {0, 0}, {100, 100});
    icon->atlas = "Icons";
    icon->spriteName = "Red";
    Draw();
    EXPECT_EQ(Kind(At({960, 540})), 'r');
    icon->spriteName = "Blue";  // as game code switches a button's picture
    Draw();
    EXPECT_EQ(Kind(At({960, 540})), 'b');
    icon->spriteName = "Unknown";
    Draw();
    EXPECT_EQ(Kind(At({960, 540})), '-') << "a picture the assets do not have draws nothing";
    icon->image.SetName("Red");
    Draw();
    EXPECT_EQ(Kind(At({960, 540})), 'r') << "an image of its own wins";
}

TEST_F(DrawUi, UnevenBordersKeepTheirSidesFlippedAndShrinkUpAndDown) {
    // 16 x 16 texels: borders of 2 on the left and bottom, 6 on the right and top, at
    // 0.1 texels a unit: 30 and 90 pixels on this screen.
    FramePicture(0.1f, "Uneven", {2, 2, 6, 6});
    auto* frame = Make<ui::Sprite>("Frame", {0, 100}, {600, 200});  // pixels 510..1410 x 540..840
    frame->image.SetName("Uneven");
    struct Case {
        int x, y;
        char kind;
    };
    const auto expect = [&](const char* what, std::initializer_list<Case> cases) {
        Draw();
        for (auto c : cases) EXPECT_EQ(Kind(At(Vec2(c.x, c.y))), c.kind) << what << " " << c.x << "," << c.y;
    };
    expect("as drawn: 30 px left and bottom, 90 px right and top",
           {{525, 690, 'g'}, {620, 690, 'b'}, {1340, 690, 'g'}, {1240, 690, 'b'},
            {960, 555, 'g'}, {960, 590, 'b'}, {960, 770, 'g'}, {960, 730, 'b'}});
    frame->flip = ui::Flip::Horizontally;
    expect("flipped: the wide border on the left",
           {{580, 690, 'g'}, {700, 690, 'b'}, {1390, 690, 'g'}, {1300, 690, 'b'}});
    // 60 pixels high, less than the 120 of both borders: they shrink to 15 and 45.
    frame->flip = ui::Flip::Nothing;
    frame->height = 40;  // pixels 660..720
    expect("short: borders halved, nothing outside",
           {{960, 667, 'g'}, {960, 700, 'g'}, {520, 667, 'r'}, {960, 650, '-'}, {960, 730, '-'}});
}
