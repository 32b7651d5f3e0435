// The centre-of-gravity handle and reset to stock with its two-tap confirmation.
#include <gtest/gtest.h>

#include "TuningFixture.h"
#include "engine/physics/Rigidbody.h"
#include "game/cars/AllCarData.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/driving/CarDynamics.h"

using engine::Prefs;
using tuning::Garage;

// The handle moves on a side view of the car: its x becomes the centre's z at 150 units per metre,
// its y the height at 180. So {60, 36} gives z = 60 / 150 = 0.4 and y = 36 / 180 = 0.2, and the
// centre's x stays 0.
TEST(CentreOfGravity, TheHandleIsLimitedAndMovesTheCentreOfMass) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13);
    g.setCar->COGIcon = engine::CreateObject("handle");
    auto& handle = g.setCar->COGIcon->transform();
    auto* dynamics = g.car->GetComponent<CarDynamics>();
    auto& body = *g.car->GetComponent<engine::Rigidbody>();
    g.menu->OpenMenu(9);
    // The handle is held to 100 either way in x and 50 in y. A drag to {150, -80, 3} is cut to
    // {100, -50, 3}, and the centre follows the cut position, not the dragged one. The handle's
    // own z passes through untouched.
    struct Case {
        engine::Vec3 dragged, kept;  // handle position before and after the frame's limit
        engine::Vec3 centre;         // the centre of mass it gives
    } cases[] = {
        {{60, 36, 0}, {60, 36, 0}, {0, 0.2f, 0.4f}},
        {{150, -80, 3}, {100, -50, 3}, {0, -50.f / 180, 100.f / 150}},
        {{-300, 70, 0}, {-100, 50, 0}, {0, 50.f / 180, -100.f / 150}},
    };
    for (const Case& c : cases) {
        handle.SetLocalPosition(c.dragged);
        g.setCar->COGChanged();
        // The frame has to run after COGChanged, as the results are read only after it.
        eng->Step(1);
        const engine::Vec3 h = handle.localPosition();
        EXPECT_NEAR(h.x, c.kept.x, 1e-4f);
        EXPECT_NEAR(h.y, c.kept.y, 1e-4f);
        EXPECT_NEAR(h.z, c.kept.z, 1e-4f);
        const engine::Vec3 m = dynamics->centerOfMass->localPosition();
        EXPECT_NEAR(m.x, c.centre.x, 1e-4f);
        EXPECT_NEAR(m.y, c.centre.y, 1e-4f);
        EXPECT_NEAR(m.z, c.centre.z, 1e-4f);
        // The marker alone has no effect on driving. This checks that the rigid body received the
        // new centre as well.
        EXPECT_NEAR(body.centerOfMass().z, c.centre.z, 1e-3f);
    }
    // Leaving the screen stores the marker; the reset goes back to where the assembly found it.
    g.menu->Back();
    // The key COGx holds the marker's z, because it is named for the handle's horizontal axis.
    // Both values come from the last row, cut to -100 and 50.
    EXPECT_NEAR(Prefs::GetFloat("COGx13", 0), -100.f / 150, 1e-4f);
    EXPECT_NEAR(Prefs::GetFloat("COGy13", 0), 50.f / 180, 1e-4f);
    g.setCar->ResetCog();
    EXPECT_NEAR(dynamics->centerOfMass->localPosition().z, V::Cog.z, 1e-5f);
    // The inverse of the drag: z times 150 puts the handle back over the marker.
    EXPECT_NEAR(handle.localPosition().x, V::Cog.z * 150, 1e-3f);
    // A rebuilt car takes the stored centre.
    Garage again = tuning::MakeGarage(13);
    // ResetCog ran after the values were stored and wrote nothing, so the rebuilt car still gets
    // the last dragged centre.
    EXPECT_NEAR(again.car->GetComponent<CarDynamics>()->centerOfMass->localPosition().z, -100.f / 150, 1e-4f);
}

// The first tap shows the warning and starts the waiting time; a second tap resets only while that
// time runs. The two gaps lie just inside and just outside two seconds.
TEST(ResetToStock, TwoTapsWithinTwoSecondsReset) {
    struct Case {
        float gap;
        bool resets;
    } cases[] = {{1.9f, true}, {2.1f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        testsupport::TestEngine eng;
        Garage g = tuning::MakeGarage(13, 100000);
        g.setCar->warningToReset = engine::CreateObject("warning");
        g.menu->ShowTuningMenu();
        // These taps raise the power to 360, so a reset to the stock 175 can be told from no
        // reset.
        g.Tap(5);
        g.Tap(0);
        g.setCar->ResetToStock();
        EXPECT_TRUE(g.setCar->warningToReset->activeSelf());
        eng->RunFor(c.gap);
        g.setCar->ResetToStock();
        EXPECT_FLOAT_EQ(g.drive().maxPower, c.resets ? 175.f : 360.f);
        // A late second tap counts as a first tap again, so the warning is showing. After a real
        // reset it is hidden.
        EXPECT_EQ(g.setCar->warningToReset->activeSelf(), !c.resets);
        if (!c.resets) continue;
        // The next tap asks again.
        g.setCar->ResetToStock();
        // The reset also cleared the confirmation, so a third tap only arms it once more.
        EXPECT_TRUE(g.setCar->resetNow);
        EXPECT_TRUE(g.setCar->warningToReset->activeSelf());
    }
}

// A reset has to bring the live car, the stored values and the stats text back to stock together,
// and still leave the player what was paid for.
TEST(ResetToStock, StoresStockValuesAndTheStockTurboStageAndKeepsBoughtItems) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(14, 1'000'000);
    // GetCarData leaves the row in static members of AllCarData, so the power is copied out at
    // once, before a later call can load another row.
    AllCarData::GetCarData(14, true);
    const float stockPower = AllCarData::hp;  // the catalogue row
    g.menu->ShowTuningMenu();
    for (int item : {28, 30, 19}) {
        g.Tap(item);
        g.Tap(0);
    }
    // Asserted because the checks after the reset mean nothing unless the stage has first moved
    // away from stock.
    ASSERT_EQ(Prefs::GetInt("hasTurbo14", -1), 3);
    // No time passes between the two calls, so the second one confirms.
    g.setCar->ResetToStock();
    g.setCar->ResetToStock();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("maxPower14", -1), stockPower);
    EXPECT_FLOAT_EQ(g.drive().maxPower, stockPower);
    // Stock for this car is stage 2, not 0: the reset returns to the car's own stage and does not
    // take the turbo away.
    EXPECT_EQ(Prefs::GetInt("hasTurbo14", -1), 2);
    EXPECT_EQ(Prefs::GetInt("isSet17Car14", -1), 1);
    EXPECT_EQ(Prefs::GetInt("isSet28Car14", -1), 0);
    EXPECT_EQ(Prefs::GetInt("burble14", -1), 0);
    // Owned and fitted are separate keys. isSet28Car14 drops to 0, while 28_14 stays 1 and the
    // item remains bought.
    EXPECT_EQ(Prefs::GetInt("28_14", -1), 1);
    EXPECT_NE(g.stats[0]->text().find("TURBO: [-][ffffff]YES "), std::string::npos);
    // The rebuilt car takes the stock stage and the stock values.
    Garage again = tuning::MakeGarage(14);
    EXPECT_EQ(again.car->GetComponent<CarDatas>()->HasTurbo, 2);
    EXPECT_FLOAT_EQ(again.drive().maxPower, stockPower);
}
