/*
 * Simulated fingers are put on the screen to check which object takes a touch and which handlers
 * run. Positions are written in UI units from the centre of the screen and turned into pixels by
 * the fixture. Touches take effect when the engine steps, so the tests step between a touch and
 * its checks, while HitTest and Click answer at once.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "UiFixture.h"

namespace {

using engine::Vec2;

// The fixture plus one button centred on the origin, covering x from -100 to 100 and y from -40 to
// 40. The handler captures this, so the struct must stay where it was built.
struct Buttons : uitest::UiFixture {
    ui::Button* play = nullptr;
    int clicks = 0;
    Buttons() {
        play = Make<ui::Button>("Play", {0, 0}, {200, 80});
        play->onClick.Add([this] { ++clicks; });
    }
};

TEST(Touch, OnTheBackgroundPressesNothingOnAButtonClicksIt) {
    Buttons f;
    f.input().TouchBegin(0, f.Screen({400, 300}));  // far from the button
    f.eng->Step();
    EXPECT_EQ(f.ui().pressedObject(0), f.rootObject);  // the background is the root itself
    EXPECT_FALSE(f.ui().IsPressed(f.play->gameObject()));
    f.input().TouchEnd(0);
    f.eng->Step(2);
    EXPECT_EQ(f.clicks, 0);
    EXPECT_EQ(f.ui().pressedObject(0), nullptr);

    // 10 units inside the right edge at 100 and the bottom edge at -40.
    f.input().TouchBegin(0, f.Screen({90, -30}));  // inside the button, near its corner
    f.eng->Step();
    EXPECT_TRUE(f.ui().IsPressed(f.play->gameObject()));
    EXPECT_EQ(f.clicks, 0);  // a click comes when the finger lifts
    f.input().TouchEnd(0);
    f.eng->Step();
    EXPECT_EQ(f.clicks, 1);
    // Further frames without a finger must not repeat the click.
    f.eng->Step(3);
    EXPECT_EQ(f.clicks, 1);
}

TEST(Touch, LiftingOffTheButtonOrCancellingDoesNotClick) {
    Buttons f;
    f.input().TouchBegin(0, f.Screen({0, 0}));
    // The button ends at x = 100. Where the finger lifts decides, not where it went down.
    f.input().TouchMove(0, f.Screen({300, 0}));
    f.input().TouchEnd(0);
    f.eng->Step(3);
    f.input().TouchBegin(1, f.Screen({0, 0}));
    // The finger is still over the button, so the cancel alone keeps the click from coming.
    f.input().TouchCancel(1);
    f.eng->Step(2);
    EXPECT_EQ(f.clicks, 0);
}

TEST(Touch, TheTopmostTargetTakesTheTouch) {
    Buttons f;
    int backClicks = 0;
    // Back covers x from -50 to 150 and overlaps Play from -50 to 100, so x = 20 lies on both and
    // x = -80 on Play alone.
    auto* back = f.Make<ui::Button>("Back", {50, 0}, {200, 80}, nullptr, /*depth*/ 5);
    back->onClick.Add([&] { ++backClicks; });
    // A decoration on top that takes no touches does not hide the buttons.
    f.Make<ui::Sprite>("Glow", {0, 0}, {400, 400}, nullptr, 50);

    f.Tap(f.Screen({20, 0}));  // both buttons are here; Back is deeper
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(f.clicks, 0);
    f.Tap(f.Screen({-80, 0}));  // only Play here
    EXPECT_EQ(f.clicks, 1);

    // A panel of higher depth wins whatever its widgets' depths.
    auto* popup = engine::CreateObject("Popup");
    popup->transform().SetParent(&f.rootObject->transform(), false);
    popup->AddComponent<ui::Panel>()->depth = 1;
    // The shade's own depth of 0 is below Back's 5, so only the panel's depth can put it in front.
    auto* blocker = f.Make<ui::Sprite>("Shade", {0, 0}, {1280, 720}, popup, 0);
    // Without this flag a sprite lets touches through, as Glow does above even at depth 50.
    blocker->blocksTouches = true;
    f.Tap(f.Screen({20, 0}));
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(f.ui().HitTest(f.Screen({20, 0})), blocker);

    // Hidden or fully transparent targets take no touches.
    blocker->SetAlpha(0);
    f.Tap(f.Screen({20, 0}));
    EXPECT_EQ(backClicks, 2);
    // With Back gone as well, the same point falls through to Play, whose count goes from 1 to 2.
    back->gameObject().SetActive(false);
    f.Tap(f.Screen({20, 0}));
    EXPECT_EQ(f.clicks, 2);
}

TEST(Touch, RotatedAndScaledWidgetsAreHitWhereTheyAre) {
    Buttons f;
    f.play->transform().SetLocalEulerAngles({0, 0, 90});  // now 80 wide and 200 high
    // The quarter turn makes the button reach 100 units up but only 40 sideways, so (0, 90) is
    // inside and (90, 0) is outside.
    EXPECT_NE(f.ui().HitTest(f.Screen({0, 90})), nullptr);
    EXPECT_EQ(f.ui().HitTest(f.Screen({90, 0})), nullptr);
    f.play->transform().SetLocalEulerAngles({0, 0, 0});
    f.play->transform().SetLocalScale({2, 2, 1});
    // At scale 2 the right edge moves from 100 to 200.
    EXPECT_NE(f.ui().HitTest(f.Screen({190, 0})), nullptr);
}

TEST(Button, ClickRunsHandlersOnlyWhileEnabledAndActive) {
    Buttons f;
    EXPECT_TRUE(f.play->Click());
    f.play->SetIsEnabled(false);
    EXPECT_FALSE(f.play->Click());
    // A real tap is refused just like the direct call, so the count stays at 1.
    f.TapWidget(*f.play);
    EXPECT_EQ(f.clicks, 1);
    f.play->SetIsEnabled(true);
    f.play->gameObject().SetActive(false);
    EXPECT_FALSE(f.play->Click());
    EXPECT_EQ(f.clicks, 1);
}

TEST(Button, TintsItsTargetWhileHeldUnlessDetached) {
    Buttons f;
    auto* shown = f.play->gameObject().GetComponent<ui::Widget>();
    // Set after the button was built and before its first press; the release has to bring this
    // blue back.
    shown->color = {0, 0, 1, 1};
    f.input().TouchBegin(0, f.ui().ScreenPoint(*shown));
    f.eng->Step();
    EXPECT_EQ(shown->color, f.play->pressed);
    f.input().TouchEnd(0);
    f.eng->Step();
    EXPECT_EQ(shown->color, (engine::Color{0, 0, 1, 1}));
    f.play->SetIsEnabled(false);
    // No step comes before this check: disabling tints at once.
    EXPECT_EQ(shown->color, f.play->disabledColor);
    f.play->SetIsEnabled(true);

    // Detached: other code colours the widget and a press leaves it alone.
    f.play->RemoveTweenTarget();
    shown->color = {1, 0, 0, 1};
    f.TapWidget(*shown);
    EXPECT_EQ(shown->color, (engine::Color{1, 0, 0, 1}));
}

TEST(EventTrigger, ReportsPressDragAndRelease) {
    uitest::UiFixture f;
    auto* knob = f.Make<ui::EventTrigger>("Knob", {0, 0}, {60, 60});
    // One list for all four events, so that their order is checked too.
    std::vector<std::string> seen;
    knob->onPress.Add([&] { seen.push_back("press"); });
    knob->onDrag.Add([&] { seen.push_back("drag"); });
    knob->onRelease.Add([&] { seen.push_back("release"); });
    knob->onClick.Add([&] { seen.push_back("click"); });
    f.input().TouchBegin(0, f.Screen({0, 0}));
    f.input().TouchMove(0, f.Screen({0, -30}));  // 30 UI units down
    f.input().TouchEnd(0);
    f.eng->Step(3);
    // The knob reaches 30 units below its centre, so the finger lifts right on its bottom edge,
    // and the drag does not suppress the click.
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "drag", "release", "click"}));
    // The finger moved 45 pixels; lastDrag gives that in UI units, 45 / 1.5 = 30.
    EXPECT_EQ(knob->lastDrag(), Vec2(0, -30));
}

} // namespace
