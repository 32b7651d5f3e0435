// Levels driven with real physics through the player's touch controller: the
// pedal inputs are pressed as the on-screen pedals press them, the car's tyres,
// engine and gearbox do the rest, and the triggers decide.
#include <gtest/gtest.h>

#include "LevelDriver.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Slider.h"
#include "game/core/V.h"
#include "game/driving/ThrottleSliderControll.h"
#include "game/levels/LevelScript.h"

using engine::Prefs;
using leveltest::LevelDriver;

namespace {
bool DoneMenuOpen() { return V::MenuIndex == 4; }

// A finger holds the HUD's throttle slider at `amount` (the analogue throttle below
// full), or lets it go at 0.
void HoldThrottle(float amount) {
    auto* pedal = V::throttleSliderControll.get();
    ASSERT_TRUE(pedal && pedal->slider) << "the level HUD has no throttle slider";
    if (amount <= 0) {
        pedal->onThrottleReleased();
        V::AnalogAccelerator = false;
        return;
    }
    V::AnalogAccelerator = amount < 1;
    pedal->onThrottlePressed();
    pedal->slider->Set(amount, false);
}
}  // namespace

// Levels that finish without a full stop: a short press of the throttle, then the
// car rolls on over its spot, with its cargo on board or its trailer behind.
TEST(LevelPhysics, RollingOntoTheSpotCompletesTheLevel) {
    struct Case {
        int id;
        float throttle, throttleSeconds;
        const char* what;
    } cases[] = {{6, 1, 1.5f, "plain"}, {54, 1, 1.5f, "cargo on the roof"}, {52, 1, 1.5f, "cargo group 1"},
                 {79, 1, 1.5f, "cargo in the city"}, {80, 1, 1.5f, "two-box cargo in the city"},
                 {81, 0.5f, 3.f, "trailer with cargo"}, {84, 0.5f, 3.f, "trailer with cargo, mountain"},
                 {86, 0.5f, 3.f, "trailer with cargo, second road"}, {23, 0.5f, 3.f, "trailer"}};
    for (auto c : cases) {
        SCOPED_TRACE(c.what);
        LevelDriver d;
        ASSERT_TRUE(d.Enter(c.id));
        V::money = 0;
        ASSERT_TRUE(d.PressStart());
        d.eng->RunFor(0.8f);  // the cargo is let go
        HoldThrottle(c.throttle);
        d.eng->RunFor(c.throttleSeconds);
        HoldThrottle(0);
        EXPECT_TRUE(d.RunUntil(DoneMenuOpen, 25)) << "menu " << V::MenuIndex << " \"" << V::failString << "\"";
        EXPECT_GT(V::money, 0);
    }
}

// The drag race: both cars roll to their lines by themselves, the lights count
// down, and the faster car is first at the finish: the player's last used car
// races (the first free car loses to level 57's rival, a stronger one beats it).
TEST(LevelPhysics, TheDragRaceIsDecidedAtTheFinish) {
    struct Case {
        int playerCar;
        bool wins;
    } cases[] = {{13, false}, {14, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.playerCar);
        LevelDriver d;
        Prefs::SetInt("LastCarId", c.playerCar);
        ASSERT_TRUE(d.Enter(57));
        V::money = 0;
        ASSERT_TRUE(d.PressStart());
        // The player holds the throttle: the touch controller keeps the car slow until the line.
        HoldThrottle(1);
        ASSERT_TRUE(d.RunUntil([] { return V::RaceStarted; }, 40))
            << "the cars did not reach their lines: rival " << V::isReadyMultRaceCar2;
        ASSERT_TRUE(d.RunUntil([] { return V::MenuIndex == 4 || V::MenuIndex == 5; }, 40));
        if (c.wins) {
            EXPECT_EQ(V::MenuIndex, 4);
            EXPECT_FLOAT_EQ(V::money, 2000) << "level 57 pays 2,000";
        } else {
            EXPECT_EQ(V::failString, "#2\nTune or Change car");
            EXPECT_FLOAT_EQ(V::money, 0);
        }
    }
}
