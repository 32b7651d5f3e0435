/*
 * Drives the controls as a user or game code would and checks value, handlers and visuals. The
 * fixture makes each widget from a name, a centre and mostly a size, in UI units with the origin
 * mid-screen, and Screen turns such a point into the screen position that touches and taps expect.
 * Handlers added to onChange or onSubmit count or record calls, which shows when a control stays
 * silent as well as when it speaks. Where typed text or stick input is tested, a Step must follow
 * before the result is read.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "UiFixture.h"

namespace {

using engine::Vec2;

TEST(Slider, HandlersRunOnlyWhenTheValueChanges) {
    uitest::UiFixture f;
    auto* bar = f.Make<ui::Slider>("Bar", {0, 0}, {400, 40});
    int changes = 0;
    bar->onChange.Add([&] { ++changes; });

    bar->SetValue(0.5f);
    EXPECT_EQ(changes, 1);
    bar->SetValue(0.5f);  // set by code to its current value
    EXPECT_EQ(changes, 1);
    // The false holds back the handlers but the value is still stored, so the next change is
    // measured from 0.7.
    bar->Set(0.7f, false);  // silently
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(bar->value(), 0.7f);

    // In steps, values that snap to the same step change nothing.
    bar->numberOfSteps = 5;  // 0, 0.25, 0.5, 0.75, 1
    // Five steps leave four gaps of 0.25, so 0.76 snaps to 0.75. That differs from the stored 0.7
    // and counts as a change, while 0.8 below snaps to 0.75 again and does not.
    bar->SetValue(0.76f);
    EXPECT_EQ(bar->value(), 0.75f);
    EXPECT_EQ(changes, 2);
    bar->SetValue(0.8f);
    EXPECT_EQ(changes, 2);
}

TEST(ProgressBar, BadValuesGiveALogLineAndASafeValue) {
    uitest::UiFixture f;
    auto* bar = f.Make<ui::ProgressBar>("Tacho", {0, 0}, {400, 40});
    auto* fill = f.Make<ui::Sprite>("Fill", {0, 0}, {400, 40}, &bar->gameObject());
    // The bar shows its value through this object's sprite, so it is set before the first value.
    bar->foreground = &fill->gameObject();
    engine::LogCapture log;
    bar->SetValue(0.25f);
    EXPECT_EQ(fill->fillAmount(), 0.25f);
    // NaN cannot be clamped to either end, so the old value stays, while 1.2 below is brought down
    // to 1.
    bar->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(bar->value(), 0.25f);
    bar->SetValue(1.2f);
    EXPECT_EQ(bar->value(), 1.f);
    EXPECT_EQ(fill->fillAmount(), 1.f);
    // One warning in all for the two bad values, not one each.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // A plain progress bar is no touch target.
    EXPECT_EQ(f.ui().HitTest(f.Screen({0, 0})), nullptr);
}

TEST(Slider, FollowsTheFingerAndPlacesItsThumb) {
    uitest::UiFixture f;
    auto* bar = f.Make<ui::Slider>("Volume", {0, 0}, {400, 40});  // x from -200 to 200
    auto* thumb = engine::CreateObject("Thumb");
    thumb->transform().SetParent(&bar->transform(), false);
    bar->thumb = thumb;
    std::vector<float> seen;
    bar->onChange.Add([&] { seen.push_back(bar->value()); });
    // On a bar 400 wide from -200, x = -100 gives 100 / 400 = 0.25 and x = 100 gives 0.75. x = 500
    // would give 1.75 and is held at 1.
    f.input().TouchBegin(0, f.Screen({-100, 0}));
    f.input().TouchMove(0, f.Screen({100, 10}));
    f.input().TouchMove(0, f.Screen({500, 10}));  // past the end
    f.input().TouchEnd(0);
    f.eng->Step(4);
    // All the touch events came before the first Step, yet each value is seen, so moves within one
    // frame are not merged into the last.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.75f, 1.f}));
    // Half the bar's width from its centre, which is the right end for a value of 1.
    EXPECT_FLOAT_EQ(thumb->transform().localPosition().x, 200);
    EXPECT_FALSE(bar->isHeld());
}

TEST(ScrollBar, BarSizeIsClamped) {
    uitest::UiFixture f;
    auto* bar = f.Make<ui::ScrollBar>("Levels", {0, 0}, {40, 400});
    bar->fillDirection = ui::BarDirection::TopToBottom;
    bar->SetBarSize(2);
    EXPECT_EQ(bar->barSize(), 1.f);
    // The bar spans y from 200 down to -200, so y = 100 gives (200 - 100) / 400 = 0.25. Counted
    // from the bottom it would be 0.75.
    f.Tap(f.Screen({0, 100}));  // a quarter down from the top
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
}

TEST(Toggle, GroupsKeepOneOnAndHandlersRunOnChangeOnly) {
    uitest::UiFixture f;
    auto* wheel = f.Make<ui::Toggle>("Wheel", {-200, 0});
    auto* tilt = f.Make<ui::Toggle>("Tilt", {0, 0});
    auto* mark = f.Make<ui::Sprite>("Mark", {0, 0}, {20, 20}, &tilt->gameObject());
    tilt->activeSprite = &mark->gameObject();
    // Sharing a group number is all that ties the two together. Kph below leaves its group alone
    // and so can be turned off by a tap.
    wheel->group = tilt->group = 1;
    int wheelChanges = 0, tiltChanges = 0;
    wheel->onChange.Add([&] { ++wheelChanges; });
    tilt->onChange.Add([&] { ++tiltChanges; });

    wheel->Set(true);
    EXPECT_EQ(wheelChanges, 1);
    wheel->Set(true);
    EXPECT_EQ(wheelChanges, 1);

    f.TapWidget(*tilt);
    EXPECT_TRUE(tilt->value());
    EXPECT_FALSE(wheel->value());
    // Wheel's second change is the group turning it off, which runs its handlers just as a direct
    // change does.
    EXPECT_EQ(wheelChanges, 2);
    EXPECT_EQ(tiltChanges, 1);
    EXPECT_EQ(mark->alpha(), 1.f);

    // A tap cannot turn off the one that is on.
    f.TapWidget(*tilt);
    EXPECT_TRUE(tilt->value());
    EXPECT_EQ(tiltChanges, 1);

    // Outside a group a tap flips the value.
    auto* kph = f.Make<ui::Toggle>("Kph", {200, 0});
    f.TapWidget(*kph);
    f.TapWidget(*kph);
    EXPECT_FALSE(kph->value());
}

TEST(Input, TypesUpToItsLimitAndSubmits) {
    uitest::UiFixture f;
    auto* field = f.Make<ui::Input>("Name", {0, 0}, {300, 50});
    auto* text = f.Make<ui::Label>("Text", {0, 0}, {300, 50}, &field->gameObject());
    field->label = text;
    field->defaultText = "nickname...";
    field->characterLimit = 5;
    field->SetValue("");
    int submits = 0;
    field->onSubmit.Add([&] { ++submits; });
    f.eng->Step();
    // The hint is shown by the label only, and the field's value stays empty.
    EXPECT_EQ(text->text(), "nickname...");

    f.input().TypeText("ignored");  // not selected yet
    f.eng->Step();
    EXPECT_EQ(field->value(), "");

    f.TapWidget(*field);
    EXPECT_TRUE(field->isSelected());
    f.input().TypeText("Jürgen");
    f.eng->Step();
    // The limit counts characters, not bytes: "Jürge" is five characters but six bytes in UTF-8,
    // and only the last "n" is dropped.
    EXPECT_EQ(field->value(), "Jürge");
    // The two backspaces take "e" and "g", leaving "Jür", then "n" makes "Jürn". The newline is
    // not stored: it submits and ends the selection.
    f.input().TypeText("\b\bn\n");
    f.eng->Step();
    EXPECT_EQ(field->value(), "Jürn");
    EXPECT_EQ(text->text(), "Jürn");
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(field->isSelected());

    // A tap elsewhere takes the focus away.
    f.TapWidget(*field);
    // The field reaches only to x = 150 and y = 25, so this point is well outside it.
    f.Tap(f.Screen({500, 300}));
    EXPECT_FALSE(field->isSelected());

    engine::LogCapture log;
    // A value set by code is cut to the limit as well, but with a log line.
    field->SetValue("Longer name");
    EXPECT_EQ(field->value(), "Longe");
    EXPECT_TRUE(log.Contains("cut"));
}

TEST(Joystick, DeflectsWithTheFingerAndCentresOnRelease) {
    uitest::UiFixture f;
    auto* stick = f.Make<ui::Joystick>("Stick", {-400, -200}, {200, 200});  // radius 100
    // 50 units right of the centre over a radius of 100 gives a deflection of 0.5.
    f.input().TouchBegin(3, f.Screen({-400 + 50, -200}));
    f.eng->Step();
    EXPECT_TRUE(stick->touched());
    EXPECT_EQ(stick->parameterDelta(), Vec2(0.5f, 0));
    // 300 units down would be a deflection of -3, and the stick holds it at length 1.
    f.input().TouchMove(3, f.Screen({-400, -200 - 300}));  // far past the rim
    f.eng->Step();
    EXPECT_NEAR(stick->parameterDelta().y, -1.f, 1e-5);
    EXPECT_NEAR(stick->parameterDelta().x, 0.f, 1e-5);
    f.input().TouchEnd(3);
    f.eng->Step();
    EXPECT_FALSE(stick->touched());
    EXPECT_EQ(stick->parameterDelta(), Vec2(0, 0));
}

TEST(ColorPicker, PicksByPointAndJumpsToAColour) {
    // In these points x runs through the hues, red at 0 and cyan at 0.5, and y goes from black at
    // 0 through the full colour at 0.5 to white at 1. At the two ends of y the hue no longer
    // matters.
    struct Case {
        Vec2 point;
        engine::Color color;
    } cases[] = {
        {{0, 0.5f}, {1, 0, 0, 1}},
        {{0.5f, 0.5f}, {0, 1, 1, 1}},
        {{0.3f, 1}, {1, 1, 1, 1}},
        {{0.3f, 0}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const auto got = ui::ColorPicker::ColorAt(c.point);
        EXPECT_NEAR(got.r, c.color.r, 1e-4);
        EXPECT_NEAR(got.g, c.color.g, 1e-4);
        EXPECT_NEAR(got.b, c.color.b, 1e-4);
    }
    uitest::UiFixture f;
    auto* picker = f.Make<ui::ColorPicker>("Picker", {0, 0}, {200, 200});
    int changes = 0;
    picker->onChange.Add([&] { ++changes; });
    const engine::Color paint{0.2f, 0.6f, 0.4f, 1};
    picker->Select(paint);
    // The value keeps the exact colour it was given. The point chosen for it need only give a
    // colour with the same order of channels, so the checks below compare green, blue and red by
    // size.
    EXPECT_EQ(picker->value(), paint);
    const auto back = ui::ColorPicker::ColorAt(picker->selection());
    EXPECT_GT(back.g, back.b);  // the same hue family
    EXPECT_GT(back.b, back.r);
    // On a picker 200 wide and high this is the point (0, 0.5), the first row of the table.
    f.Tap(f.Screen({-100, 0}));  // left edge, middle row: red
    EXPECT_NEAR(picker->value().r, 1, 1e-4);
    EXPECT_NEAR(picker->value().g, 0, 1e-4);
    // One change from Select and one from the tap.
    EXPECT_EQ(changes, 2);
}

} // namespace
