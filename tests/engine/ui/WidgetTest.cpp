#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "UiFixture.h"

namespace {

TEST(Panel, AlphaMultipliesDownTheTree) {
    uitest::UiFixture f;
    auto* rootPanel = f.rootObject->AddComponent<ui::Panel>();
    auto* screen = f.Make<ui::Sprite>("Screen", {0, 0});
    auto* window = engine::CreateObject("Window");
    window->transform().SetParent(&screen->transform(), false);
    auto* windowPanel = window->AddComponent<ui::Panel>();
    auto* icon = f.Make<ui::Sprite>("Icon", {0, 0}, {10, 10}, window);

    rootPanel->SetAlpha(0.5f);
    screen->SetAlpha(0.8f);
    windowPanel->SetAlpha(0.5f);
    icon->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(screen->finalAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(windowPanel->finalAlpha(), 0.2f);
    EXPECT_FLOAT_EQ(icon->finalAlpha(), 0.1f);
    EXPECT_TRUE(icon->isVisible());

    rootPanel->SetAlpha(0);
    EXPECT_FLOAT_EQ(icon->finalAlpha(), 0);
    EXPECT_FALSE(icon->isVisible());
}

TEST(Widget, OutOfRangeValuesAreClampedWithOneLogLine) {
    uitest::UiFixture f;
    auto* panel = f.rootObject->AddComponent<ui::Panel>();
    auto* sprite = f.Make<ui::Sprite>("Fill", {0, 0});
    engine::LogCapture log;

    panel->SetAlpha(1.5f);
    EXPECT_EQ(panel->alpha(), 1.f);
    panel->SetAlpha(-1.f);
    EXPECT_EQ(panel->alpha(), 0.f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // once per widget, not per write

    sprite->SetFillAmount(0.25f);
    sprite->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(sprite->fillAmount(), 0.25f);  // a non-finite value keeps the old one
    sprite->SetFillAmount(3.f);
    EXPECT_EQ(sprite->fillAmount(), 1.f);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
    EXPECT_TRUE(log.Contains("UI Root/Fill"));
}

TEST(Widget, AnchorsFollowTheScreenAndTheirOffsets) {
    uitest::UiFixture f;  // the screen is 1280 x 720 UI units
    auto* dial = f.Make<ui::Sprite>("Dial", {0, 0});
    dial->pivot = {0, 0};
    dial->leftAnchor = {f.rootObject, 0.f, 40.f};
    dial->rightAnchor = {f.rootObject, 0.f, 240.f};
    dial->bottomAnchor = {f.rootObject, 0.f, 10.f};
    dial->topAnchor = {f.rootObject, 0.f, 110.f};
    f.eng->Step();
    EXPECT_FLOAT_EQ(dial->transform().localPosition().x, -640 + 40);
    EXPECT_FLOAT_EQ(dial->transform().localPosition().y, -360 + 10);
    EXPECT_FLOAT_EQ(dial->width, 200);
    EXPECT_FLOAT_EQ(dial->height, 100);

    // Moving the left edge's offset moves the widget.
    dial->leftAnchor.absolute = 330;
    f.eng->Step();
    EXPECT_FLOAT_EQ(dial->transform().localPosition().x, -640 + 330);
    EXPECT_FLOAT_EQ(dial->width, 0);  // edges that cross give no width

    // A child anchored to its parent widget's right half.
    auto* label = f.Make<ui::Sprite>("Label", {0, 0}, {10, 10}, &dial->gameObject());
    dial->leftAnchor.absolute = 40;
    label->leftAnchor = {&dial->gameObject(), 0.5f, 0.f};
    label->rightAnchor = {&dial->gameObject(), 1.f, 0.f};
    f.eng->Step();
    EXPECT_FLOAT_EQ(label->width, 100);
    EXPECT_FLOAT_EQ(label->transform().position().x, -600 + 100 + 50);  // its centre (pivot 0.5)
}

TEST(Root, MapsScreenPixelsToUiUnits) {
    uitest::UiFixture f;
    EXPECT_FLOAT_EQ(f.root->pixelScale(), 1.5f);
    const auto p = f.root->ScreenToWorld({960 + 150, 540 - 75});
    EXPECT_FLOAT_EQ(p.x, 100);
    EXPECT_FLOAT_EQ(p.y, -50);
    auto* w = f.Make<ui::Widget>("W", {100, -50});
    EXPECT_EQ(f.ui().ScreenPoint(*w), engine::Vec2(1110, 465));
}

// A root with a design width keeps that width on screens narrower than its box and
// follows the height on wider ones; without one the width follows the aspect.
TEST(Root, ADesignWidthKeepsItsBoxOnNarrowScreens) {
    struct Case {
        int w, h, manualWidth;
        float scale, halfWidth, halfHeight;
    } cases[] = {
        {1280, 720, 1280, 1.f, 640, 360},       // the design box itself
        {2400, 1080, 1280, 1.5f, 800, 360},     // a wide phone: height rules
        {1024, 768, 1280, 0.8f, 640, 480},      // a 4:3 tablet
        {720, 1280, 1280, 0.5625f, 640, 1137.7778f},  // a phone held upright
        {720, 1280, 0, 1280.f / 720, 202.5f, 360},    // no design width
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + ", width " + std::to_string(c.manualWidth));
        uitest::UiFixture f;
        f.eng->device().screenWidth = c.w;
        f.eng->device().screenHeight = c.h;
        f.root->manualWidth = c.manualWidth;
        EXPECT_FLOAT_EQ(f.root->pixelScale(), c.scale);
        EXPECT_NEAR(f.root->rect().xMax, c.halfWidth, 1e-3f);
        EXPECT_NEAR(f.root->rect().yMax, c.halfHeight, 1e-3f);
        // A widget at the design box's right edge is drawn at the screen's edge or inside it.
        auto* w = f.Make<ui::Widget>("Edge", {630, 0}, {20, 20});
        EXPECT_EQ(f.ui().ScreenPoint(*w).x <= float(c.w), c.manualWidth > 0);
    }
}

} // namespace
