// The car-settings screens: each slider writes the live car and its label; leaving
// the screen stores the key set; a restarted game builds the car with the same
// values; the assists, drive toggles, defaults and tabs.
#include <gtest/gtest.h>

#include <functional>

#include "TuningFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/cars/CarPrefs.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/Wheel.h"

using engine::Prefs;
using tuning::Garage;

namespace {

// Builds the car, adds the bars, labels and toggles, and only then opens screen 8, so the controls
// exist when the screen fills them from the live car.
Garage SettingsGarage(int car = 13) {
    Garage g = tuning::MakeGarage(car);
    tuning::AddSettingsControls(g);
    g.menu->OpenMenu(8);
    return g;
}

} // namespace

// Each row sets one bar, calls the matching handler itself and then reads both the live car and
// the label. They can differ on purpose: the label shows what the bar says, the car gets the value
// after its limit.
TEST(CarSettingsScreen, SlidersDriveTheLiveCarAndTheirLabels) {
    // Travel is the bar times 0.3, so 0.2 shows 0.06 but the car gets its minimum of 0.1.
    // Stiffness is the bar times 80000, so 0.05 shows 4000 and gives 8000. Camber is the bar times
    // 10, negative on the left wheel and positive on the right. The offset label is a hundred
    // times the offset: 0.05 reads "5.00". Gears and final drive are the bar times 6.
    struct Case {
        const char* what;
        bool gearBar;  // the bar is one of `gears`, else of `sBars`
        int bar;
        float v;
        std::function<void(MenuControl&)> handler;
        std::function<float(Garage&)> live;
        float expected;
        const char* label;  // "" for the steering label's case below
    };
    // These come before the table because its lambdas capture them by reference. The written
    // return type matters: without it auto would drop the reference and return a copy of the axle.
    auto front = [](Garage& g) -> Axle& { return g.axles().frontAxle; };
    auto rear = [](Garage& g) -> Axle& { return g.axles().rearAxle; };
    const Case cases[] = {
        {"front travel below its limit", false, 0, 0.2f, &MenuControl::SetSuspensionTravelFront,
         [&](Garage& g) { return front(g).suspensionTravel; }, 0.1f, "0.06"},
        {"rear travel reaches the wheels", false, 1, 0.5f, &MenuControl::SetSuspensionTravelRear,
         [&](Garage& g) { return rear(g).rightWheel->suspensionTravel; }, 0.15f, "0.15"},
        {"front stiffness below its limit", false, 2, 0.05f, &MenuControl::SetSuspensionStiffnessFront,
         [&](Garage& g) { return front(g).suspensionRate; }, 8000, "4000"},
        {"rear stiffness reaches the wheels", false, 3, 0.5f, &MenuControl::SetSuspensionStiffnessRear,
         [&](Garage& g) { return rear(g).leftWheel->suspensionRate; }, 40000, "40000"},
        {"front camber leans the wheels in", false, 4, 0.3f, &MenuControl::SetSuspensionInclineFront,
         [&](Garage& g) { return front(g).leftWheel->camber; }, -3, "3.00"},
        {"rear camber, right wheel mirrored", false, 5, 0.5f, &MenuControl::SetSuspensionInclineRear,
         [&](Garage& g) { return rear(g).rightWheel->camber; }, 5, "5.00"},
        {"front offset near the middle snaps to 0", false, 7, 0.33f, &MenuControl::SetSuspensionOffsetFront,
         [&](Garage& g) { return front(g).rightWheel->offsetWheel; }, 0, "0.00"},
        {"rear offset, left wheel the negative", false, 8, 0.8f, &MenuControl::SetSuspensionOffsetRear,
         [&](Garage& g) { return rear(g).leftWheel->offsetWheel; }, -0.05f, "5.00"},
        {"first gear", true, 0, 0.5f, [](MenuControl& m) { m.SetGear(1); },
         [](Garage& g) { return g.drive().gearRatios[2]; }, 3, "3.00"},
        {"seventh gear", true, 6, 0.1f, [](MenuControl& m) { m.SetGear(7); },
         [](Garage& g) { return g.drive().gearRatios[8]; }, 0.6f, "0.60"},
        {"final drive", true, 8, 0.7f, &MenuControl::SetGearFinal,
         [](Garage& g) { return g.drive().finalDriveRatio; }, 4.2f, "4.20"},
    };
    testsupport::TestEngine eng;
    // One car serves all rows. That works because each row has its own bar and reads a value no
    // other row sets.
    Garage g = SettingsGarage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Bars and labels are chosen as a pair, since the same index means a different control in
        // the gear and suspension sets.
        auto& bars = c.gearBar ? g.menu->gears : g.menu->sBars;
        auto& labels = c.gearBar ? g.menu->labels : g.menu->sLabels;
        bars[size_t(c.bar)]->Set(c.v, false);
        c.handler(*g.menu);
        EXPECT_NEAR(c.live(g), c.expected, 1e-5f);
        EXPECT_EQ(labels[size_t(c.bar)]->text(), c.label);
    }
}

TEST(CarSettingsScreen, SteeringLockAndTruckGearScale) {
    testsupport::TestEngine eng;
    Garage g = SettingsGarage();
    // The lock runs from 30 to 60 degrees: 30 + 30 * 0.53 = 45.9. The label drops the fraction and
    // does not round, so it shows 45.
    struct Case {
        float v, angle;
        const char* label;
    } cases[] = {{0, 30, "30"}, {1, 60, "60"}, {0.53f, 45.9f, "45"}};
    for (const Case& c : cases) {
        g.menu->sBars[9]->Set(c.v, false);
        g.menu->SetSteeringMaxAngle();
        EXPECT_NEAR(g.axles().frontAxle.maxSteeringAngle, c.angle, 1e-4f);
        // The angle is held by the axle and by its wheels, so both have to follow the slider.
        EXPECT_NEAR(g.axles().frontAxle.leftWheel->maxSteeringAngle, c.angle, 1e-4f);
        EXPECT_EQ(g.menu->steeringLabel->text(), c.label);
        // The front wheels turn to full lock to show it, and straighten on release.
        EXPECT_FLOAT_EQ(g.car->GetComponent<MobileCarController>()->steering3, 1);
        // ShowAll is what the slider's release calls, and it also ends the full-lock pose.
        g.menu->ShowAll();
        EXPECT_FLOAT_EQ(g.car->GetComponent<MobileCarController>()->steering3, 0);
    }
    // coff is the ratio a full gear bar stands for. The bars show ratio / coff and SetGear
    // multiplies by it, so both directions must use the same figure.
    EXPECT_FLOAT_EQ(g.menu->coff, 6);
    // The gear bars show the live ratios over the car's scale.
    EXPECT_NEAR(g.menu->gears[0]->value(), g.drive().gearRatios[2] / 6, 1e-6f);
    // Gear n uses bar n - 1, so this is the bar of an eighth gear, which is hidden for this car.
    EXPECT_FALSE(g.menu->gears[7]->gameObject().activeSelf());
    // The big truck's bars span ratios 0 to 12.
    Garage truck = SettingsGarage(70);
    EXPECT_FLOAT_EQ(truck.menu->coff, 12);
    // Half a bar is 0.5 * 12 = 6 here, where the same position gave car 13 a ratio of 3.
    truck.menu->gears[0]->Set(0.5f, false);
    truck.menu->SetGear(1);
    EXPECT_FLOAT_EQ(truck.drive().gearRatios[2], 6);
}

// The gear bars are fixed in number while gearRatios is as long as the car's gearbox, so reading,
// setting, resetting and saving must each stop at the end of the vector.
TEST(CarSettingsScreen, ShortGearboxesAreNeverReadOrWrittenPastTheirEnd) {
    testsupport::TestEngine eng;
    Garage g = SettingsGarage();
    // Index 0 is reverse and 1 is neutral, so forward gear n sits at n + 1 and the last valid
    // index here is 3.
    g.drive().gearRatios = {-3, 0, 3, 2};  // two forward gears
    g.menu->updateReference();
    g.menu->gears[5]->Set(0.5f, false);
    // Gears 6 and 8 would be indices 7 and 9 of a four-element vector. Both calls must change
    // nothing and must not make it grow.
    g.menu->SetGear(6);
    g.menu->SetGear(8);
    g.menu->ResetDefault();
    // The defaults fill only the two gears that exist. Reverse, neutral and the vector's length
    // stay as they were.
    EXPECT_EQ(g.drive().gearRatios, (std::vector<float>{-3, 0, 2.66f, 1.91f}));
    g.setCar->SaveCarValues();
    // The number in front of the key is the vector index, not the gear: second gear is stored as
    // 3, and index 4 does not exist.
    EXPECT_TRUE(Prefs::HasKey("3GearRatio13"));
    EXPECT_FALSE(Prefs::HasKey("4GearRatio13"));
}

// Follows tuned values through the whole path: bars to live car, live car to stored keys on Back,
// and stored keys to a new car after a restart.
TEST(CarSettingsScreen, LeavingStoresTheKeysAndARestartedGameBuildsTheSameCar) {
    testsupport::TestEngine eng;
    // Holds the values the bars should give, worked out by hand. The stored keys and the rebuilt
    // car are both compared with these.
    struct Tuned {
        float travelF, rateR, camberF, offsetR, steer, gear3, finalDrive;
    } tuned;
    {
        // This garage lives in an inner scope, so it is gone before the engine restarts.
        Garage g = SettingsGarage();
        // Takes the handler as a member pointer, so that a bar and the handler that reads it are
        // set and called together.
        auto set = [&](int bar, float v, void (MenuControl::*handler)()) {
            g.menu->sBars[size_t(bar)]->Set(v, false);
            (g.menu->*handler)();
        };
        set(0, 0.9f, &MenuControl::SetSuspensionTravelFront);
        set(3, 0.75f, &MenuControl::SetSuspensionStiffnessRear);
        set(4, 0.4f, &MenuControl::SetSuspensionInclineFront);
        set(8, 0.9f, &MenuControl::SetSuspensionOffsetRear);
        set(9, 0.2f, &MenuControl::SetSteeringMaxAngle);
        g.menu->gears[2]->Set(0.25f, false);
        g.menu->SetGear(3);
        g.menu->gears[8]->Set(0.6f, false);
        g.menu->SetGearFinal();
        // By the scales of the screen: 0.9 * 0.3 = 0.27, 0.75 * 80000 = 60000, 0.4 * 10 = 4 and
        // negative, 30 + 30 * 0.2 = 36, 0.25 * 6 = 1.5 and 0.6 * 6 = 3.6.
        tuned = {0.27f, 60000, -4, 0.06f, 36, 1.5f, 3.6f};
        // Nothing is stored while the screen is open.
        EXPECT_FALSE(Prefs::HasKey("FsuspensionTravel13"));
        // Back is the step that writes the keys, and it returns to screen 6.
        g.menu->Back();
        EXPECT_EQ(V::MenuIndex, 6);
        // F and R name the axle and the trailing number the car. Power and brake torque were not
        // changed on this screen, but they belong to the same key set and are stored with it.
        const std::pair<const char*, float> keys[] = {
            {"FsuspensionTravel13", tuned.travelF}, {"RsuspensionRate13", tuned.rateR},
            {"Fcamber13", tuned.camberF},           {"ROffset13", tuned.offsetR},
            {"MaxSteeringAngle13", tuned.steer},    {"4GearRatio13", tuned.gear3},
            {"finalRatio13", tuned.finalDrive},     {"maxPower13", g.drive().maxPower},
            {"brake13", g.axles().rearAxle.brakeFrictionTorque}};
        // The default of -99 is none of the expected values, so a missing key fails and cannot
        // pass for a stored one.
        for (auto& [key, value] : keys) EXPECT_NEAR(Prefs::GetFloat(key, -99), value, 1e-5f) << key;
    }
    eng.Restart();
    // Built without the settings controls or screen, so the values below can only come from the
    // build reading the keys.
    Garage g = tuning::MakeGarage(13);
    const Axle& f = g.axles().frontAxle;
    const Axle& r = g.axles().rearAxle;
    EXPECT_NEAR(f.suspensionTravel, tuned.travelF, 1e-5f);
    // Neighbouring floats near 60000 are about 0.004 apart, so the tolerance is wider than for the
    // small values.
    EXPECT_NEAR(r.suspensionRate, tuned.rateR, 1e-2f);
    EXPECT_NEAR(f.camber, tuned.camberF, 1e-5f);
    EXPECT_NEAR(r.rightWheel->offsetWheel, tuned.offsetR, 1e-5f);
    // One offset is stored per axle, and the build mirrors it onto the left wheel.
    EXPECT_NEAR(r.leftWheel->offsetWheel, -tuned.offsetR, 1e-5f);
    EXPECT_NEAR(f.maxSteeringAngle, tuned.steer, 1e-4f);
    // Third gear is index 4, which matches the key "4GearRatio13".
    EXPECT_NEAR(g.drive().gearRatios[4], tuned.gear3, 1e-5f);
    EXPECT_NEAR(g.drive().finalDriveRatio, tuned.finalDrive, 1e-5f);
}

// The assist keys carry no car number, so one setting serves all cars. The drive toggles change
// the drivetrain and the powered flags of the car in front of the player.
TEST(CarSettingsScreen, AssistsAreSharedAndDriveTogglesActOnTheLiveCar) {
    testsupport::TestEngine eng;
    Garage g = SettingsGarage();
    g.menu->ABS->Set(false, false);
    g.menu->TCS->Set(true, false);
    g.menu->ESP->Set(false, false);
    // One call stores all three toggles, so they are all set first.
    g.menu->UpdateTogle();
    // Reading with -1 as default tells a stored "off" from a key that was not written.
    EXPECT_EQ(Prefs::GetInt("ABS", -1), 0);
    EXPECT_EQ(Prefs::GetInt("TCS", -1), 1);
    EXPECT_EQ(Prefs::GetInt("ESP", -1), 0);
    // The test sets the three toggles itself so that just one is on when SetDrivingWheel reads
    // them.
    g.menu->fwd->Set(true, false);
    g.menu->awd->Set(false, false);
    g.menu->rwd->Set(false, false);
    g.menu->SetDrivingWheel();
    EXPECT_EQ(g.drive().transmission, Drivetrain::Transmissions::FWD);
    EXPECT_TRUE(g.axles().frontAxle.powered);
    EXPECT_FALSE(g.axles().rearAxle.powered);
    // Another car built afterwards takes the shared assists.
    Garage other = SettingsGarage(14);
    // Car 14 was built after the toggles were stored for car 13, and its screen shows the same
    // state.
    EXPECT_FALSE(other.menu->ABS->value());
    EXPECT_TRUE(other.menu->TCS->value());
}

TEST(CarSettingsScreen, DefaultsAndTabs) {
    testsupport::TestEngine eng;
    Garage g = SettingsGarage();
    // Read before the reset, because the default table covers six gears, indices 2 to 7. A seventh
    // gear and the final drive must come out unchanged.
    const float seventh = g.drive().gearRatios[8], finalDrive = g.drive().finalDriveRatio;
    g.menu->ResetDefault();
    const std::vector<float> expected{2.66f, 1.91f, 1.39f, 1.05f, 0.8f, 0.63f};
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_FLOAT_EQ(g.drive().gearRatios[k + 2], expected[k]);
    EXPECT_FLOAT_EQ(g.drive().gearRatios[8], seventh);
    EXPECT_FLOAT_EQ(g.drive().finalDriveRatio, finalDrive);
    // Moved away from the default of 0, so that the camber check below proves the reset did
    // something.
    g.axles().frontAxle.camber = 7;
    g.menu->ResetDefaultSuspention();
    for (const Axle* a : {&g.axles().frontAxle, &g.axles().rearAxle}) {
        EXPECT_FLOAT_EQ(a->suspensionTravel, 0.22f);
        EXPECT_FLOAT_EQ(a->suspensionRate, 40000);
        EXPECT_FLOAT_EQ(a->camber, 0);
    }
    // The suspension reset covers the steering lock too, and its label has to follow without the
    // slider being touched.
    EXPECT_FLOAT_EQ(g.axles().frontAxle.maxSteeringAngle, 33);
    EXPECT_EQ(g.menu->steeringLabel->text(), "33");

    // A slider's press hides the other bars; the release shows them again.
    g.menu->HideElements(3);
    // Bar 3 is the one under the finger and must stay active, or the drag would lose its control.
    for (size_t i = 0; i < g.menu->sBars.size(); ++i) EXPECT_EQ(g.menu->sBars[i]->gameObject().activeSelf(), i == 3);
    EXPECT_FALSE(g.menu->Forhide->activeSelf());
    g.menu->ShowAll();
    EXPECT_TRUE(g.menu->sBars[0]->gameObject().activeSelf());

    std::vector<engine::SceneObject*> tabs;
    for (int i = 0; i < 3; ++i) {
        // Panels and tab sprites are matched by position, so both lists grow together in this
        // loop.
        g.menu->tunning_menu.push_back(engine::CreateObject("panel"));
        auto* tab = engine::CreateObject(std::to_string(i))->AddComponent<ui::Sprite>();
        g.menu->labels3.push_back(tab);
        tabs.push_back(&tab->gameObject());
    }
    g.menu->show_menu_suspention(tabs[1]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g.menu->tunning_menu[size_t(i)]->activeSelf(), i == 1);
        // The chosen tab is marked by a colour other than white. The remaining two are plain
        // white.
        EXPECT_EQ(g.menu->labels3[size_t(i)]->color == engine::Color(1, 1, 1, 1), i != 1);
    }
}
