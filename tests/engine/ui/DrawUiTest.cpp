// The UI drawn on top of the screen: sprites in touch order with their alpha, labels as text.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/render/Display.h"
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
