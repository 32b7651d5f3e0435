// The in-scene menus: switching by index, the HUD around them, pause and resume,
// the gearbox-mode and steering windows, leaving the scene, the level messages.
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TweenAlpha.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"
#include "game/person/InputTouch.h"
#include "game/world/FreeDriveTraffic.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/ThrottleSliderControll.h"
#include "game/driving/shifterControll.h"
#include "game/levels/LevelScript.h"
#include "game/levels/SceneMenu.h"
#include "game/services/AnaliticsWhere.h"

using engine::Prefs;

// Makes these methods reachable by name from UI events, so a button can call them without a C++
// reference to this class. A method that a button names must keep its entry here when it is
// renamed.
UI_REGISTER_METHOD(LevelScript, StartLevel);
UI_REGISTER_METHOD(LevelScript, ChangeCam);
UI_REGISTER_METHOD(LevelScript, Resume);
UI_REGISTER_METHOD(LevelScript, OpenPauseMenu);
UI_REGISTER_METHOD(LevelScript, OpenSettingMenu);
UI_REGISTER_METHOD(LevelScript, OpenOtherLevelsMenu);
UI_REGISTER_METHOD(LevelScript, OpenSelectionManualShiftingMode);
UI_REGISTER_METHOD(LevelScript, Back);
UI_REGISTER_METHOD(LevelScript, OpenMainMenu);
UI_REGISTER_METHOD(LevelScript, NextLevel);
UI_REGISTER_METHOD(LevelScript, WatchAndContinue1);
UI_REGISTER_METHOD(LevelScript, DoubleMoneyButton);
UI_REGISTER_METHOD(LevelScript, CancelRewardVideo);
UI_REGISTER_METHOD(LevelScript, OpenFailMenu);
UI_REGISTER_METHOD(LevelScript, OpenLevelDoneMenu);
UI_REGISTER_METHOD(LevelScript, PlayAlone);
UI_REGISTER_METHOD(LevelScript, OnActionButtonPressed);
// The mode buttons need names of their own because SelectedManualShiftingMode takes arguments and
// a button event passes none. These wrappers bind mode 0, 1 or 2 and ask for play to resume
// afterwards.
UI_REGISTER_METHOD_FN(LevelScript, "SelectedManualShiftingModeEasy",
                      [](LevelScript& l, const ui::EventDelegate&) { l.SelectedManualShiftingMode(0, true); });
UI_REGISTER_METHOD_FN(LevelScript, "SelectedManualShiftingModeNormal",
                      [](LevelScript& l, const ui::EventDelegate&) { l.SelectedManualShiftingMode(1, true); });
UI_REGISTER_METHOD_FN(LevelScript, "SelectedManualShiftingModeHard",
                      [](LevelScript& l, const ui::EventDelegate&) { l.SelectedManualShiftingMode(2, true); });

namespace {

// Switches the label's parent rather than the label itself, so whatever sits around the text under
// that parent appears and disappears with it. A label without a parent is left as it is.
void SetParentActive(const engine::Ref<ui::Label>& label, bool on) {
    if (!label) return;
    if (auto* parent = label->transform().parent()) parent->gameObject().SetActive(on);
}

void SetActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}

} // namespace

// The one place that changes V::MenuIndex among these menu methods. Any index outside the menus
// list, -1 included, leaves no menu chosen and hides them all. It touches neither time, sound nor
// dashboard: callers pair it with CleanScreen or UnCleanScreen.
void LevelScript::SetActiveFalseEachMenu(int i) {
    // The throttle slider lets go (the pedal inputs are the slider's values).
    V::throttleInput = 0;
    if (auto* slider = V::throttleSliderControll.get()) slider->onThrottleReleased();
    // The index being left is kept before it is overwritten, because Back() decides by it. It
    // holds a single step: pause then settings leaves 2 here, and going back to pause replaces it
    // with the settings index.
    prevMenuIndex = V::MenuIndex;
    V::MenuIndex = i;
    auto* root = V::menuLelveParent.get();
    // Both indexes are already updated at this point, so code that tests V::MenuIndex sees the new
    // menu even when there is no menu root.
    if (!root) return;
    engine::SceneObject* chosen = i >= 0 && i < int(root->menus.size()) ? root->menus[size_t(i)].get() : nullptr;
    for (auto& menu : root->menus) {
        if (!menu) continue;
        const bool on = i != -1 && menu.get() == chosen;
        menu->SetActive(on);
        if (!on) continue;
        if (auto* tween = menu->GetComponent<ui::TweenAlpha>()) {
            tween->ResetToBeginning();
            // The sprite is made transparent at once, so the menu does not flash at its old
            // opacity before the half-second fade from 0 to 1 takes its first step.
            if (auto* sprite = menu->GetComponent<ui::Sprite>()) sprite->SetAlpha(0);
            tween->from = 0;
            tween->to = 1;
            tween->duration = 0.5f;
            tween->PlayForward();
        }
    }
}

// Puts the game behind a menu: dashboard, steering wheel and shifter go away, sound is muted and
// game time stops. Anything that must run while a menu is open therefore has to count real
// seconds, as ShowMenuAfter does.
void LevelScript::CleanScreen() {
    V::show_dash = false;
    if (auto* root = V::menuLelveParent.get()) root->HideDashBoard();
    V::ShowSteeringWheel = false;
    engine::AudioListener::SetVolume(0);
    engine::Time::SetTimeScale(0);
    // Overrides the stop just above: in this free-drive mode the world keeps running behind an
    // open menu.
    if (V::isFreeDriveMode && V::isMultiFree) engine::Time::SetTimeScale(1);
    if (auto* shifter = V::shifterControl.get()) shifter->HideObjects();
}

// Undoes CleanScreen for a driver first, then narrows the result for a player on foot or in the
// passenger seat. That order matters, because the narrower views hide parts that were just shown.
void LevelScript::UnCleanScreen() {
    V::show_dash = true;
    if (auto* root = V::menuLelveParent.get()) root->ShowDashBoard();
    V::ShowSteeringWheel = true;
    engine::AudioListener::SetVolume(V::volume);
    engine::Time::SetTimeScale(1);
    if (auto* shifter = V::shifterControl.get()) shifter->ShowObjects();
    auto* root = V::menuLelveParent.get();
    if (V::OutOfCar) CleenForPersonView();
    else if (V::isPassenger) CleenForPassangerView();
    else if (root) SetActive(root->SelectorParent, true);
}

void LevelScript::CleenForPersonView() {
    if (auto* shifter = V::shifterControl.get()) shifter->HideObjects();
    V::show_dash = false;
    if (auto* root = V::menuLelveParent.get()) {
        root->HideDashBoard();
        SetActive(root->SelectorParent, false);
        SetActive(root->IndicatorsParent, false);
    }
    if (V::inputTouch) V::inputTouch->ShowSticks(true);
}

// Takes the on-foot view and then brings the dashboard back. The call must come first, since it
// clears show_dash and hides the dashboard.
void LevelScript::CleenForPassangerView() {
    CleenForPersonView();
    V::show_dash = true;
    if (auto* root = V::menuLelveParent.get()) root->ShowDashBoard();
}

void LevelScript::Resume() {
    if (V::isFreeDriveMode) {
        // In free drive a resume is dropped while the camera on this object is disabled, and the
        // open menu stays. A missing camera component does not block it.
        auto* cam = GetComponent<engine::Camera>();
        if (cam && !cam->enabled()) return;
    }
    SetActiveFalseEachMenu(int(SceneMenu::Driving));
    // Pedals and starter are zeroed so that an input held when the menu opened does not carry on
    // into play.
    V::throttleInput = V::brakeInput = V::handbrakeInput = V::ClutchInput = 0;
    V::StarterInput = false;
    UnCleanScreen();
    if (V::isFreeDriveMode && V::freeDriveTraffic) V::freeDriveTraffic->CheckBarChange();
}

void LevelScript::OpenPauseMenu() {
    SetActiveFalseEachMenu(int(SceneMenu::Pause));
    CleanScreen();
    // This also runs when Back() returns here from the settings, so a sensitivity changed there is
    // stored at that moment.
    Prefs::SetFloat("SWsensitivity", V::SWsensitivity);
}

void LevelScript::OpenSettingMenu() {
    SetActiveFalseEachMenu(int(SceneMenu::Settings));
    CleanScreen();
}

void LevelScript::OpenLoadingMenu() {
    CleanScreen();
    SetActiveFalseEachMenu(int(SceneMenu::Loading));
}

void LevelScript::ShowConnectingMenu() {
    CleanScreen();
    SetActiveFalseEachMenu(int(SceneMenu::Connecting));
}

void LevelScript::OpenOtherLevelsMenu() {
    if (mainController) mainController->LoadParkingLevelsMenu();
    SetActiveFalseEachMenu(int(SceneMenu::OtherLevels));
    if (mainController) mainController->UpdateOverAllProgress();
    CleanScreen();
}

void LevelScript::OpenSelectionManualShiftingMode() {
    // With no stored mode the index passed is -1, which matches no entry of the sprite array.
    if (auto* root = V::menuLelveParent.get())
        MenuLevelParent::EnableObjectInArray(root->ManualModeSprites, Prefs::GetInt("ManualShiftingMode", -1));
    SetActiveFalseEachMenu(int(SceneMenu::ManualShifting));
    CleanScreen();
}

// Stores the choice, hands it to the current car if the player is in one, and closes the window by
// a delayed Resume when resumeAfter is set.
void LevelScript::SelectedManualShiftingMode(int i, bool resumeAfter) {
    Prefs::SetInt("ManualShiftingMode", i);
    // The choice reaches the car the player sits in; on foot it waits for the
    // next entry into a car (ApplyManualShiftingMode).
    auto* drivetrain = V::car && !V::OutOfCar ? V::car->GetComponent<Drivetrain>() : nullptr;
    if (drivetrain) ApplyManualShiftingMode(*drivetrain, i);
    // Applying the mode now also clears an older waiting choice, so it cannot override this one at
    // the next entry into a car.
    pendingShiftMode = drivetrain ? -1 : i;
    // The selection window stopped time through CleanScreen; it runs again here, ahead of the
    // delayed call that follows.
    engine::Time::SetTimeScale(1);
    if (prevMenuIndex == 2 && V::MenuIndex == 2) Invoke("OpenPauseMenu", 0.2f, [this] { OpenPauseMenu(); });
    else if (resumeAfter) Invoke("Resume", 1.f, [this] { Resume(); });
    V::ManualShiftingMode = i;
}

void LevelScript::ApplyManualShiftingMode(Drivetrain& drivetrain, int mode) {
    // Whatever the mode, the automatic is switched off and the gear index goes to 1, so a gear
    // engaged before the change does not stay in.
    drivetrain.automatic = false;
    drivetrain.gear = 1;
    drivetrain.shifter = false;
    // Mode 0 works the clutch by itself and cannot stall, 1 leaves the clutch to the player but
    // still cannot stall, and 2 adds stalling. Another value keeps both settings as they were.
    if (mode == 0) drivetrain.canStall = false, drivetrain.autoClutch = true;
    else if (mode == 1) drivetrain.canStall = false, drivetrain.autoClutch = false;
    else if (mode == 2) drivetrain.canStall = true, drivetrain.autoClutch = false;
}

void LevelScript::OpenDefaultStreeringWindow() {
    // Written on opening, so the flag is set even if the player leaves the window without changing
    // anything.
    Prefs::SetInt("ShowDefaultSteering", 1);
    SetActiveFalseEachMenu(int(SceneMenu::DefaultSteering));
    CleanScreen();
}

// Goes by prevMenuIndex, not by the menu now open. Settings opened from pause leaves 2 there and
// so calls OpenPauseMenu; an index other than 0, 2 or 5 does nothing.
void LevelScript::Back() {
    if (prevMenuIndex == 0) OpenFirstMenu();
    else if (prevMenuIndex == 2) OpenPauseMenu();
    else if (prevMenuIndex == 5) OpenFailMenu();
}

void LevelScript::OpenMainMenu() {
    auto* root = V::menuLelveParent.get();
    if (root && root->PauseLoadingLabel) root->PauseLoadingLabel->SetText("Loading...");
    // The quit event goes out before the load, while this level is still the current one.
    if (mainController) mainController->SendEventLevelCurrentQuitLevel();
    engine::SceneManager::LoadScene(0);
}

// Both labels get the text even though one is visible at a time: an important message stands in
// the middle for three seconds, and ShowOnlyTopLabel then uncovers the same text at the top.
void LevelScript::ShowMessage(const std::string& mes, bool isImportant) {
    auto* root = V::menuLelveParent.get();
    if (!root || !root->LabelTop) return;
    root->LabelTop->SetText(mes);
    if (root->LabelMiddle) root->LabelMiddle->SetText(mes);
    if (isImportant) {
        SetParentActive(root->LabelTop, false);
        SetParentActive(root->LabelMiddle, true);
        Invoke("ShowOnlyTopLabel", 3.f, [this] { ShowOnlyTopLabel(); });
    } else {
        SetParentActive(root->LabelTop, true);
        SetParentActive(root->LabelMiddle, false);
    }
}

void LevelScript::ShowOnlyTopLabel() {
    auto* root = V::menuLelveParent.get();
    if (!root) return;
    // The follow level keeps its top label hidden, so an important message there disappears
    // altogether after its three seconds.
    SetParentActive(root->LabelTop, !IsFollowLevel());
    SetParentActive(root->LabelMiddle, false);
}
