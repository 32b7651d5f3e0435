// The driving HUD of the UI root: the odometer text, the odometer reward, and the
// labels, needles, icons and fuel gauge at their own intervals while the car's
// figures change.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Root.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Texture.h"
#include "game/cars/CarDatas.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/FuelTank.h"
#include "game/driving/MobileCarController.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/online/OnlineConnection.h"

namespace {

// Checks what the HUD shows against figures the tests set themselves, with the engine stepped in
// frames of this fixed length so that intervals and smoothing can be worked out by hand. The first
// tests build a small UI root for formatting, rewards and start-up layout. The rest share a
// fixture with a full set of driving widgets and a car whose drivetrain, controller and tank are
// disabled, so a figure stays as set until the test changes it. They set the figures, run a number
// of frames, then read the labels, needles and icons.
constexpr float kFrame = 1.f / 60.f;

TEST(Hud, FormatMileage) {
    // One decimal, rounded and padded with zeros to six characters: 12.97 gives "0013.0", and
    // 99.96 carries over to "0100.0". The width is a minimum, so 12345.2 keeps its five digits.
    struct Case {
        float km;
        const char* text;
    } cases[] = {
        {0, "0000.0"}, {12.34f, "0012.3"}, {12.97f, "0013.0"}, {99.96f, "0100.0"}, {1234.56f, "1234.6"},
        {12345.2f, "12345.2"},
    };
    for (const Case& c : cases) EXPECT_EQ(MenuLevelParent::FormatMileage(c.km), c.text) << c.km;
}

TEST(Hud, OdometerRewardPaysEachMarkOncePerCar) {
    testsupport::TestEngine eng;
    auto* ui = engine::CreateObject("UI Root")->AddComponent<MenuLevelParent>();
    auto* carA = engine::CreateObject("car13");
    auto* carB = engine::CreateObject("car9");
    carA->AddComponent<CarDatas>()->CarId = 13;
    carB->AddComponent<CarDatas>()->CarId = 9;
    // The order of the rows matters, because paid marks are remembered: the second 100 km pays
    // nothing since the first one paid. `ownCar` and `freeDrive` must both hold for a payment,
    // which the last two rows show.
    struct Case {
        const char* what;
        engine::SceneObject* car;
        bool ownCar, freeDrive;
        int km;
        float paid;
    } cases[] = {
        {"0 km", carA, true, true, 0, 0},
        {"100 km", carA, true, true, 100, 10000},
        {"100 km again", carA, true, true, 100, 0},
        {"1000 km pays the big reward only", carA, true, true, 1000, 100000},
        {"1050 km", carA, true, true, 1050, 0},
        {"another car at 100 km", carB, true, true, 100, 10000},
        {"a borrowed car", carA, false, true, 200, 0},
        {"a level scene", carA, true, false, 300, 0},
    };
    V::money = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        V::car = c.car;
        // For a borrowed car the player's own car is set to the other of the two, so it differs
        // from the driven one without being null.
        V::FirstCarMultiPlayer = c.ownCar ? c.car : carB == c.car ? carA : carB;
        V::isFreeDriveMode = c.freeDrive;
        const float before = V::money;
        ui->CheckMileageReward(c.km);
        // Compares the change in money, not the total, so a row needs no knowledge of earlier
        // payments. The sums stay at 121000 or below, which a float holds exactly.
        EXPECT_FLOAT_EQ(V::money - before, c.paid);
    }
    // The key contains the car's number, which is why car 9 was still paid at 100 km after car 13
    // had been.
    EXPECT_EQ(engine::Prefs::GetInt("car13MileageReward100", 0), 1);
    EXPECT_EQ(engine::Prefs::GetInt("car9MileageReward100", 0), 1);
}

// A HUD with every driving widget, and a car whose figures the test sets (its
// drivetrain does not run).
// At creation the UI root picks the fail menu's button by the level-list switch, hides
// the sale price window and the gearbox-mode button, and keeps the analog dial's left
// anchor for when a clutch no longer needs the room.
TEST(Hud, CreationSetsUpFailButtonsWindowsAndTheDialAnchor) {
    for (int hideLevels : {0, 1}) {
        testsupport::TestEngine eng{kFrame};
        V::HideLevels = hideLevels;
        auto* root = engine::CreateObject("UI Root");
        // The root stays inactive while its fields are filled in, so the start-up code finds the
        // widgets when SetActive(true) runs below.
        root->SetActive(false);
        root->AddComponent<ui::Root>();
        auto* hud = root->AddComponent<MenuLevelParent>();
        auto* dial = engine::CreateObject("dial");
        dial->transform().SetParent(&root->transform(), false);
        auto* dialWidget = dial->AddComponent<ui::Sprite>();
        // Must be set before activation: this is the value kept at start-up and put back by
        // HideClutch.
        dialWidget->leftAnchor.absolute = 120;
        hud->DashAnalog = dial;
        hud->OhterLevelsButtonFailMenu = engine::CreateObject("other levels");
        hud->NextLevelButtonFailMenu = engine::CreateObject("next level");
        hud->carPriceEnterWindow = engine::CreateObject("price window");
        hud->ShitModesButton = engine::CreateObject("modes button");
        root->SetActive(true);
        // The two buttons exclude each other: a switch of 1 shows the other-levels button, and 0
        // shows the next-level button.
        EXPECT_EQ(hud->OhterLevelsButtonFailMenu->activeSelf(), hideLevels == 1);
        EXPECT_EQ(hud->NextLevelButtonFailMenu->activeSelf(), hideLevels != 1);
        EXPECT_FALSE(hud->carPriceEnterWindow->activeSelf());
        EXPECT_FALSE(hud->ShitModesButton->activeSelf());
        hud->ShowClutch();
        EXPECT_FLOAT_EQ(dialWidget->leftAnchor.absolute, 40) << "outside free drive";
        hud->HideClutch();
        EXPECT_FLOAT_EQ(dialWidget->leftAnchor.absolute, 120);
    }
}

// On a screen with rounded corners (the engine's editor) the main menu moves the listed
// widgets in from the edges and the record button to its place.
TEST(Hud, RoundedCornersMoveTheListedWidgetsInTheMainMenu) {
    testsupport::TestEngine eng{kFrame};
    // Both the device flag and the loaded main menu have to be in place before the root is
    // activated, since the widgets are moved at that moment.
    eng->device().isEditor = true;
    ASSERT_TRUE(eng->scenes().LoadSceneNow(1));
    auto* root = engine::CreateObject("UI Root");
    root->SetActive(false);
    root->AddComponent<ui::Root>();
    auto* hud = root->AddComponent<MenuLevelParent>();
    auto widget = [&](const char* name) {
        auto* o = engine::CreateObject(name);
        o->transform().SetParent(&root->transform(), false);
        auto* w = o->AddComponent<ui::Sprite>();
        // The widgets start from the same anchors, 10 and -10. The listed one moves by 60 on both
        // sides, to 70 and 50, so it shifts without changing width.
        w->leftAnchor.absolute = 10;
        w->rightAnchor.absolute = -10;
        return w;
    };
    auto* moved = widget("moved");
    auto* edit = widget("edit icon");
    auto* record = widget("record");
    // Differs from the usual scale of 1, so that `recordButtonScale` can be seen to come from this
    // widget.
    record->transform().SetLocalScale({2, 2, 1});
    hud->ObjectsToMoveForIphoneX = {&moved->gameObject()};
    hud->editIconeExteriorMenu = &edit->gameObject();
    hud->RecordButton = &record->gameObject();
    root->SetActive(true);
    EXPECT_TRUE(V::RoundEdgeIphone);
    EXPECT_FLOAT_EQ(moved->leftAnchor.absolute, 70);
    EXPECT_FLOAT_EQ(moved->rightAnchor.absolute, 50);
    EXPECT_FLOAT_EQ(edit->leftAnchor.absolute, 160);
    EXPECT_FLOAT_EQ(record->leftAnchor.absolute, 155);
    EXPECT_FLOAT_EQ(record->rightAnchor.absolute, 312);
    EXPECT_FLOAT_EQ(hud->recordButtonScale.x, 2);
}

// Holds a UI root with the driving widgets and a car, rebuilt for each test. SetUp fills the
// pointers; the engine owns the objects behind them.
class HudDrive : public ::testing::Test {
public:
    testsupport::TestEngine eng{kFrame};
    MenuLevelParent* hud = nullptr;
    Drivetrain* dr = nullptr;
    FuelTank* tank = nullptr;
    MobileCarController* mb = nullptr;
    engine::SceneObject* tachoNeedle = nullptr;
    engine::TextMesh* gearText = nullptr;

    // Creates an object under the root and returns the added component, ready to be assigned to a
    // HUD field.
    template <class T> T* Widget(const char* name, engine::SceneObject* root) {
        auto* o = engine::CreateObject(name);
        o->transform().SetParent(&root->transform(), false);
        return o->AddComponent<T>();
    }

    void SetUp() override {
        auto* root = engine::CreateObject("UI Root");
        root->AddComponent<ui::Root>();
        hud = root->AddComponent<MenuLevelParent>();
        hud->speedo = Widget<ui::Label>("speed", root);
        hud->mileageLabel = Widget<ui::Label>("mileage", root);
        hud->dashTacho = Widget<ui::ProgressBar>("tacho", root);
        hud->dashFuel = Widget<ui::ProgressBar>("fuel", root);
        hud->ESPicon = Widget<ui::Texture>("esp", root);
        hud->ABSicon = Widget<ui::Texture>("abs", root);
        hud->TSCicon = Widget<ui::Texture>("tcs", root);
        hud->iconFuelYellow = engine::CreateObject("fuel icon");
        hud->fuelArrow = engine::CreateObject("fuel needle");
        // The fuel needle's angle is the tank's fraction times this factor plus the offset below:
        // a full tank gives -45 degrees and an empty one 45.
        hud->fuelTankKoff = -90;
        hud->fuelTankOffset = 45;

        auto* car = engine::CreateObject("car13");
        // Inactive until its components and the dashboard fields are set, so the start-up code of
        // the car sees them complete.
        car->SetActive(false);
        dr = car->AddComponent<Drivetrain>();
        mb = car->AddComponent<MobileCarController>();
        auto* datas = car->AddComponent<CarDatas>();
        tachoNeedle = engine::CreateObject("tacho");
        tachoNeedle->transform().SetParent(&car->transform(), false);
        auto* gearObj = engine::CreateObject("gear text");
        gearText = gearObj->AddComponent<engine::TextMesh>();
        datas->textMeshGear = gearText;
        datas->tachoDiff = 10;
        datas->tachoKoff = 1;
        car->SetActive(true);
        // Disabled after the car's start-up has run; otherwise their updates could overwrite the
        // rpm, speed and gear that the tests set.
        dr->SetEnabled(false);
        mb->SetEnabled(false);
        tank = datas->fuelTank.get();
        // The car's data may already have a tank after activation. One is added only if not, so
        // the HUD and the test work on the same tank.
        if (!tank) {
            tank = car->AddComponent<FuelTank>();
            datas->fuelTank = tank;
        }
        tank->SetEnabled(false);
        // 60 out of 80 makes the gauge read 0.75 unless a test sets another level.
        tank->setTankCapacity(80);
        tank->setCurrentFuel(60);
        // Set last, when the car is complete, because the HUD's label timing counts from finding
        // it.
        V::car = car;
        V::kph = true;
    }
    // Rounds to whole frames, so 0.2 s is 12 frames even if the float division falls slightly
    // short of it.
    void Run(float seconds) { eng->Step(int(std::lround(seconds / kFrame))); }
    std::string speedText() const { return hud->speedo->text(); }
};

TEST_F(HudDrive, LabelsAndIconsEveryFifthOfASecondNeedlesEveryFrame) {
    // 10 m/s times 3.6 is the "36" expected below.
    dr->wheelTireVelo = 10;
    dr->distanceTravelled = 12.34f;
    dr->rpm = 4000;
    dr->gear = dr->neutral;
    eng->Step(1);
    // The tachometer follows rpm / 8000 = 0.5 by a third of the gap per 1/60 s frame.
    EXPECT_NEAR(hud->dashTacho->value(), 0.5f / 3, 1e-4f);
    eng->Step(1);
    // After two frames the gap left is 2/3 x 2/3 = 4/9, so the gauge stands at 0.5 x 5/9, about
    // 0.278.
    EXPECT_NEAR(hud->dashTacho->value(), 0.5f * (1 - 4.f / 9), 1e-4f);
    // The in-car needle: 10 + lerped x 1 x 200.
    EXPECT_NEAR(tachoNeedle->transform().localEulerAngles().z, 10 + 200 * 0.5f * (1 - 4.f / 9), 0.01f);
    // The labels wait for the first update, 0.5 s after the car was found.
    EXPECT_EQ(speedText(), "");
    Run(0.5f);
    EXPECT_EQ(speedText(), "36");
    EXPECT_EQ(hud->mileageLabel->text(), "0012.3");
    EXPECT_EQ(gearText->text, "H");
    EXPECT_NEAR(hud->dashFuel->value(), 0.75f, 1e-5f);
    // 0.75 x -90 + 45 is -22.5 degrees. Adding 360 gives 337.5, the form in which the angle is
    // read back.
    EXPECT_NEAR(hud->fuelArrow->transform().localEulerAngles().z, 0.75f * -90 + 45 + 360, 0.01f);
    // Faster, reversing, in mph: each label changes only at the next 0.2 s tick.
    dr->wheelTireVelo = -20;
    // One below neutral is reverse, shown as "R". The negative speed must appear without its sign:
    // 20 x 3.6 = 72.
    dr->gear = dr->neutral - 1;
    mb->ABSTriggered = true;
    eng->Step(1);
    // One frame later the old text must still stand, which proves that the label waits for its
    // tick.
    EXPECT_EQ(speedText(), "36");
    Run(0.2f);
    EXPECT_EQ(speedText(), "72");
    EXPECT_EQ(gearText->text, "R");
    EXPECT_TRUE(hud->ABSicon->enabled());
    EXPECT_FALSE(hud->ESPicon->enabled());
    V::kph = false;
    dr->wheelTireVelo = 10;
    dr->gear = dr->neutral + 1;
    Run(0.2f);
    // 36 km/h divided by 1.61 is 22.4, shown as "22". The distance below is divided by the same
    // figure and gives 7.66, rounded to 7.7.
    EXPECT_EQ(speedText(), "22");
    EXPECT_EQ(gearText->text, "1");
    EXPECT_EQ(hud->mileageLabel->text(), "0007.7");  // 12.34 km / 1.61
}

TEST_F(HudDrive, LowFuelIconBlinksOncePerSecond) {
    tank->setCurrentFuel(9.5f);
    Run(0.55f);  // the first blink step at 0.5 s
    // The later states are compared with this one, so the test does not fix whether the blinking
    // starts lit or dark. Sampling at 0.55 s keeps the reads 0.05 s clear of the steps.
    const bool first = hud->iconFuelYellow->activeSelf();
    Run(1);
    EXPECT_NE(hud->iconFuelYellow->activeSelf(), first);
    Run(1);
    EXPECT_EQ(hud->iconFuelYellow->activeSelf(), first);
    tank->setCurrentFuel(30);
    Run(1);
    // With enough fuel the icon must end up off, whichever half of the blink it was in.
    EXPECT_FALSE(hud->iconFuelYellow->activeSelf());
}

TEST_F(HudDrive, OnlinePassengerSeesTheOwnersRpmAndSpeed) {
    auto* net = V::car->AddComponent<MultiPlayerPosControl>();
    net->LerpedRPM = 6000;
    net->velocity = 20;
    dr->rpm = 2000;
    dr->wheelTireVelo = 5;
    // The gauge takes the network rpm for a passenger in online free drive: 6000 / 8000 = 0.75
    // against the car's own 2000 / 8000 = 0.25. The speed label decides separately: it takes the
    // network speed for a passenger of a remote car, 20 x 3.6 = 72 against 5 x 3.6 = 18. The last
    // two rows set these conditions apart.
    struct Case {
        const char* what;
        bool multiFree, passenger, remoteCar;
        float tacho;
        const char* speed;
    } cases[] = {
        {"driving", true, false, true, 0.25f, "18"},
        {"passenger of another player", true, true, true, 0.75f, "72"},
        {"passenger of a car this client drives", true, true, false, 0.75f, "18"},
        {"passenger outside online free drive", false, true, true, 0.25f, "72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        V::isMultiFree = c.multiFree;
        V::isPassenger = c.passenger;
        dr->onLineCar = c.remoteCar;
        // One second spans several label ticks, and after 60 frames the gauge's remaining gap is
        // far below the tolerance.
        Run(1);
        EXPECT_NEAR(hud->dashTacho->value(), c.tacho, 1e-3f);
        EXPECT_EQ(speedText(), c.speed);
    }
}

TEST_F(HudDrive, DataUsageIsLoggedEveryFiveSecondsWhenTheSceneAsksForIt) {
    testgame::StepRecorder log;
    auto& online = eng->system<OnlineConnection>();
    online.SetTraffic(1200, 7);
    hud->ShowDataUsage = true;
    // The first report is due at 1 s: at 0.95 s the rate still has its starting value of 10, and
    // at 1.05 s the report is there.
    Run(0.95f);
    EXPECT_EQ(hud->sendRateParent, 10);
    EXPECT_EQ(log.Find("data sent"), -1);
    Run(0.1f);
    EXPECT_EQ(hud->sendRateParent, 7);
    EXPECT_GE(log.Find("data sent: 1200 bytes (send rate 7)"), 0);
    // Traffic is set as a running total, while the log gives the growth since the last report:
    // 2000 - 1200 = 800. That report is due at 6 s, between the checks at 5.95 s and 6.05 s.
    online.SetTraffic(2000, 3);
    Run(4.9f);
    EXPECT_EQ(log.Find("data sent: 800"), -1);
    Run(0.1f);
    EXPECT_GE(log.Find("data sent: 800 bytes (send rate 3)"), 0);
    // A scene without the diagnostics logs nothing.
    hud->ShowDataUsage = false;
    online.SetTraffic(5000, 9);
    // Only lines added after this point are searched, because the two earlier reports are still in
    // the log.
    const size_t lines = log.lines.size();
    Run(5);
    for (size_t i = lines; i < log.lines.size(); ++i) EXPECT_EQ(log.lines[i].find("data sent"), std::string::npos);
    // The run has passed the next due time of 11 s, yet the rate stays at 3 and not 9: with the
    // switch off the rate is not taken over either.
    EXPECT_EQ(hud->sendRateParent, 3);
}

} // namespace
