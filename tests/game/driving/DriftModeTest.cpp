// Drift mode on and off on the player's car: the set-up values, the car's own values
// back afterwards (the front grip included), and the drift aid idling where it must.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarTempSettings.h"
#include "game/driving/DriftHelper.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/Wheel.h"

namespace {

// Needs a live TestEngine in the caller, since the scene is loaded through Engine::Current(). The
// scene is loaded with no objects, then the car is put in at (0, 1, 0). The result is whatever
// V::car points to after the load, so a load that left it null would be dereferenced here. Stored
// settings a test wants the car to start with have to be written before this call.
engine::SceneObject& SpawnPlayersCar(int carId) {
    engine::Engine::Current().scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "plain", 5,
                                                        engine::LoadSceneMode::Single);
    PlayerDatas::LoadCarFromResource(carId, {0, 1, 0});
    return *V::car;
}

} // namespace

// Each case goes through one full cycle on a freshly spawned car: its own values, drift mode on,
// drift mode off. The references to the drivetrain and the front axle are taken once and read
// again after each switch, so they show the live values.
TEST(DriftMode, SetUpOnAndTheCarsOwnValuesBackOff) {
    struct Case {
        int car;
        // The steering lock in drift mode is expected to be at least 45: the default 33 is raised
        // to 45, while a stored 50 is already wider and stays 50.
        float storedLock;  // 0: none stored (33)
        // the car's own values
        float shift, lock, frontGrip;
        // in drift mode
        float power, driftLock;
    } cases[] = {
        // car 13: 175 hp, shift time 0.7, front grip 1; car 27: 1001 hp, 0.3, 1.3.
        {13, 0, 0.7f, 33, 1, 2, 45},
        {27, 0, 0.3f, 33, 1.3f, 1.5f, 45},
        {27, 50, 0.3f, 50, 1.3f, 1.5f, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("car " + std::to_string(c.car) + " lock " + std::to_string(c.storedLock));
        testsupport::TestEngine eng;
        // Stored before the spawn so that the car starts with front-wheel drive; the RWD expected
        // later can then only come from switching drift mode on.
        engine::Prefs::SetString("DW", "FWD");
        // The key ends in the car's number, so the lock belongs to one car. With 0 nothing is
        // written, and the car must show 33.
        if (c.storedLock != 0) engine::Prefs::SetFloat("MaxSteeringAngle" + std::to_string(c.car), c.storedLock);
        engine::SceneObject& car = SpawnPlayersCar(c.car);
        CarDatas& d = *car.GetComponent<CarDatas>();
        auto& dr = *car.GetComponent<Drivetrain>();
        auto& front = car.GetComponent<Axles>()->frontAxle;
        // The starting values are asserted, not just expected: if one is off, the comparisons
        // after switching would prove nothing, and the test ends here, later cases included.
        ASSERT_FLOAT_EQ(dr.shiftTime, c.shift);
        ASSERT_FLOAT_EQ(front.maxSteeringAngle, c.lock);
        ASSERT_FLOAT_EQ(front.sidewaysGripFactor, c.frontGrip);
        ASSERT_EQ(dr.transmission, Drivetrain::Transmissions::FWD);

        d.SetDriftMode(true);
        EXPECT_TRUE(d.driftModeOn);
        EXPECT_TRUE(car.GetComponent<DriftHelper>());
        EXPECT_FLOAT_EQ(dr.shiftTime, 0.02f);
        EXPECT_EQ(dr.transmission, Drivetrain::Transmissions::RWD);
        EXPECT_FLOAT_EQ(front.sidewaysGripFactor, 2);
        EXPECT_FLOAT_EQ(dr.powerMultiplier, c.power);
        EXPECT_FLOAT_EQ(front.maxSteeringAngle, c.driftLock);

        // Changed while drift mode is on, so that switching off has to work the multiplier out
        // afresh: 1 + 0.2 = 1.2, neither a plain 1 nor the drift value of 2 or 1.5.
        dr.addMultiplier = 0.2f;
        d.SetDriftMode(false);
        EXPECT_FALSE(d.driftModeOn);
        EXPECT_TRUE(car.GetComponent<DriftHelper>()) << "the aid stays and idles";
        EXPECT_FLOAT_EQ(dr.shiftTime, c.shift);
        EXPECT_FLOAT_EQ(front.maxSteeringAngle, c.lock);
        EXPECT_FLOAT_EQ(front.sidewaysGripFactor, c.frontGrip) << "the car's own front grip";
        EXPECT_FLOAT_EQ(dr.powerMultiplier, 1.2f);
        EXPECT_EQ(dr.transmission, Drivetrain::Transmissions::RWD) << "the drive layout is not touched";
    }
}

TEST(DriftMode, OnlyThePlayersCarIsSetUp) {
    testsupport::TestEngine eng;
    engine::SceneObject& car = SpawnPlayersCar(13);
    // Cleared only after the spawn, which returns through this pointer. The car itself lives on,
    // but no longer counts as the player's: the flag still turns on, while the aid is not added
    // and the shift time stays 0.7.
    V::car = nullptr;
    CarDatas& d = *car.GetComponent<CarDatas>();
    d.SetDriftMode(true);
    EXPECT_TRUE(d.driftModeOn);
    EXPECT_FALSE(car.GetComponent<DriftHelper>());
    EXPECT_FLOAT_EQ(car.GetComponent<Drivetrain>()->shiftTime, 0.7f);
}

// Each case breaks just one condition for the aid: the first is too slow with the setting on, the
// second is fast enough at 20 m/s with it off.
TEST(DriftMode, AidLeavesNoDragNorCounterSteerSlowOrWithDriftOff) {
    struct Case {
        const char* what;
        bool driftMode;
        float speed;
    } cases[] = {{"slower than 5 m/s", true, 4}, {"drift mode off in the settings", false, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng(0.02f);
        engine::SceneObject& car = SpawnPlayersCar(13);
        CarDatas& d = *car.GetComponent<CarDatas>();
        d.SetDriftMode(true);
        V::driftMode = c.driftMode;
        eng->Step(1);
        auto& body = *car.GetComponent<engine::Rigidbody>();
        body.SetKinematic(true);
        // Drag and steering start from non-zero values, so the zeros expected at the end show that
        // the step cleared them, not that they were never set.
        body.SetAngularDrag(3);
        auto* touch = car.GetComponent<MobileCarController>();
        if (touch) touch->steering3 = 0.5f;
        body.SetKinematic(false);
        body.SetVelocity(car.transform().right() * c.speed);  // sideways: a slide if anything
        eng->Step(1);
        EXPECT_FLOAT_EQ(body.angularDrag(), 0);
        if (touch) {
            EXPECT_FLOAT_EQ(touch->steering3, 0);
        }
    }
}

// Both runs set up the same slide and differ only in steeringChangingByPlayer, so that flag alone
// decides between counter-steer and none.
TEST(DriftMode, AidCounterSteersASlideUnlessThePlayerSteers) {
    for (bool playerSteers : {false, true}) {
        SCOPED_TRACE(playerSteers ? "player steers" : "hands off");
        testsupport::TestEngine eng(0.02f);
        engine::SceneObject& car = SpawnPlayersCar(13);
        car.GetComponent<CarDatas>()->SetDriftMode(true);
        V::driftMode = true;
        eng->Step(1);
        auto* touch = car.GetComponent<MobileCarController>();
        ASSERT_TRUE(touch);
        touch->steeringChangingByPlayer = playerSteers;
        auto& axles = *car.GetComponent<Axles>();
        auto& body = *car.GetComponent<engine::Rigidbody>();
        // Sliding at 15 m/s, 30 degrees to the right of the nose, the rear wheels sliding.
        axles.rearAxle.leftWheel->wheelSliping = true;
        axles.rearAxle.rightWheel->wheelSliping = true;
        // 7.5 m/s to the right and 13 m/s forward: 15 m/s in all, with atan(7.5 / 13) = 30
        // degrees.
        body.SetVelocity({15 * 0.5f, 0, 15 * 0.8660254f});
        body.SetAngularVelocity({0, 0, 0});
        eng->Step(1);
        // Aim: halfway between 10 m along the velocity and 10 m ahead, about (2.5, 9.4)
        // in the car: atan2 = 14.9 degrees, / 40 = 0.37.
        if (playerSteers) {
            EXPECT_FLOAT_EQ(touch->steering3, 0);
        } else {
            // Positive, so the wheels turn toward the slide. The tolerance of 0.03 is 1.2 degrees
            // at 40 degrees to the unit.
            EXPECT_NEAR(touch->steering3, 0.37f, 0.03f);
        }
    }
}

// Each handler reads its label's text and applies the number to the car. The front side and rear
// forward labels serve two purposes: a small number is a grip factor, a large one goes to the
// drift aid.
TEST(DriftMode, DeveloperPanelTunesTheCarFromItsLabels) {
    testsupport::TestEngine eng;
    engine::SceneObject& car = SpawnPlayersCar(13);
    auto* panel = engine::CreateObject("panel")->AddComponent<CarTempSettings>();
    auto label = [](const char* name) { return engine::CreateObject(name)->AddComponent<ui::Label>(); };
    panel->FFlabel = label("FF");
    panel->FSlabel = label("FS");
    panel->RFlabel = label("RF");
    panel->RSlabel = label("RS");
    panel->stearingAngle = label("steer");
    auto& axles = *car.GetComponent<Axles>();

    panel->FFlabel->SetText("1.4");
    panel->OnFrontForwardChange();
    EXPECT_FLOAT_EQ(axles.frontAxle.forwardGripFactor, 1.4f);
    EXPECT_FLOAT_EQ(axles.frontAxle.leftWheel->forwardGripFactor, 1.4f) << "pushed to the wheels";
    // Fetched after the first handler has added the aid, and before the table, whose lambdas read
    // through this pointer.
    auto* helper = car.GetComponent<DriftHelper>();
    ASSERT_TRUE(helper) << "the aid comes with the panel";

    struct Case {
        ui::Label* label;
        void (CarTempSettings::*handler)();
        const char* text;
        // A function, not a value, so that the reading is taken after the row's handler has run.
        std::function<float()> read;
        float expected;
    } cases[] = {
        {panel->FSlabel.get(), &CarTempSettings::OnFrontSideChange, "1.7", [&] { return axles.frontAxle.sidewaysGripFactor; }, 1.7f},
        {panel->FSlabel.get(), &CarTempSettings::OnFrontSideChange, "2500", [&] { return helper->torqueAdd.y; }, 2500},
        {panel->RFlabel.get(), &CarTempSettings::OnRearForwardChange, "0.9", [&] { return axles.rearAxle.forwardGripFactor; }, 0.9f},
        {panel->RFlabel.get(), &CarTempSettings::OnRearForwardChange, "1500", [&] { return helper->helerKoff; }, 1.5f},
        {panel->RSlabel.get(), &CarTempSettings::OnRearSideChange, "1.2", [&] { return axles.rearAxle.sidewaysGripFactor; }, 1.2f},
        {panel->stearingAngle.get(), &CarTempSettings::OnStearingAngleChange, "40", [&] { return axles.frontAxle.maxSteeringAngle; }, 40},
        {panel->stearingAngle.get(), &CarTempSettings::OnStearingAngleChange, "forty", [&] { return axles.frontAxle.maxSteeringAngle; }, 40},
    };
    // The rows share one car and run in order: "forty" is no number and must leave the 40 set by
    // the row before. The 1500 for the aid arrives divided by 1000, as 1.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        c.label->SetText(c.text);
        (panel->*c.handler)();
        EXPECT_FLOAT_EQ(c.read(), c.expected);
    }
    // The 1.7 comes from the first row; the 2500 typed into the same label afterwards went to the
    // aid alone.
    EXPECT_FLOAT_EQ(axles.frontAxle.sidewaysGripFactor, 1.7f) << "a helper value leaves the grip";

    panel->FFlabel->SetText("1.1");
    panel->OnFrontForwardChange();
    // The removal is checked only after a step, so it need not be immediate. `helper` must not be
    // read from here on.
    eng->Step(1);
    EXPECT_FALSE(car.GetComponent<DriftHelper>()) << "1.1 removes the aid";
}
