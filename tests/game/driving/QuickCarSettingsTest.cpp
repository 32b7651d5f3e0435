// The quick-settings panel's switches on the reference car: what they show when
// filled, and what each switch changes and stores.
#include "DrivingFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Toggle.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/driving/CarDamage.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/ParkTronicControll.h"
#include "game/driving/QuickCarSettings.h"

namespace drivingtest {
namespace {

using engine::Prefs;

// The panel's switches are wired by hand to the reference car under its mobile controller, where
// the driving aids are read and written. Tests either change the car and refill the panel, or set
// switches and call the panel's handler themselves.
struct QuickPanel : DrivingTest {
    QuickCarSettings* panel = nullptr;
    MobileCarController* mobile = nullptr;
    // Fills the panel's own field through the reference and returns the toggle, so the panel and
    // the test work on the same switch.
    ui::Toggle* Switch(engine::Ref<engine::SceneObject>& slot, const char* name) {
        auto* o = engine::CreateObject(name);
        slot = o;
        return o->AddComponent<ui::Toggle>();
    }
    ui::Toggle *abs = nullptr, *tcs = nullptr, *esp = nullptr, *arcade = nullptr, *damage = nullptr;
    ui::Toggle *awd = nullptr, *rwd = nullptr, *fwd = nullptr;
    void Make(bool withCar = true) {
        Place();
        car.dynamics->SetController("mobile");
        mobile = car.object->GetComponent<MobileCarController>();
        // Without a car only this pointer is empty: the reference car still stands in the scene,
        // so a test can check that nothing touched it.
        V::car = withCar ? car.object : nullptr;
        panel = engine::CreateObject("panel")->AddComponent<QuickCarSettings>();
        abs = Switch(panel->ABS, "abs");
        tcs = Switch(panel->TCS, "tcs");
        esp = Switch(panel->ESP, "esp");
        arcade = Switch(panel->Arcader, "arcade");
        damage = Switch(panel->carDamage, "damage");
        awd = Switch(panel->awd, "awd");
        rwd = Switch(panel->rwd, "rwd");
        fwd = Switch(panel->fwd, "fwd");
        panel->RepairButton = engine::CreateObject("repair");
        // The frame runs after every slot above is filled, so whatever the panel does in it finds
        // its switches.
        eng->Step(1);
    }
    // V outlives the test, so the pointer must not be left on a car of a finished one.
    void TearDown() override { V::car = nullptr; }
};

TEST_F(QuickPanel, FilledFromTheCarAndTheStoredChoices) {
    // A stored choice wins over quality: stored 1 shows damage at quality 1 and stored 0 hides it
    // at quality 2. Only without a key does quality decide, 2 showing it and 1 not.
    struct Case {
        int quality;
        int storedDamage;  // -1: no key
        bool damageShown;
    } cases[] = {{2, -1, true}, {1, -1, false}, {1, 1, true}, {2, 0, false}};
    Make();
    auto* deform = car.object->GetComponent<CarDamage>();
    if (!deform) deform = car.object->AddComponent<CarDamage>();
    for (auto c : cases) {
        V::quality = c.quality;
        if (c.storedDamage < 0) Prefs::DeleteKey("CarDamage");
        else Prefs::SetInt("CarDamage", c.storedDamage);
        // Switched off before each case, so where damage is expected it can only be PreSetValues()
        // that turned it on.
        deform->isON = false;
        panel->PreSetValues();
        EXPECT_EQ(damage->value(), c.damageShown) << "quality " << c.quality << ", stored " << c.storedDamage;
        EXPECT_EQ(deform->isON, c.damageShown) << "the car's deformation follows the stored choice";
        EXPECT_EQ(panel->RepairButton->activeSelf(), c.damageShown);
    }
    // The values differ between the aids, so a TCS switch filled from one of its neighbours would
    // be noticed.
    mobile->ABS = true;
    mobile->TCS = false;
    mobile->ESP = true;
    panel->PreSetValues();
    EXPECT_TRUE(abs->value());
    EXPECT_FALSE(tcs->value());
    EXPECT_TRUE(esp->value());
    EXPECT_TRUE(arcade->value()) << "no stored choice: the arcade aid is on, as car set-up has it";
    EXPECT_TRUE(awd->value()) << "the reference car drives all four wheels";
}

// Here the flow runs from the switches to the car and the store. One call of SetABS() carries all
// three aids, and one call of SetFWD() reads all three layout switches.
TEST_F(QuickPanel, AidAndLayoutSwitchesApplyAndStore) {
    Make();
    abs->Set(false, false);
    tcs->Set(true, false);
    esp->Set(false, false);
    panel->SetABS();
    EXPECT_FALSE(mobile->ABS);
    EXPECT_TRUE(mobile->TCS);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(Prefs::GetInt("ABS", -1), 0);
    EXPECT_EQ(Prefs::GetInt("TCS", -1), 1);
    EXPECT_EQ(Prefs::GetInt("ESP", -1), 0);
    // The order matters, as each case starts from the layout the one before it left. With AWD and
    // RWD both on, AWD is stored; the last case then has no switch on and must still find that
    // AWD.
    struct Case {
        bool a, r, f;
        const char* stored;
    } cases[] = {{false, false, true, "FWD"}, {false, true, false, "RWD"}, {true, true, false, "AWD"},
                 {false, false, false, "AWD"}};  // none on: unchanged
    for (auto c : cases) {
        awd->Set(c.a, false);
        rwd->Set(c.r, false);
        fwd->Set(c.f, false);
        panel->SetFWD();
        EXPECT_EQ(Prefs::GetString("DW"), c.stored);
        // This key reads the same after every case, front and rear drive included, so it does not
        // follow the layout picked.
        EXPECT_EQ(Prefs::GetString("TDR"), "TAWD");
    }
    EXPECT_EQ(dr().transmission, Drivetrain::Transmissions::AWD);
}

// These handlers flip the present state instead of reading a switch. If the aid was on, the first
// call disables it, stores 0 and turns the panel's switch off, though the test never sets that
// switch.
TEST_F(QuickPanel, ArcadeAidAndGearboxSwitches) {
    Make();
    auto* aid = car.arcader;
    const bool before = aid->enabled();
    panel->SetArceder();
    EXPECT_EQ(aid->enabled(), !before);
    EXPECT_EQ(Prefs::GetInt("Arcader", -1), before ? 0 : 1);
    EXPECT_EQ(arcade->value(), !before);
    // Set to a known state first, so that the first call goes to manual and the second back to
    // automatic. Auto-reverse goes off with manual; automatic brings the auto clutch and an engine
    // that cannot stall.
    dr().automatic = true;
    panel->AutoManSet();
    EXPECT_FALSE(dr().automatic);
    EXPECT_FALSE(dr().autoReverse);
    panel->AutoManSet();
    EXPECT_TRUE(dr().automatic);
    EXPECT_TRUE(dr().autoClutch);
    EXPECT_FALSE(dr().canStall);
}

TEST_F(QuickPanel, DisplaySwitchesStoreTheirChoice) {
    Make();
    auto* mirror = engine::CreateObject("mirror")->AddComponent<ui::Toggle>();
    panel->showCarMirror = mirror;
    // This slot takes the switch's object and so goes through Switch(), while the mirror's slot
    // takes the toggle itself.
    auto* analog = Switch(panel->AnalogAccelerator, "analog");
    // On comes before off, so the second pass also shows that a stored 1 is overwritten with 0.
    for (bool on : {true, false}) {
        mirror->Set(on, false);
        panel->ShowCarMirror();
        EXPECT_EQ(V::showCarMirror, on);
        EXPECT_EQ(Prefs::GetInt("showCarMirror", -1), on ? 1 : 0);
        analog->Set(on, false);
        panel->SetAnalogAcc();
        EXPECT_EQ(V::AnalogAccelerator, on);
        EXPECT_EQ(Prefs::GetInt("AnalogAccelerator", -1), on ? 1 : 0);
    }
}

TEST_F(QuickPanel, WithoutACarTheHandlersDoNothing) {
    Make(false);
    const auto layout = dr().transmission;
    // With this switch on, a handler that carried on without a car would choose FWD and store it,
    // which the checks below would catch.
    fwd->Set(true, false);
    panel->SetFWD();
    panel->SetArceder();
    panel->TurnOnLights();
    EXPECT_EQ(dr().transmission, layout);
    EXPECT_FALSE(Prefs::HasKey("DW"));
    EXPECT_FALSE(Prefs::HasKey("Arcader"));

    // Refilled on foot, the sensor switch leaves the stored choice alone.
    Prefs::SetInt("parkingSensor", 1);
    // The new switch is not set here, so the value it shows at the end has to come from the stored
    // 1.
    auto* sensorSwitch = engine::CreateObject("sensor")->AddComponent<ui::Toggle>();
    panel->parkingSensor = sensorSwitch;
    V::parkTronicControll = engine::CreateObject("sensor controller")->AddComponent<ParkTronicControll>();
    eng->Step(1);
    panel->checkAfterParktronics();
    EXPECT_TRUE(sensorSwitch->value());
    EXPECT_EQ(Prefs::GetInt("parkingSensor", -1), 1);
}

TEST(SceneCarSounds, LockAndDoorSourcesAreMadeFromTheirClips) {
    testsupport::TestEngine eng;
    auto* controller = engine::CreateObject("controller")->AddComponent<MainController>();
    V::carLockSound = std::make_shared<engine::AudioClip>("lock", 0.4f);
    V::carDoorCloseSound = nullptr;
    // Emptied first, so that a source left by an earlier test is not taken for one made here.
    V::carDoorCloseAudioSource = nullptr;
    controller->CreateCarLockAudioSource();
    controller->CreateDoorCloseAudioSource();
    ASSERT_TRUE(V::carLockAudioSource);
    EXPECT_EQ(V::carLockAudioSource->gameObject().name(), "Car Lock Sound");
    EXPECT_EQ(V::carLockAudioSource->clip(), V::carLockSound);
    EXPECT_FLOAT_EQ(V::carLockAudioSource->spatialBlend(), 1);
    // A frame passes before the check, so a source that started by itself would be heard playing.
    eng->Step(1);
    EXPECT_FALSE(V::carLockAudioSource->isPlaying()) << "it waits to be played at a car";
    EXPECT_FALSE(V::carDoorCloseAudioSource) << "no clip, no source";
}

} // namespace
} // namespace drivingtest
