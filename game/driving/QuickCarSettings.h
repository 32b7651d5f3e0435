#pragma once
// The in-drive quick-settings panel of the driving HUD, one per driving scene,
// registered as V.quickCarSettings. Its switches set the current car's driving
// aids, driven wheels, arcade aid, damage, analogue throttle, mirrors, parking
// sensor, frame-rate text and dashboard variant, each applied at once and stored;
// its car buttons work the doors and locks, the lamps (whose state goes to the
// other players of an online room), the horn with headlight flash, the siren and
// keep-lane assistance; and it carries the touch gear selector (P R N D M with
// + and -). Every handler acts on V.car and does nothing without one, unless it
// says otherwise.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioClip;
class AudioSource;
class SceneObject;
class Transform;
} // namespace engine
namespace ui {
class Toggle;
class Sprite;
class Label;
class TweenAlpha;
class TweenScale;
class TweenPosition;
} // namespace ui
class MobileCarController;
class FPSDisplay2;
class LightController;
class MenuLevelParent;

class QuickCarSettings : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;

    // Selector positions (GearSelectorPosition).
    enum GearSelectorPosition { P = 1, R = 2, N = 3, D = 4, M = 5, Up = 6, Down = 7 };

    // ---- Switches (objects carrying a toggle, or toggles).
    Obj ABS, TCS, ESP;
    Obj Arcader;
    Obj carDamage;
    Obj RepairButton;
    Obj awd, rwd, fwd;
    Obj AutoManual;
    Obj AnalogClutch;
    Obj AnalogAccelerator;
    engine::Ref<ui::Toggle> showCarMirror, parkingSensor, dashBoardHide, showFpsTogle;
    // The current car's input controller, refreshed whenever the aid switches are filled or read.
    engine::Ref<MobileCarController> MB;
    engine::Ref<FPSDisplay2> fpsDisplay;
    // ---- Car buttons.
    Obj Door, DoorPassenger;
    engine::Ref<ui::Sprite> DriverDoor;
    std::string ExitDoorIcon = "ExitDoor", DriverDoorIcon = "DriverDoor";  // sprite names
    Obj LockIcon, UnLockIcon;
    int LockState = -1;
    bool showDoor = true;
    int oldHState = 0;

    // ---- Gear selector.
    engine::Ref<engine::Transform> Shifter;
    engine::Ref<ui::Label> selectedGearLabel;
    engine::Ref<ui::TweenAlpha> twa, twa2;
    engine::Ref<ui::TweenScale> tws;
    engine::Ref<ui::TweenPosition> twpShifter;
    bool isTouching = false;
    float P_y = 225, R_y = 75, N_y = -75, D_y = -225;
    int oldValue = -1;
    int CurrentValue = P;
    engine::Vec3 TargetPosShifter{0, 0, 0};
    Obj UpDownParent;
    engine::Ref<ui::Label> manualLabel;
    std::shared_ptr<engine::AudioClip> shiftingSound;
    engine::Ref<engine::AudioSource> shiftinsAudioSource;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- Switches.
    void PreSetValues();
    void SetABS() { UpdateTogle(); }
    void SetTCS() { UpdateTogle(); }
    void SetESP() { UpdateTogle(); }
    void UpdateTogle();
    void SetAWD() { SetDrivingWheel(); }
    void SetRWD() { SetDrivingWheel(); }
    void SetFWD() { SetDrivingWheel(); }
    void SetDrivingWheel();
    void SetTogle();
    void SetArceder();
    void SetCarDamage();
    void RepairCar();
    void AutoManSet();
    void SetAnalogAcc();
    void SetAnalogClutch();
    void ShowCarMirror();
    void ShowParktonic();
    void checkAfterParktronics();
    void ShowHideFps();
    void HideDashBoard();
    // ---- Doors and locks.
    void DoorButton();
    void DoorButtonPassanger();
    void LockButtonPressed();
    void UnLockButtonPressed();
    void ShowDoor();
    void HideDoor();
    void ShowLock();
    void ShowUnlock();
    void HideBothLock();
    // ---- Lamps, horn, siren.
    void ResetAllTC();
    void LeftIndicatorOn();
    void RightIndicatorOn();
    void TurnOnEmergency();
    void TurnOnLights();
    void FlashHeadLights();
    void onFlashReleased();
    void TurnOnSiren();
    // Sends the current car's lamp state to the other players (online free drive only).
    void SendStateOther();
    // ---- Keep lane.
    void KeepRow();
    void DisableKeepLane();
    void KeepLaneColor(const engine::Color& c);
    // The panel never opens or closes itself; the HUD shows it.
    void OpenQuickSettings() {}
    void HideQuickSettings() {}

    // ---- Gear selector.
    void SetGearSelf(int value);
    void SetGearIcon(int value);
    void ChangeGear(int value);
    void OnUpShiftPressed() { ChangeGear(Up); }
    void OnDownShiftPressed() { ChangeGear(Down); }
    void OnTouchedGear();
    void OnDrggingShifter() { OnGearChanged(); }
    void OnReleaseGear();
    void OnGearChanged();
    int GetShifterValueFreeMode() const;
    int GetShifterValue() const;
    engine::Vec3 movePathPRNR(engine::Vec3 p) const;
    engine::Vec3 movePathDR(engine::Vec3 p) const;
    void TweenPosShifter(const engine::Vec3& target);
    void UpdateMainGearText();
    void OnTweenScaleEnd() {}

private:
    LightController* CarLights() const;
    void NotBuiltYet(const std::string& operation) const;
    void CreateShiftingSource();
    // Shows one of the HUD's three headlight pictures in its headlight icon.
    void ShowHeadLampIcon(const std::string MenuLevelParent::*picture);
    // The HUD labels `gear` and `gearOnSHifter`.
    void SetHudGearText(const std::string& text);
};
