// The throttle slider, the pedal buttons, the shifter panel and the gear label of
// the driving HUD, in free drive.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/ShowGearsOnShifter.h"
#include "game/driving/ThrottleSliderControll.h"
#include "game/driving/shifterControll.h"

using testgame::GameFixture;

namespace {

// The free-drive HUD's throttle slider and pedal buttons, once driving has begun.
struct PedalFixture : GameFixture {
    // The base fixture is built first, so the engine is ready when the body enters free drive. The
    // HUD objects are looked up only after the 3 s run, once driving has begun.
    PedalFixture() : GameFixture(0.05f) {
        Enter(testgame::kFreeDrive);
        eng->RunFor(3.f);  // through free drive's loading menu and into driving
        auto* sliderObject = Find("UI Root/Pedals/Throttle");
        // A non-fatal check, since Google Test's fatal assertions return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(sliderObject && sliderObject->activeInHierarchy()) << "the slider shows with the driving HUD";
        slider = sliderObject->GetComponent<ui::Slider>();
        throttle = sliderObject->GetComponent<ThrottleSliderControll>();
        brakeHighlight = Find("UI Root/Pedals/Brake/Highlight");
        eng->Step(1);
    }
    bool hinted() {
        auto* label = V::mainController->MessageLabel.get();
        // Both conditions are needed: a hidden label may still hold the text of an earlier
        // message.
        return label->gameObject().activeSelf() && label->text().find("Turn on Engine!") != std::string::npos;
    }
    ui::Slider* slider = nullptr;
    engine::SceneObject* brakeHighlight = nullptr;
    ThrottleSliderControll* throttle = nullptr;
};

} // namespace

TEST(ThrottleSlider, FullAtOnceWhenPressedAndZeroTheFrameAfterRelease) {
    PedalFixture game;
    ASSERT_TRUE(V::car);
    ASSERT_EQ(V::throttleSliderControll.get(), game.throttle);
    V::AnalogAccelerator = false;
    game.throttle->onThrottlePressed();
    // The press handler is called directly, and the frame step then carries the press into the
    // throttle input. The release below is likewise read one frame later.
    game.eng->Step(1);
    EXPECT_FLOAT_EQ(V::throttleInput, 1);
    EXPECT_FLOAT_EQ(game.slider->value(), 1);
    game.throttle->onThrottleReleased();
    game.eng->Step(1);
    EXPECT_FLOAT_EQ(V::throttleInput, 0);

    // With the analogue throttle the input follows the slider while it is held.
    V::AnalogAccelerator = true;
    game.throttle->onThrottlePressed();
    // Moved after the press, while the throttle is held. In analogue mode the input must stay at
    // 0.4 instead of jumping to 1 as it did above.
    game.slider->Set(0.4f, false);
    game.eng->Step(1);
    EXPECT_FLOAT_EQ(V::throttleInput, 0.4f);
    game.throttle->onThrottleReleased();
    V::AnalogAccelerator = false;

    // Let go above 0.2, the slider eases back and reads 0 once at or below 0.2.
    game.slider->Set(0.9f, false);
    // One frame of easing: the value must already have dropped from 0.9 but not yet reached the
    // 0.2 cut-off, which shows that it glides rather than snapping to 0.
    game.eng->Step(1);
    EXPECT_GT(V::throttleInput, 0.2f);
    EXPECT_LT(V::throttleInput, 0.9f);
    game.eng->RunFor(0.5f);
    EXPECT_FLOAT_EQ(V::throttleInput, 0);
}

TEST(ThrottleSlider, EngineHintBelowOneHundredRpmOnlyForTheCarItKnows) {
    PedalFixture game;
    auto* dr = V::car->GetComponent<Drivetrain>();
    ASSERT_TRUE(dr);
    struct Case {
        float rpm;
        bool hint;
    } cases[] = {{0, true}, {99, true}, {100, false}, {900, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.rpm);
        // Removes the hint left by the previous case, so hinted() reports only what this press
        // did.
        V::mainController->hideMessage();
        // The limit is strict: 99 rpm still brings up the hint, 100 does not.
        dr->rpm = c.rpm;
        game.throttle->onThrottlePressed();
        EXPECT_EQ(game.hinted(), c.hint);
        game.throttle->onThrottleReleased();
    }
    // After the player changed cars the first press only looks at the new car.
    game.throttle->car = game.brakeHighlight;
    V::mainController->hideMessage();
    dr->rpm = 0;
    game.throttle->onThrottlePressed();
    EXPECT_FALSE(game.hinted());
    EXPECT_EQ(game.throttle->car.get(), V::car.get());
    game.throttle->onThrottleReleased();
    game.throttle->onThrottlePressed();
    EXPECT_TRUE(game.hinted());
}

TEST(ThrottleSlider, BrakeAndHandbrakeButtonsWriteTheirInputs) {
    PedalFixture game;
    EXPECT_FALSE(game.brakeHighlight->activeSelf());
    // The handlers are called without stepping a frame in between, so each input, and the brake's
    // highlight, must change inside the call itself.
    game.throttle->OnBrakePressed();
    EXPECT_FLOAT_EQ(V::brakeInput, 1);
    EXPECT_TRUE(game.brakeHighlight->activeSelf());
    game.throttle->OnBrakeReleased();
    EXPECT_FLOAT_EQ(V::brakeInput, 0);
    EXPECT_FALSE(game.brakeHighlight->activeSelf());
    game.throttle->OnHandBrakePressed();
    EXPECT_FLOAT_EQ(V::handbrakeInput, 1);
    game.throttle->OnHandBrakeReleased();
    EXPECT_FLOAT_EQ(V::handbrakeInput, 0);
}

TEST(ShifterPanel, HidesItsPartsAtCreationAndShowsOnlyTheThrottleSlider) {
    PedalFixture game;
    auto* slideObject = engine::CreateObject("Throttle Slide");
    auto* trace = engine::CreateObject("Gear Trace");
    auto* clutch = engine::CreateObject("Clutch")->AddComponent<ui::Slider>();
    auto* panel = engine::CreateObject("Shifter");
    // Kept inactive while the component is added and its fields are filled. Activating it
    // afterwards lets its start-up code run with the parts already assigned, so it can hide them.
    panel->SetActive(false);
    auto* shifter = panel->AddComponent<shifterControll>();
    shifter->ThrottleSlide = slideObject;
    shifter->gearTrace = trace;
    shifter->slider = clutch;
    panel->SetActive(true);
    // The panel registers itself even though it ends up inactive, so other code can still reach it
    // to show its parts.
    EXPECT_EQ(V::shifterControl.get(), shifter);
    for (auto* o : {slideObject, trace, &clutch->gameObject(), panel}) EXPECT_FALSE(o->activeSelf()) << o->name();
    shifter->ShowObjects();
    EXPECT_TRUE(slideObject->activeSelf());
    // ShowObjects brings back the throttle slide alone; the gear trace stays hidden.
    EXPECT_FALSE(trace->activeSelf());
    shifter->HideObjects();
    EXPECT_FALSE(slideObject->activeSelf());
}

TEST(GearLabel, ReverseNeutralAndForwardGears) {
    PedalFixture game;
    auto* label = engine::CreateObject("Gear Label")->AddComponent<ui::Label>();
    label->gameObject().AddComponent<ShowGearsOnShifter>();
    game.eng->Step(1);
    auto* dr = V::car->GetComponent<Drivetrain>();
    // Gear 0 is reverse and gear 1 is neutral, shown as "H". Forward gears start at 2 and are
    // labelled one lower, so gear 5 reads "4".
    struct Case {
        int gear;
        const char* text;
        engine::Color color;
    } cases[] = {{0, "R", {1, 0, 0, 1}}, {1, "H", {0, 1, 0, 1}}, {2, "1", {1, 1, 1, 1}}, {5, "4", {1, 1, 1, 1}}};
    for (auto c : cases) {
        SCOPED_TRACE(c.gear);
        dr->gear = c.gear;
        // Called directly instead of stepping a frame, so the drivetrain gets no chance to change
        // the gear between setting it and reading the label.
        label->gameObject().GetComponent<ShowGearsOnShifter>()->Update();
        EXPECT_EQ(label->text(), c.text);
        // Red and green are enough to tell the three colours apart: red is 1 and 0, green is 0 and
        // 1, white is 1 and 1.
        EXPECT_EQ(label->color.r, c.color.r);
        EXPECT_EQ(label->color.g, c.color.g);
    }
}
