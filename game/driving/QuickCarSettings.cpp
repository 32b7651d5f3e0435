// The quick-settings panel: registration, start, the switches of the current car
// and the display, and the door and lock buttons.
#include "game/driving/QuickCarSettings.h"
#include "game/driving/ParkTronicControll.h"
#include "game/person/CarOutInControl.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "game/cars/CarDatas.h"
#include "game/core/FPSDisplay2.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/driving/Arcader.h"
#include "game/driving/CarDamage.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/LightController.h"
#include "game/driving/MobileCarController.h"

ENGINE_REGISTER_COMPONENT(QuickCarSettings);

namespace {

// Null both for an empty reference and for an object without a toggle, so callers need just one
// test.
ui::Toggle* ToggleOf(const QuickCarSettings::Obj& o) { return o ? o->GetComponent<ui::Toggle>() : nullptr; }

// A missing switch reads as off, so a handler that stores this value stores 0 for it.
bool ToggleValue(const QuickCarSettings::Obj& o) {
    ui::Toggle* t = ToggleOf(o);
    return t && t->value();
}

// Shows a value on a switch without running the switch's own handler.
void ShowOn(ui::Toggle* t, bool on) {
    if (t) t->Set(on, false);
}
void ShowOn(const QuickCarSettings::Obj& o, bool on) { ShowOn(ToggleOf(o), on); }

void SetActive(const QuickCarSettings::Obj& o, bool on) {
    if (o) o->SetActive(on);
}

const char* LayoutName(Drivetrain::Transmissions t) {
    switch (t) {
    case Drivetrain::Transmissions::RWD: return "RWD";
    case Drivetrain::Transmissions::FWD: return "FWD";
    case Drivetrain::Transmissions::AWD: return "AWD";
    case Drivetrain::Transmissions::XWD: return "XWD";
    }
    // Reached only by a value outside the enumeration, which is stored as XWD.
    return "XWD";
}

// "CarDamage" as the panel and the car assembly read it: missing is 1 at high quality.
int StoredCarDamage() { return engine::Prefs::GetInt("CarDamage", V::quality == 2 ? 1 : 0); }

// A missing "Arcader" means the aid is on, as car and scene set-up read it.
int StoredArcader() { return engine::Prefs::GetInt("Arcader", 1); }

MobileCarController* ControllerOf(engine::SceneObject& car) { return car.GetComponent<MobileCarController>(); }

} // namespace

void QuickCarSettings::Fields(engine::FieldVisitor& f) {
    f("ABS", ABS);
    f("TCS", TCS);
    f("ESP", ESP);
    f("Arcader", Arcader);
    f("carDamage", carDamage);
    f("RepairButton", RepairButton);
    f("awd", awd);
    f("rwd", rwd);
    f("fwd", fwd);
    f("AutoManual", AutoManual);
    f("AnalogClutch", AnalogClutch);
    f("AnalogAccelerator", AnalogAccelerator);
    f("showCarMirror", showCarMirror);
    f("parkingSensor", parkingSensor);
    f("dashBoardHide", dashBoardHide);
    f("showFpsTogle", showFpsTogle);
    f("Door", Door);
    f("DoorPassenger", DoorPassenger);
    f("DriverDoor", DriverDoor);
    f("ExitDoorIcon", ExitDoorIcon);
    f("DriverDoorIcon", DriverDoorIcon);
    f("LockIcon", LockIcon);
    f("UnLockIcon", UnLockIcon);
    f("Shifter", Shifter);
    f("selectedGearLabel", selectedGearLabel);
    f("twa", twa);
    f("twa2", twa2);
    f("tws", tws);
    f("twpShifter", twpShifter);
    f("P_y", P_y);
    f("R_y", R_y);
    f("N_y", N_y);
    f("D_y", D_y);
    f("UpDownParent", UpDownParent);
    f("manualLabel", manualLabel);
    f("shiftingSound", shiftingSound);
}

void QuickCarSettings::NotBuiltYet(const std::string& operation) const {
    engine::Log::Debug("QuickCarSettings: ", operation, " is not built yet");
}

// Looked up afresh on each call, so the result follows a change of V::car; null without a car or
// when the car has no light controller.
LightController* QuickCarSettings::CarLights() const {
    return V::car ? V::car->GetComponent<LightController>() : nullptr;
}

void QuickCarSettings::Awake() {
    V::quickCarSettings = this;
    if (V::isFreeDriveMode) V::PRND = true;
    if (tws) {
        tws->duration = 0.3f;
        tws->PlayReverse();
    }
}

void QuickCarSettings::Start() {
    // LockState starts at -1, which matches none of the three shown states, so this first call
    // gets past its guard and really hides both icons.
    HideBothLock();
    SetActive(DoorPassenger, false);
    // showDoor starts true, so ShowDoor would return at once; the look for a driver in the car is
    // therefore set by hand here.
    if (DriverDoor) DriverDoor->spriteName = ExitDoorIcon;
    PreSetValues();
    if (V::mainController) fpsDisplay = V::mainController->GetComponent<FPSDisplay2>();
    // The switches above are filled even without a car; the gear selector below is set up only
    // with one.
    if (!V::car) return;
    CreateShiftingSource();
    SetGearIcon(D);
    ChangeGear(D);
    if (twa) twa->PlayReverse();
}

// ---- Switches.

void QuickCarSettings::PreSetValues() {
    if (V::car) {
        // The three aids are read back from the car's controller, not from the stored values, so
        // the panel shows what the car is using now.
        MB = ControllerOf(*V::car);
        if (MB) {
            ShowOn(ABS, MB->ABS);
            ShowOn(TCS, MB->TCS);
            ShowOn(ESP, MB->ESP);
        }
        ShowOn(Arcader, StoredArcader() == 1);
        // The stored damage choice switches deformation on; it is never switched off here.
        if (StoredCarDamage() == 1)
            if (auto* deform = V::car->GetComponent<CarDamage>()) deform->isON = true;
    }
    // Read outside the car block, so the repair button and the damage switch are also right when
    // the panel is refilled on foot.
    const bool damage = StoredCarDamage() == 1;
    SetActive(RepairButton, damage);
    ShowOn(carDamage, damage);
    SetActive(AutoManual, false);
    SetActive(AnalogClutch, false);
    V::AnalogAccelerator = engine::Prefs::GetInt("AnalogAccelerator", 0) == 1;
    V::AnalogClutch = engine::Prefs::GetInt("AnalogClutch", 0) == 1;
    ShowOn(showCarMirror.get(), engine::Prefs::GetInt("showCarMirror", 0) == 1);
    // The parking switch is filled 0.4 s later than the rest, and ShowParktonic then acts on the
    // car and sensor that V holds at that moment.
    Invoke("checkAfterParktronics", 0.4f, [this] { checkAfterParktronics(); });
    ShowOn(showFpsTogle.get(), engine::Prefs::GetInt("ShowFps", 0) == 1);
    // Each refill starts this switch off and clears the flag; the stored HideDash value is not
    // read here.
    ShowOn(dashBoardHide.get(), false);
    V::HideDashBoard = false;
    if (V::menuLelveParent) V::menuLelveParent->ShowDashBoard();
    ShowOn(AnalogClutch, V::AnalogClutch);
    ShowOn(AnalogAccelerator, V::AnalogAccelerator);
    SetTogle();
}

// Shows the car's layout on its switch without changing the car. Drift mode shows RWD whatever the
// car has, and an XWD car outside drift mode leaves the three switches as they are.
void QuickCarSettings::SetTogle() {
    if (!V::car) return;
    auto* dr = V::car->GetComponent<Drivetrain>();
    if (!dr) return;
    if (dr->transmission == Drivetrain::Transmissions::RWD || V::driftMode) ShowOn(rwd, true);
    else if (dr->transmission == Drivetrain::Transmissions::AWD) ShowOn(awd, true);
    else if (dr->transmission == Drivetrain::Transmissions::FWD) ShowOn(fwd, true);
}

// Shared by the ABS, TCS and ESP handlers: whichever was pressed, all three switches are read,
// applied and stored together. They must therefore already show the car's state, which
// PreSetValues sees to, or pressing one would overwrite the other two.
void QuickCarSettings::UpdateTogle() {
    if (!V::car) return;
    MB = ControllerOf(*V::car);
    if (!MB) return;
    MB->ABS = ToggleValue(ABS);
    MB->ESP = ToggleValue(ESP);
    MB->TCS = ToggleValue(TCS);
    engine::Prefs::SetInt("TCS", MB->TCS ? 1 : 0);
    engine::Prefs::SetInt("ABS", MB->ABS ? 1 : 0);
    engine::Prefs::SetInt("ESP", MB->ESP ? 1 : 0);
}

// The first switch found on wins, in the order AWD, RWD, FWD. With none on, the car keeps its
// layout, which is still applied again and stored; an XWD car then stores "XWD".
void QuickCarSettings::SetDrivingWheel() {
    if (!V::car) return;
    auto* dr = V::car->GetComponent<Drivetrain>();
    if (!dr) return;
    if (ToggleValue(awd)) dr->transmission = Drivetrain::Transmissions::AWD;
    else if (ToggleValue(rwd)) dr->transmission = Drivetrain::Transmissions::RWD;
    else if (ToggleValue(fwd)) dr->transmission = Drivetrain::Transmissions::FWD;
    dr->SetTransmission(dr->transmission);
    engine::Prefs::SetString("DW", LayoutName(dr->transmission));
    engine::Prefs::SetString("TDR", "TAWD");
}

void QuickCarSettings::SetArceder() {
    if (!V::car) return;
    // The leading :: is needed because the member Arcader hides the class of the same name inside
    // this class.
    auto* aid = V::car->GetComponent<::Arcader>();
    if (!aid) return;
    // Flips the component itself instead of reading the switch, then writes the result to the
    // store and back to the switch, so the three agree afterwards.
    aid->SetEnabled(!aid->enabled());
    engine::Prefs::SetInt("Arcader", aid->enabled() ? 1 : 0);
    ShowOn(Arcader, aid->enabled());
}

void QuickCarSettings::SetCarDamage() {
    if (!V::car) return;
    // Flips the stored choice, not the switch. With nothing stored, quality 2 counts as 1, so the
    // first press turns damage off and stores 0; at other qualities the first press turns it on
    // and stores 1.
    const bool on = StoredCarDamage() != 1;
    // A car without this component still gets the new choice stored and shown.
    if (auto* damage = V::car->GetComponent<CarDamage>()) damage->isON = on;
    engine::Prefs::SetInt("CarDamage", on ? 1 : 0);
    SetActive(RepairButton, on);
    ShowOn(carDamage, on);
}

void QuickCarSettings::RepairCar() {
    if (!V::car) return;
    if (auto* damage = V::car->GetComponent<CarDamage>()) damage->repair = true;
    auto* cd = V::car->GetComponent<CarDatas>();
    // Damaged is tested before DamageCar(false) below, so that the message depends on the state
    // before the repair.
    if (cd && cd->Damaged && V::mainController) V::mainController->SetMessage("Repaired!", 2);
    if (cd) cd->DamageCar(false);
}

// Flips between automatic and manual. The choice is not stored, and both ways clear autoReverse
// and canStall.
void QuickCarSettings::AutoManSet() {
    if (!V::car) return;
    auto* dr = V::car->GetComponent<Drivetrain>();
    if (!dr) return;
    if (dr->automatic) {
        dr->automatic = false;
        dr->autoReverse = false;
        dr->canStall = false;
    } else {
        dr->automatic = true;
        // The manual branch leaves autoClutch alone, so a car that has been through automatic
        // keeps it on when it goes back to manual.
        dr->autoClutch = true;
        dr->autoReverse = false;
        dr->canStall = false;
    }
    ShowOn(AutoManual, dr->automatic);
}

// Works without a car, since it sets just the shared flag and the stored value.
void QuickCarSettings::SetAnalogAcc() {
    V::AnalogAccelerator = ToggleValue(AnalogAccelerator);
    engine::Prefs::SetInt("AnalogAccelerator", V::AnalogAccelerator ? 1 : 0);
}

void QuickCarSettings::SetAnalogClutch() {
    V::AnalogClutch = ToggleValue(AnalogClutch);
    engine::Prefs::SetInt("AnalogClutch", V::AnalogClutch ? 1 : 0);
}

void QuickCarSettings::ShowCarMirror() {
    // The flag and the stored value change even on foot; the car is needed just for switching its
    // mirrors.
    V::showCarMirror = showCarMirror && showCarMirror->value();
    engine::Prefs::SetInt("showCarMirror", V::showCarMirror ? 1 : 0);
    if (!V::car) return;
    auto* cd = V::car->GetComponent<CarDatas>();
    if (!cd) return;
    if (V::showCarMirror) cd->EnableMirror();
    else cd->DisableMirrors();
}

void QuickCarSettings::checkAfterParktronics() {
    // A missing value counts as on. ShowOn does not run the switch's handler, so ShowParktonic is
    // called by hand afterwards.
    ShowOn(parkingSensor.get(), engine::Prefs::GetInt("parkingSensor", 1) == 1);
    ShowParktonic();
}

// Applies the parking switch to the sensor display, the store and the car's sensor zones. Without
// a sensor object the choice is not stored, but the zones of the car still follow the switch.
void QuickCarSettings::ShowParktonic() {
    V::ShowParkingSensors = parkingSensor && parkingSensor->value();
    ParkTronicControll* sensor = V::parkTronicControll.get();
    if (V::ShowParkingSensors && V::car && sensor) {
        // ShowParktrinic runs opposite to the switch: false when the sensor is wanted, true when
        // it is not. In both branches it is set before the show or hide call.
        sensor->ShowParktrinic = false;
        engine::Prefs::SetInt("parkingSensor", 1);
        auto* cd = V::car->GetComponent<CarDatas>();
        // A truck keeps the choice stored as 1 but has the display hidden.
        if (cd && cd->isTruck) sensor->HideParktroncik();
        else sensor->ShowParktroncik();
    } else if (sensor) {
        sensor->ShowParktrinic = true;
        // Refilled on foot there is no car to sense for: the stored choice stays.
        if (V::car) engine::Prefs::SetInt("parkingSensor", 0);
        sensor->HideParktroncik();
    }
    if (!V::car) return;
    // Only a change: the zone colliders going in or out rebuild the car's body.
    if (auto* cd = V::car->GetComponent<CarDatas>();
        cd && cd->ParktronikParent && cd->ParktronikParent->activeSelf() != V::ShowParkingSensors)
        cd->ParktronikParent->SetActive(V::ShowParkingSensors);
    if (V::ShowParkingSensors && sensor) sensor->ResetParkTronicValues();
}

void QuickCarSettings::ShowHideFps() {
    const bool on = showFpsTogle && showFpsTogle->value();
    if (fpsDisplay) fpsDisplay->showFps = on;
    engine::Prefs::SetInt("ShowFps", on ? 1 : 0);
}

void QuickCarSettings::HideDashBoard() {
    V::HideDashBoard = dashBoardHide && dashBoardHide->value();
    engine::Prefs::SetInt("HideDash", V::HideDashBoard ? 1 : 0);
    if (V::menuLelveParent) V::menuLelveParent->ShowDashBoard();
    V::HideDashBoard = true;
}

// ---- Doors and locks.

UI_REGISTER_METHOD(QuickCarSettings, DoorButton);
UI_REGISTER_METHOD(QuickCarSettings, DoorButtonPassanger);
UI_REGISTER_METHOD(QuickCarSettings, LockButtonPressed);
UI_REGISTER_METHOD(QuickCarSettings, UnLockButtonPressed);

// One button for both ways: in a car it gets the driver out, on foot it gets him into
// V::CarToEnter, and with no such car it does nothing.
void QuickCarSettings::DoorButton() {
    auto* cio = V::carOutInControl.get();
    if (!cio) return;
    if (!V::OutOfCar) cio->OutCar(V::driverPerson.get(), V::car.get());
    else if (V::CarToEnter) cio->InCar(V::driverPerson.get(), V::CarToEnter.get());
}

// Getting out is the same call as for the driver's door; the passenger side matters just when
// getting in.
void QuickCarSettings::DoorButtonPassanger() {
    auto* cio = V::carOutInControl.get();
    if (!cio) return;
    if (!V::OutOfCar) cio->OutCar(V::driverPerson.get(), V::car.get());
    else if (V::CarToEnter) cio->InCarPassanger(V::driverPerson.get(), V::CarToEnter.get());
}

void QuickCarSettings::LockButtonPressed() {
    // Locking works only on the car in V::FirstCarMultiPlayer; at another car the press is
    // ignored.
    if (V::carOutInControl && V::CarToEnter && V::CarToEnter == V::FirstCarMultiPlayer)
        V::carOutInControl->LockCar(V::CarToEnter.get());
}

void QuickCarSettings::UnLockButtonPressed() {
    // Same condition as for locking, so a car that cannot be locked here cannot be unlocked here
    // either.
    if (V::carOutInControl && V::CarToEnter && V::CarToEnter == V::FirstCarMultiPlayer)
        V::carOutInControl->UnLockCar(V::CarToEnter.get());
}

void QuickCarSettings::ShowDoor() {
    // The icon is chosen only on the change from hidden to shown. If the driver gets in or out
    // while the button is visible, HideDoor has to come first for the next call to pick the other
    // icon.
    if (showDoor) return;
    SetActive(Door, true);
    if (V::OutOfCar) {
        SetActive(DoorPassenger, true);
        if (DriverDoor) DriverDoor->spriteName = DriverDoorIcon;
    } else {
        if (DriverDoor) DriverDoor->spriteName = ExitDoorIcon;
        SetActive(DoorPassenger, false);
    }
    showDoor = true;
}

void QuickCarSettings::HideDoor() {
    // Together with the guard in ShowDoor this allows repeated calls without touching the objects
    // again.
    if (!showDoor) return;
    SetActive(Door, false);
    SetActive(DoorPassenger, false);
    showDoor = false;
}

void QuickCarSettings::ShowLock() {
    // LockState is 0 for no icon, 1 for the lock icon and 2 for the unlock icon. A call for the
    // state already shown does nothing, and with an icon missing the state stays as it was.
    if (LockState == 1 || !LockIcon || !UnLockIcon) return;
    LockIcon->SetActive(true);
    UnLockIcon->SetActive(false);
    LockState = 1;
}

void QuickCarSettings::ShowUnlock() {
    // Both icons are required, since showing one always means hiding the other.
    if (LockState == 2 || !LockIcon || !UnLockIcon) return;
    LockIcon->SetActive(false);
    UnLockIcon->SetActive(true);
    LockState = 2;
}

void QuickCarSettings::HideBothLock() {
    if (LockState == 0 || !LockIcon || !UnLockIcon) return;
    LockIcon->SetActive(false);
    UnLockIcon->SetActive(false);
    LockState = 0;
}
