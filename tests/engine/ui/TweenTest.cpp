/*
 * Tweens are run over counted frames to check that they pass through the expected values, land
 * exactly on their end value and use real time unless told otherwise. A tween is either added as a
 * component and filled in by hand, or made by the static Begin, which takes the current value as
 * its start. At 60 frames a second a step count fixes the elapsed time, and so the expected value.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenColor.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenRotation.h"
#include "engine/ui/TweenScale.h"
#include "UiFixture.h"

namespace {

using engine::Vec3;

TEST(Tween, PlayedBackEndsAtItsStartValue) {
    uitest::UiFixture f;
    auto* knob = f.Make<ui::Sprite>("Knob", {0, 0});
    auto* tw = knob->gameObject().AddComponent<ui::TweenPosition>();
    // Kept off while its fields are set; PlayForward switches it on.
    tw->SetEnabled(false);
    tw->from = {0, -225, 0};
    tw->to = {-130, -225, 0};
    tw->duration = 0.5f;
    int finished = 0;
    tw->onFinished.Add([&] { ++finished; });

    // Applies the start value at once, without a step.
    tw->ResetToBeginning();
    EXPECT_EQ(knob->transform().localPosition(), tw->from);
    tw->PlayForward();
    f.eng->Step(15);  // a quarter second: half way
    // Half of -130. Values on the way get a tolerance; the end values are compared exactly.
    EXPECT_NEAR(knob->transform().localPosition().x, -65, 1e-3);
    f.eng->RunFor(1);
    EXPECT_EQ(knob->transform().localPosition(), tw->to);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tw->enabled());

    // The tween switched itself off at the end, so this has to start it again. from and to keep
    // their places; only the direction changes.
    tw->PlayReverse();
    f.eng->RunFor(1);
    EXPECT_EQ(knob->transform().localPosition(), tw->from);
    EXPECT_EQ(finished, 2);
}

TEST(Tween, KindsApplyTheirValueAndRunOnRealTime) {
    uitest::UiFixture f;
    auto* screen = f.Make<ui::Sprite>("Screen", {0, 0});
    // This object has both a widget and a panel, while Group has only a panel, which shows whose
    // alpha a fade picks.
    auto* panel = screen->gameObject().AddComponent<ui::Panel>();
    auto* group = engine::CreateObject("Group");
    auto* groupPanel = group->AddComponent<ui::Panel>();
    engine::Time::SetTimeScale(0);  // a paused game

    screen->SetAlpha(0);
    panel->SetAlpha(0.5f);
    groupPanel->SetAlpha(0);
    auto* fade = ui::TweenAlpha::Begin(screen->gameObject(), 0.3f, 1.f);
    EXPECT_EQ(fade->from, 0.f);
    ui::TweenAlpha::Begin(*group, 0.3f, 1.f);
    ui::TweenScale::Begin(screen->gameObject(), 0.3f, {2, 2, 1});
    ui::TweenRotation::Begin(screen->gameObject(), 0.3f, {0, 0, 90});
    ui::TweenColor::Begin(screen->gameObject(), 0.3f, {1, 0, 0, 1});
    // Longer than the 0.3 s of each tween, so all have reached their ends.
    f.eng->RunFor(0.5f);
    EXPECT_EQ(screen->alpha(), 1.f);  // the widget takes the fade
    EXPECT_EQ(panel->alpha(), 0.5f);
    EXPECT_EQ(groupPanel->alpha(), 1.f);  // or the panel without a widget
    EXPECT_EQ(screen->transform().localScale(), Vec3(2, 2, 1));
    EXPECT_NEAR(screen->transform().localEulerAngles().z, 90, 1e-3);
    EXPECT_EQ(screen->color, (engine::Color{1, 0, 0, 1}));

    // A tween on game time waits for the game.
    auto* slow = ui::TweenPosition::Begin(screen->gameObject(), 0.3f, {100, 0, 0});
    // Changed before the next step, so no frame has moved the widget on real time yet.
    slow->ignoreTimeScale = false;
    f.eng->RunFor(0.5f);
    EXPECT_EQ(screen->transform().localPosition().x, 0);
}

TEST(Tween, ZeroDurationJumpsToTheEnd) {
    uitest::UiFixture f;
    auto* screen = f.Make<ui::Sprite>("Screen", {0, 0});
    screen->SetAlpha(0.2f);
    // With no duration Begin itself applies the end value; no step follows before the checks.
    auto* fade = ui::TweenAlpha::Begin(screen->gameObject(), 0, 0.9f);
    EXPECT_FLOAT_EQ(screen->alpha(), 0.9f);
    EXPECT_FALSE(fade->enabled());
}

TEST(Tween, PingPongTurnsRound) {
    uitest::UiFixture f;
    auto* screen = f.Make<ui::Sprite>("Sign", {0, 0});
    auto* blink = screen->gameObject().AddComponent<ui::TweenAlpha>();
    blink->from = 0;
    blink->to = 1;
    blink->duration = 1;
    blink->style = ui::TweenStyle::PingPong;
    f.eng->Step(90);  // 1.5 s: on the way back, half way
    // The way out takes 1 s, leaving 0.5 s for the way back: 1 - 0.5 = 0.5. The tolerance is a
    // little over one frame, 1 / 60 = 0.017.
    EXPECT_NEAR(screen->alpha(), 0.5f, 0.02f);
    // Alpha passes 0.5 on the way up too, so the direction has to be checked as well.
    EXPECT_FALSE(blink->playingForward());
    // A ping-pong has no last frame, so it does not switch itself off.
    EXPECT_TRUE(blink->enabled());
}

} // namespace
