// The touch gear selector: where the knob classifies in each layout, scripted drags,
// and what each position does to the reference car's gearbox.
#include "DrivingFixture.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/QuickCarSettings.h"

namespace drivingtest {
namespace {

using S = QuickCarSettings;

// Builds a gear selector by hand on the reference car and checks how a knob position becomes a
// selector value, then a letter and then a gear. Make must run first, since the pointers are null
// until it links the panel, the knob with its label and the HUD label. Tests then drag the knob,
// press the shift buttons or ask for a gear by code, and read back CurrentValue, the label texts
// and the drivetrain. The selected mode and car are passed through the static V, so they are
// shared with whatever runs next.
struct Selector : DrivingTest {
    QuickCarSettings* panel = nullptr;
    ui::Label* knobLabel = nullptr;
    engine::Transform* knob = nullptr;
    ui::Label* hudGear = nullptr;

    void Make(bool freeDrive) {
        V::isFreeDriveMode = freeDrive;
        V::PRND = true;
        Place();
        V::car = car.object;
        auto* object = engine::CreateObject("selector");
        panel = object->AddComponent<QuickCarSettings>();
        auto* k = engine::CreateObject("knob");
        k->transform().SetParent(&object->transform(), false);
        knob = &k->transform();
        knobLabel = k->AddComponent<ui::Label>();
        panel->Shifter = knob;
        panel->selectedGearLabel = knobLabel;
        auto* hudObject = engine::CreateObject("hud");
        auto* hud = hudObject->AddComponent<MenuLevelParent>();
        hudGear = engine::CreateObject("gear")->AddComponent<ui::Label>();
        hud->gear = hudGear;
        // The knob, both labels and the car are linked before time runs here, so the panel's first
        // frames already find them.
        Settle(0.5f);
    }
    // V outlives the test, so the car and the mode are put back; otherwise the next test would
    // begin with this one's car.
    void TearDown() override {
        V::car = nullptr;
        V::isFreeDriveMode = false;
    }
    // Holds the knob, moves it to (x, y) over a frame, lets go.
    void Drag(float x, float y) {
        panel->OnTouchedGear();
        knob->SetLocalPosition({x, y, 0});
        // The frame passes while the knob is still held: the label takes the new position here,
        // and the release below applies it to the car.
        eng->Step(1);
        panel->OnReleaseGear();
    }
    // In the same local coordinates that Drag takes, so the result can be passed back to it as a
    // touch that moves nothing.
    engine::Vec2 knobAt() const { return {knob->localPosition().x, knob->localPosition().y}; }
};

TEST_F(Selector, ClassificationOfTheKnobInBothLayouts) {
    Make(true);
    // The result depends on the current value as well as the place. At (0, -100) coming from D,
    // free drive reads N but a level reads R; at (0, 0) D stays D, while M in a level becomes N.
    struct Case {
        bool freeDrive;
        int current;
        float x, y;
        int value;
    } cases[] = {
        // Free drive, not in M.
        {true, S::D, 0, 200, S::P},   {true, S::D, 0, 100, S::R},     {true, S::D, 0, -100, S::N},
        {true, S::P, 0, -200, S::D},  {true, S::D, -100, -200, S::M}, {true, S::R, -100, 100, S::R},
        {true, S::N, 0, -330, S::N},  {true, S::D, 0, 0, S::D},
        // Levels, not in M: no P, R up to the top.
        {false, S::D, 0, 200, S::D},  {false, S::D, 0, 100, S::R},    {false, S::D, 0, -100, S::R},
        {false, S::R, 0, -200, S::D}, {false, S::D, -100, -200, S::M},
        // In M, both layouts.
        {true, S::M, -100, -100, S::Up}, {false, S::M, -130, -300, S::Down}, {false, S::M, 0, 0, S::N},
        {true, S::M, 0, -225, S::D},     {false, S::M, -130, -225, S::M},    {false, S::M, 0, 160, S::P},
        {false, S::M, 0, 100, S::R},
    };
    for (auto c : cases) {
        // The value and the position are written directly and no frame runs, so each row tests the
        // classification alone, whatever the row before it left behind.
        panel->CurrentValue = c.current;
        knob->SetLocalPosition({c.x, c.y, 0});
        const int got = c.freeDrive ? panel->GetShifterValueFreeMode() : panel->GetShifterValue();
        EXPECT_EQ(got, c.value) << (c.freeDrive ? "free drive" : "level") << " from " << c.current << " at (" << c.x
                                << ", " << c.y << ")";
    }
}

TEST_F(Selector, DragsInFreeDrive) {
    Make(true);
    panel->SetGearSelf(S::P);
    EXPECT_EQ(panel->CurrentValue, S::D) << "P asked by code gives D";
    EXPECT_EQ(knobLabel->text(), "D");
    EXPECT_TRUE(dr().automatic);
    // The last column is the drivetrain's gear index: 0 is reverse, 1 neutral and 2 first gear. P
    // and N therefore both expect 1, and M keeps the 2 that D selected, with only the automatic
    // switched off.
    struct Step {
        float x, y;
        int value;
        const char* label;
        int gear;
    } steps[] = {{0, 250, S::P, "P", 1}, {0, 80, S::R, "R", 0}, {0, -80, S::N, "N", 1},
                 {0, -200, S::D, "D", 2}, {-100, -200, S::M, "M", 2}, {0, -225, S::D, "D", 2}};
    // The rows form one sequence on the same car, so their order matters: M is entered from D, and
    // the last row leaves M again.
    for (auto s : steps) {
        Drag(s.x, s.y);
        EXPECT_EQ(panel->CurrentValue, s.value) << s.label;
        EXPECT_EQ(knobLabel->text(), s.label);
        EXPECT_EQ(dr().gear, s.gear) << s.label;
        EXPECT_EQ(dr().automatic, s.value == S::D) << s.label;
    }
    EXPECT_EQ(knobLabel->color, (engine::Color{1, 1, 1, 1}));
    Drag(0, 80);
    EXPECT_EQ(knobLabel->color, (engine::Color{1, 0, 0, 1})) << "R is red";
    EXPECT_EQ(hudGear->text(), "R") << "outside M the HUD shows the letter";
}

TEST_F(Selector, WhileHeldOnlyTheLabelFollowsTheKnob) {
    Make(true);
    panel->SetGearSelf(S::D);
    panel->OnTouchedGear();
    knob->SetLocalPosition({0, 80, 0});
    eng->Step(1);
    EXPECT_EQ(knobLabel->text(), "R");
    EXPECT_EQ(panel->CurrentValue, S::D);
    EXPECT_EQ(dr().gear, 2) << "the car changes on release";
    panel->OnReleaseGear();
    EXPECT_EQ(dr().gear, 0);
}

TEST_F(Selector, DragsInALevel) {
    Make(false);
    panel->SetGearSelf(S::D);
    Drag(0, 300);  // the top of the gate
    EXPECT_EQ(panel->CurrentValue, S::R) << "no P in a level";
    // On release the knob does not stay where it was dropped but moves to the resting place of the
    // chosen position.
    EXPECT_NEAR(knobAt().y, panel->N_y, 1e-3) << "R rests at N's place";
    Drag(-130, -225);
    EXPECT_EQ(panel->CurrentValue, S::M);
    Drag(40, -40);  // from M to the right and up: N
    EXPECT_EQ(panel->CurrentValue, S::N);
    // In a level R and N share a resting place, and N is reached from M. Once the value is N, the
    // same place reads as R.
    Drag(knobAt().x, knobAt().y);  // touched again in N without moving
    EXPECT_EQ(panel->CurrentValue, S::R);
}

TEST_F(Selector, DriveKeepsAForwardGearFromTenMetresPerSecond) {
    Make(true);
    struct Case {
        int gearBefore;
        float speed;  // m/s
        // Only a forward gear at speed survives: 4 at 12 m/s stays 4, but at 5 m/s it drops to 2.
        // Reverse (0) and neutral (1) go to 2 even at 12 m/s.
        int gearAfter;
    } cases[] = {{4, 12, 4}, {4, 5, 2}, {0, 12, 2}, {1, 12, 2}};
    for (auto c : cases) {
        // No frame runs between these writes and ChangeGear, so it sees exactly the gear and speed
        // of the row.
        dr().gear = c.gearBefore;
        dr().velo = c.speed;
        panel->ChangeGear(S::D);
        EXPECT_EQ(dr().gear, c.gearAfter) << c.gearBefore << " at " << c.speed;
        EXPECT_TRUE(dr().automatic);
        EXPECT_FALSE(dr().autoReverse);
    }
}

TEST_F(Selector, ManualShiftsTheRealGearbox) {
    Make(true);
    Drag(-100, -200);
    ASSERT_EQ(panel->CurrentValue, S::M);
    EXPECT_FALSE(dr().automatic);
    EXPECT_EQ(hudGear->text(), "1") << "in M the HUD shows the gear number";
    car.driver->in.throttle = 1;
    Run(2);
    std::vector<std::string> shown;
    panel->OnUpShiftPressed();
    EXPECT_TRUE(dr().changingGear);
    EXPECT_EQ(panel->CurrentValue, S::M) << "+ reads M";
    EXPECT_EQ(knobLabel->text(), "M");
    panel->OnUpShiftPressed();  // ignored while the shift runs
    // The condition also records the HUD: it is called repeatedly during the shift and adds a text
    // only when it differs from the last. Gear indices 2, 1 and 3 thus leave "1", "0" and "2".
    // Ending at 3 and not 4 also shows that the second press was not queued.
    ASSERT_TRUE(RunUntil([&] {
        if (shown.empty() || shown.back() != hudGear->text()) shown.push_back(hudGear->text());
        return !dr().changingGear;
    }, 3));
    EXPECT_EQ(dr().gear, 3);
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "0", "2"})) << "neutral in the middle of the shift reads 0";
    panel->OnDownShiftPressed();
    ASSERT_TRUE(RunUntil([&] { return !dr().changingGear; }, 3));
    EXPECT_EQ(dr().gear, 2);
    panel->OnDownShiftPressed();  // first gear: nothing lower
    EXPECT_FALSE(dr().changingGear);
    EXPECT_EQ(dr().gear, 2);
    // gearRatios counts reverse and neutral too, so the last index is the top gear itself.
    const int top = int(dr().gearRatios.size()) - 1;
    dr().gear = top;
    panel->OnUpShiftPressed();
    EXPECT_FALSE(dr().changingGear) << "nothing above the top gear";
    EXPECT_EQ(panel->CurrentValue, S::M);
}

TEST_F(Selector, NothingChangesWithoutTheSelectorInUse) {
    Make(true);
    panel->SetGearSelf(S::D);
    // With the selector out of use, a request for R changes the label but leaves the gearbox in
    // first, index 2.
    V::PRND = false;
    panel->SetGearSelf(S::R);
    EXPECT_EQ(dr().gear, 2);
    EXPECT_EQ(knobLabel->text(), "R") << "the label still follows";
    V::PRND = true;
}

} // namespace
} // namespace drivingtest

namespace {

// Nothing is assembled by hand here: the panel, its links and the PRND flag must all come from the
// loaded scene. The pointers are asserted before the knob's name is read through them.
TEST(SelectorInFreeDrive, TheSceneCarriesThePanelWithItsKnob) {
    testsupport::TestEngine eng;
    ASSERT_NE(eng->scenes().LoadSceneNow(13), nullptr);
    eng->Step(1);
    QuickCarSettings* panel = V::quickCarSettings.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(V::PRND);
    ASSERT_TRUE(panel->Shifter);
    ASSERT_TRUE(panel->selectedGearLabel);
    EXPECT_EQ(panel->Shifter->gameObject().name(), "Knob");
}

} // namespace
