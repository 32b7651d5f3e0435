// The in-scene buttons of the UI root: forwarders to the level and scene
// controllers, the settings toggles with their stored keys, post-processing and
// battery mode, the button colour themes, the arrow steering buttons, the pause
// tabs, leaving for the main menu and the test toggles of the free-drive world.
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/kits/ScreenCapture.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessingProfile.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Shader.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenAlpha.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/CarCamerasController.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/LevelScript.h"
#include "game/world/SceneControl.h"

using engine::Prefs;

// Button targets that scene data may name.
UI_REGISTER_METHOD(MenuLevelParent, OpenFailMenu);
UI_REGISTER_METHOD(MenuLevelParent, OpenOtherLevelsMenu);
UI_REGISTER_METHOD(MenuLevelParent, OpenLoadingMenu);
UI_REGISTER_METHOD(MenuLevelParent, ShowConnectingMenu);
UI_REGISTER_METHOD(MenuLevelParent, OpenSettingMenu);
UI_REGISTER_METHOD(MenuLevelParent, OpenFirstMenu);
UI_REGISTER_METHOD(MenuLevelParent, OpenSelectionManualShiftingMode);
UI_REGISTER_METHOD(MenuLevelParent, NextLevel);
// afrerMainMenu is both a button target and the delayed last step of OpenMainMenu when memory is
// low.
UI_REGISTER_METHOD(MenuLevelParent, afrerMainMenu);
UI_REGISTER_METHOD(MenuLevelParent, OpenLevelDoneMenu);
UI_REGISTER_METHOD(MenuLevelParent, ChangeCam);
UI_REGISTER_METHOD(MenuLevelParent, CancelRewardVideo);
UI_REGISTER_METHOD(MenuLevelParent, Back);
UI_REGISTER_METHOD(MenuLevelParent, Resume);
UI_REGISTER_METHOD(MenuLevelParent, StartLevel);
UI_REGISTER_METHOD(MenuLevelParent, CleanScreen);
UI_REGISTER_METHOD(MenuLevelParent, CleenForPersonView);
UI_REGISTER_METHOD(MenuLevelParent, UnCleanScreen);
UI_REGISTER_METHOD(MenuLevelParent, PlayAlone);
UI_REGISTER_METHOD(MenuLevelParent, SetSteeringWheel);
UI_REGISTER_METHOD(MenuLevelParent, SetSteeringTilt);
UI_REGISTER_METHOD(MenuLevelParent, SetSteeringAnalog);
UI_REGISTER_METHOD(MenuLevelParent, SetSteeringArow);
UI_REGISTER_METHOD(MenuLevelParent, SetSWsensetivity);
UI_REGISTER_METHOD(MenuLevelParent, OnCameraBarChanged);
UI_REGISTER_METHOD(MenuLevelParent, SetQualityLow);
UI_REGISTER_METHOD(MenuLevelParent, SetQualityNormal);
UI_REGISTER_METHOD(MenuLevelParent, SetQualityHigh);
UI_REGISTER_METHOD(MenuLevelParent, MakeScreenShot);
UI_REGISTER_METHOD(MenuLevelParent, UpdateFixedCamPos);
UI_REGISTER_METHOD(MenuLevelParent, OpenPauseMenu);
// A plain registration passes no arguments, so this one takes the tab object from the button's
// delegate. An unset object arrives as null, which OpenPausePart accepts.
UI_REGISTER_METHOD_FN(MenuLevelParent, "OpenPausePart",
                      [](MenuLevelParent& m, const ui::EventDelegate& d) { m.OpenPausePart(d.objectArg.get()); });
UI_REGISTER_METHOD(MenuLevelParent, StartLevelReplay);
UI_REGISTER_METHOD(MenuLevelParent, OpenMainMenu);
UI_REGISTER_METHOD(MenuLevelParent, SetEasyManualShifting);
UI_REGISTER_METHOD(MenuLevelParent, SetNormalManualShifting);
UI_REGISTER_METHOD(MenuLevelParent, SetHardManualShifting);
UI_REGISTER_METHOD(MenuLevelParent, LeftPressed);
UI_REGISTER_METHOD(MenuLevelParent, RightPressed);
UI_REGISTER_METHOD(MenuLevelParent, LeftRighReleased);
UI_REGISTER_METHOD(MenuLevelParent, OnAntiAliasingChanged);
UI_REGISTER_METHOD(MenuLevelParent, OnMotionBlurChanged);
UI_REGISTER_METHOD(MenuLevelParent, OnAmbientOcclusionChanged);
// Registered as well, so a button can run the check directly, without going through one of the
// effect handlers.
UI_REGISTER_METHOD(MenuLevelParent, CheckForDisablePostProcessing);
UI_REGISTER_METHOD(MenuLevelParent, OnColorFilterChanged);
UI_REGISTER_METHOD(MenuLevelParent, OnBattarySaveModeChanged);
UI_REGISTER_METHOD_FN(MenuLevelParent, "ChangeColorAllButtons",
                      [](MenuLevelParent& m, const ui::EventDelegate& d) { m.ChangeColorAllButtons(d.colorArg); });
// Both arguments come from the delegate: boolArg switches the background child, colorArg tints the
// object itself.
UI_REGISTER_METHOD_FN(MenuLevelParent, "SetBackground", [](MenuLevelParent& m, const ui::EventDelegate& d) {
    m.SetBackground(d.boolArg, d.colorArg);
});
UI_REGISTER_METHOD(MenuLevelParent, SetButtonsDark);
UI_REGISTER_METHOD(MenuLevelParent, SetButtonsWhite);
UI_REGISTER_METHOD(MenuLevelParent, SetButtonsClear);
UI_REGISTER_METHOD(MenuLevelParent, OnBrightnessButtonPressed);
UI_REGISTER_METHOD(MenuLevelParent, HideUI);
UI_REGISTER_METHOD(MenuLevelParent, EnableDriftMode);
UI_REGISTER_METHOD(MenuLevelParent, OnKphMphChanged);
UI_REGISTER_METHOD(MenuLevelParent, onVolumeChanged);
UI_REGISTER_METHOD(MenuLevelParent, onFocusCarPressed);
UI_REGISTER_METHOD(MenuLevelParent, ChangeAdConset);
UI_REGISTER_METHOD(MenuLevelParent, AllRoads);
UI_REGISTER_METHOD(MenuLevelParent, treeLowM);
UI_REGISTER_METHOD(MenuLevelParent, PowerLine);
UI_REGISTER_METHOD(MenuLevelParent, treeHigh);
UI_REGISTER_METHOD(MenuLevelParent, terrain);
UI_REGISTER_METHOD(MenuLevelParent, GasStationEnable);
UI_REGISTER_METHOD(MenuLevelParent, OilFactory);
UI_REGISTER_METHOD(MenuLevelParent, propss);
UI_REGISTER_METHOD(MenuLevelParent, HideRoadSIdes);
UI_REGISTER_METHOD(MenuLevelParent, HidePlants);
UI_REGISTER_METHOD(MenuLevelParent, ChangeTreeShader);
UI_REGISTER_METHOD(MenuLevelParent, ENABLEDISABELHALO);
UI_REGISTER_METHOD(MenuLevelParent, ENABLEDISABLight);

namespace {

// The level controller the forwarders call, with one log line when the scene has none.
LevelScript* Level(const char* what) {
    // The name passed in serves only the log line. Callers test the result, so in a scene without
    // a level controller a press logs a warning and the forwarded call is skipped.
    if (auto* level = V::levelScript.get()) return level;
    engine::Log::Warning("UI root: ", what, " pressed, but the scene has no level controller");
    return nullptr;
}

MainController* Scene(const char* what) {
    // The same contract as Level, for handlers that need the scene controller: null after one
    // warning, and the caller must test it.
    if (auto* mc = V::mainController.get()) return mc;
    engine::Log::Warning("UI root: ", what, " pressed, but the scene has no scene controller");
    return nullptr;
}

// A toggle the scene does not assign reads as off, so the handlers that store a setting write 0
// for it.
bool IsOn(const engine::Ref<ui::Toggle>& toggle) { return toggle && toggle->value(); }

void Flip(const engine::Ref<engine::SceneObject>& obj) {
    // The new state comes from the object's own activeSelf flag, so no separate record of what is
    // shown has to be kept in step.
    if (obj) obj->SetActive(!obj->activeSelf());
}

// Every object of the list set to the opposite of the first one's state.
void FlipAllLikeFirst(const std::vector<engine::Ref<engine::SceneObject>>& objects) {
    // The first entry sets the direction for the whole list. If it is missing there is no state to
    // follow, and the later entries stay as they are.
    if (objects.empty() || !objects[0]) return;
    // Read once, before the loop, because the loop switches the first object too. A list that
    // stands at on, off, on becomes all off with one press and all on with the next, so mixed
    // states even out.
    const bool show = !objects[0]->activeSelf();
    for (auto& obj : objects)
        if (obj) obj->SetActive(show);
}

} // namespace

// Called first from Fields. The two tree shaders are bound as names only; ChangeTreeShader looks
// the shader up when it is pressed.
void MenuLevelParent::ButtonFields(engine::FieldVisitor& f) {
    f("english", english);
    f("russian", russian);
    f("adConsent", adConsent);
    f("brightButtons", brightButtons);
    f("driftMode", driftMode);
    f("SWsensitivity", SWsensitivity);
    f("LeftRight", LeftRight);
    f("enableDisablePoliceCar", enableDisablePoliceCar);
    f("loadingLabelMainMenu", loadingLabelMainMenu);
    f("notEnoughMoney", notEnoughMoney);
    f("screenshotManager", screenshotManager);
    f("screenShotSound", screenShotSound);
    f("buttonColorChange", buttonColorChange);
    f("buttonColorChange2", buttonColorChange2);
    f("bright", bright);
    f("dark", dark);
    f("clear", clear);
    f("pauseMenuParts", pauseMenuParts);
    f("pauseMenuButtons", pauseMenuButtons);
    f("selectedPauseButton", selectedPauseButton);
    f("NotSelectedPauseButton", NotSelectedPauseButton);
    f("treeDetailed", treeDetailed);
    f("treeLow", treeLow);
    f("roadAll", roadAll);
    f("powerLine", powerLine);
    f("props", props);
    f("oilFactory", oilFactory);
    f("ter", ter);
    f("haloParent", haloParent);
    f("lightParent", lightParent);
    f("roadSides", roadSides);
    f("plants", plants);
    f("treeHighShader", treeHighShader);
    f("treeLowShader", treeLowShader);
    f("treeMat", treeMat);
}

// ---- Forwarders.

void MenuLevelParent::OpenFailMenu() {
    if (auto* l = Level("OpenFailMenu")) l->OpenFailMenu();
}
void MenuLevelParent::OpenOtherLevelsMenu() {
    if (auto* l = Level("OpenOtherLevelsMenu")) l->OpenOtherLevelsMenu();
}
void MenuLevelParent::OpenLoadingMenu() {
    if (auto* l = Level("OpenLoadingMenu")) l->OpenLoadingMenu();
}
void MenuLevelParent::ShowConnectingMenu() {
    if (auto* l = Level("ShowConnectingMenu")) l->ShowConnectingMenu();
}
void MenuLevelParent::OpenSettingMenu() {
    if (auto* l = Level("OpenSettingMenu")) l->OpenSettingMenu();
}
void MenuLevelParent::OpenFirstMenu() {
    if (auto* l = Level("OpenFirstMenu")) l->OpenFirstMenu();
}
void MenuLevelParent::OpenSelectionManualShiftingMode() {
    if (auto* l = Level("OpenSelectionManualShiftingMode")) l->OpenSelectionManualShiftingMode();
}
void MenuLevelParent::NextLevel() {
    if (auto* l = Level("NextLevel")) l->NextLevel();
}
void MenuLevelParent::afrerMainMenu() {
    // Goes to the level controller's OpenMainMenu, not to the method of that name in this class.
    // Calling our own here would save and unload again and, in low-memory free drive, schedule
    // this very call once more without end.
    if (auto* l = Level("afrerMainMenu")) l->OpenMainMenu();
}
void MenuLevelParent::OpenLevelDoneMenu() {
    if (auto* l = Level("OpenLevelDoneMenu")) l->OpenLevelDoneMenu();
}
void MenuLevelParent::ChangeCam() {
    if (auto* l = Level("ChangeCam")) l->ChangeCam();
}
void MenuLevelParent::CancelRewardVideo() {
    if (auto* l = Level("CancelRewardVideo")) l->CancelRewardVideo();
}
void MenuLevelParent::Back() {
    if (auto* l = Level("Back")) l->Back();
}
void MenuLevelParent::Resume() {
    if (auto* l = Level("Resume")) l->Resume();
}
void MenuLevelParent::StartLevel() {
    if (auto* l = Level("StartLevel")) l->StartLevel();
}
void MenuLevelParent::CleanScreen() {
    if (auto* l = Level("CleanScreen")) l->CleanScreen();
}
void MenuLevelParent::CleenForPersonView() {
    if (auto* l = Level("CleenForPersonView")) l->CleenForPersonView();
}
void MenuLevelParent::UnCleanScreen() {
    if (auto* l = Level("UnCleanScreen")) l->UnCleanScreen();
}
void MenuLevelParent::PlayAlone() {
    if (auto* l = Level("PlayAlone")) l->PlayAlone();
}

void MenuLevelParent::SetSteeringWheel() {
    if (auto* mc = Scene("SetSteeringWheel")) mc->SetSteeringWheel();
}
void MenuLevelParent::SetSteeringTilt() {
    if (auto* mc = Scene("SetSteeringTilt")) mc->SetSteeringTilt();
}
void MenuLevelParent::SetSteeringAnalog() {
    if (auto* mc = Scene("SetSteeringAnalog")) mc->SetSteeringAnalog();
}
void MenuLevelParent::SetSteeringArow() {
    if (auto* mc = Scene("SetSteeringArow")) mc->SetSteeringArow();
}
void MenuLevelParent::SetSWsensetivity() {
    if (auto* mc = Scene("SetSWsensetivity")) mc->SetSWsensetivity();
}
void MenuLevelParent::SetQualityLow() {
    if (auto* mc = Scene("SetQualityLow")) mc->SetQualityLow();
}
void MenuLevelParent::SetQualityNormal() {
    if (auto* mc = Scene("SetQualityNormal")) mc->SetQualityNormal();
}
void MenuLevelParent::SetQualityHigh() {
    if (auto* mc = Scene("SetQualityHigh")) mc->SetQualityHigh();
}
void MenuLevelParent::MakeScreenShot() {
    if (auto* mc = Scene("MakeScreenShot")) mc->MakeScreenShot();
}
void MenuLevelParent::UpdateFixedCamPos() {
    auto* mc = Scene("UpdateFixedCamPos");
    if (!mc) return;
    // The camera controller sits on the scene controller's object. If it is absent the press does
    // nothing and, unlike a missing scene controller, leaves no log line.
    if (auto* cams = mc->GetComponent<CarCamerasController>()) cams->SetPostionForCamStaticMode();
}

// ---- Pause menu.

void MenuLevelParent::OpenPauseMenu() {
    // The level controller opens the menu first, then the first tab is chosen, whichever tab was
    // open last time. The tab is set even when there is no level controller; with no tabs in the
    // list, null is passed on.
    if (auto* l = Level("OpenPauseMenu")) l->OpenPauseMenu();
    OpenPausePart(pauseMenuParts.empty() ? nullptr : pauseMenuParts[0].get());
}

void MenuLevelParent::OpenPausePart(engine::SceneObject* obj) {
    // All tabs go off before the chosen one goes on, so two tabs never overlap. A null object
    // therefore leaves them all hidden, while the button colours below are still updated.
    PlayerDatas::DisableEnalbeAll(false, pauseMenuParts);
    if (obj) {
        obj->SetActive(true);
        // The sprite starts transparent so the tab does not flash at full opacity before the fade
        // takes its first step.
        if (auto* sprite = obj->GetComponent<ui::Sprite>()) sprite->SetAlpha(0);
        if (auto* fade = obj->GetComponent<ui::TweenAlpha>()) {
            // The fade is set up anew at each opening: from 0 to 1 in half a second. It must be
            // reset before it plays, because after an earlier opening it already stands at its
            // end.
            fade->from = 0;
            fade->to = 1;
            fade->duration = 0.5f;
            fade->ResetToBeginning();
            fade->PlayForward();
        }
    }
    // Position of the tab, used to pick the button to highlight. Null or an object outside the
    // list falls back to 0, so the first button is lit.
    int shown = 0;
    // The size checks come before the indexing, so a shorter tab list is fine.
    if (obj && pauseMenuParts.size() > 1 && obj == pauseMenuParts[1].get()) shown = 1;
    else if (obj && pauseMenuParts.size() > 2 && obj == pauseMenuParts[2].get()) shown = 2;
    // Buttons and tabs are paired by position. If the second tab is opened, shown is 1: button 1
    // gets selectedPauseButton, buttons 0 and 2 get NotSelectedPauseButton. Both lists must keep
    // the same order in the scene.
    for (size_t k = 0; k < pauseMenuButtons.size(); ++k)
        if (auto* button = pauseMenuButtons[k].get())
            button->color = int(k) == shown ? selectedPauseButton : NotSelectedPauseButton;
    // This runs on every change of tab, not only when the menu opens. Setting the panel to 1 also
    // ends the dimmed state that HideUI may have left.
    if (V::isFreeDriveMode) {
        if (auto* quick = V::quickCarSettings.get()) quick->PreSetValues();
        if (panel) panel->SetAlpha(1);
    }
}

void MenuLevelParent::StartLevelReplay() {
    // The level is started before the replay event goes out. The two steps are independent:
    // without a level controller the event is still sent, and a missing scene controller is passed
    // over silently.
    if (auto* l = Level("StartLevelReplay")) l->StartLevel();
    if (auto* mc = V::mainController.get()) mc->SendEventReplay();
}

// ---- Leaving for the main menu.

void MenuLevelParent::OpenMainMenu() {
    // The free-drive car keeps its fuel and odometer however the player leaves.
    if (V::isFreeDriveMode && V::FirstCarMultiPlayer)
        if (auto* datas = V::FirstCarMultiPlayer->GetComponent<CarDatas>()) datas->CarSavePrefs();
    // With enough memory the level controller handles the whole departure. The branches below free
    // memory first, and the early return keeps them from running as well.
    if (!V::LowRAM) {
        if (auto* l = Level("OpenMainMenu")) l->OpenMainMenu();
        return;
    }
    // Low-memory free drive: the world is unloaded and the loading menu put up, then time is set
    // back to normal speed before unused assets are dropped. The assets go after UnloadAll because
    // those still used by the world could not be released.
    if (V::isFreeDriveMode) {
        if (auto* sc = V::sceneControl.get()) sc->UnloadAll();
        if (auto* l = Level("OpenMainMenu")) l->OpenLoadingMenu();
        engine::Time::SetTimeScale(1);
        engine::Log::Info("UnloadUnusedAssets");
        engine::Resources::UnloadUnusedAssets();
        // The main menu is requested three seconds later, with the loading menu up in the
        // meantime. The lambda calls afrerMainMenu, which asks the level controller directly and
        // so does not come back through this method.
        Invoke("afrerMainMenu", 3.f, [this] { afrerMainMenu(); });
    } else if (V::isLevelScene) {
        // A level scene takes a shorter path: the unload of the active scene is requested, then
        // the unused assets, and the main menu is asked for at once, with no loading menu and no
        // wait.
        engine::SceneManager::UnloadSceneAsync(engine::SceneManager::activeSceneBuildIndex());
        engine::Log::Info("UnloadUnusedAssets");
        engine::Resources::UnloadUnusedAssets();
        if (auto* l = Level("OpenMainMenu")) l->OpenMainMenu();
    }
}

// ---- Gearbox difficulty of manual driving.

void MenuLevelParent::SetEasyManualShifting() {
    // The sprite index and the mode number handed to the level controller must stay equal: 0 easy,
    // 1 normal, 2 hard. The sprite changes even when no level controller is there to take the
    // mode.
    EnableObjectInArray(ManualModeSprites, 0);
    if (auto* l = Level("SetEasyManualShifting")) l->SelectedManualShiftingMode(0, true);
}
void MenuLevelParent::SetNormalManualShifting() {
    EnableObjectInArray(ManualModeSprites, 1);
    if (auto* l = Level("SetNormalManualShifting")) l->SelectedManualShiftingMode(1, true);
}
void MenuLevelParent::SetHardManualShifting() {
    EnableObjectInArray(ManualModeSprites, 2);
    if (auto* l = Level("SetHardManualShifting")) l->SelectedManualShiftingMode(2, true);
}

// ---- Arrow steering.

void MenuLevelParent::LeftPressed() { V::LeftRightInput = -1; }
// One shared value holds the direction, so the latest event wins: pressing right while left is
// down turns -1 into 1.
void MenuLevelParent::RightPressed() { V::LeftRightInput = 1; }
// Both arrow buttons share this release handler, which puts the value back to 0 whichever of them
// was let go.
void MenuLevelParent::LeftRighReleased() { V::LeftRightInput = 0; }

// ---- Post-processing, colour filter, battery.

void MenuLevelParent::OnAntiAliasingChanged() {
    // Without a profile the handler stops before storing, so the saved key and the live flag
    // change together or not at all.
    if (!V::postProcessingProfile) return;
    V::postProcessingProfile->antialiasing = IsOn(AntiAliasingToggle);
    Prefs::SetInt("antialiasing", IsOn(AntiAliasingToggle) ? 1 : 0);
    // Must follow the write to the profile, since the check reads the flags there. If antialiasing
    // was the only effect on and has just gone off, this call destroys the component.
    CheckForDisablePostProcessing();
}

void MenuLevelParent::OnMotionBlurChanged() {
    if (!V::postProcessingProfile) return;
    V::postProcessingProfile->motionBlur = IsOn(MotionEffectToggle);
    Prefs::SetInt("motionBlur", IsOn(MotionEffectToggle) ? 1 : 0);
    // When another effect is still on, switching motion blur off leaves the component in place
    // with the same profile.
    CheckForDisablePostProcessing();
}

void MenuLevelParent::OnAmbientOcclusionChanged() {
    if (!V::postProcessingProfile) return;
    V::postProcessingProfile->ambientOcclusion = IsOn(AmbientOcclusionTogggle);
    Prefs::SetInt("ambientOcclusion", IsOn(AmbientOcclusionTogggle) ? 1 : 0);
    CheckForDisablePostProcessing();
}

// Only the key is written. The profile is not touched, so this works without one and needs no
// check of the component.
void MenuLevelParent::OnColorFilterChanged() { Prefs::SetInt("ColorEffect", IsOn(filterEffectTogle) ? 1 : 0); }

void MenuLevelParent::OnBattarySaveModeChanged() {
    const bool save = IsOn(SaveBatteryModeToggle);
    // The frame rate changes at once, to 30 or 60. What is stored is the choice, 1 or 0, not the
    // rate.
    engine::QualitySettings::SetTargetFrameRate(save ? 30 : 60);
    Prefs::SetInt("SaveBatteryMode", save ? 1 : 0);
}

// ---- Button colour themes.

void MenuLevelParent::ChangeColorAllButtons(const engine::Color& c) {
    // Covers buttonColorChange only; the objects in buttonColorChange2 belong to SetBackground. An
    // entry may lack the sprite or the button, and each is handled on its own.
    for (auto& obj : buttonColorChange) {
        if (!obj) continue;
        if (auto* sprite = obj->GetComponent<ui::BasicSprite>()) sprite->color = c;
        // A press would otherwise put the button's old colour back.
        if (auto* button = obj->GetComponent<ui::Button>()) button->RemoveTweenTarget();
    }
}

void MenuLevelParent::SetBackground(bool enable, const engine::Color& c) {
    for (auto& obj : buttonColorChange2) {
        if (!obj) continue;
        // Only the first child is switched, so its place in the scene matters. The count is tested
        // first because an object without children has no child 0 to ask for.
        if (obj->transform().childCount() > 0) obj->transform().GetChild(0)->gameObject().SetActive(enable);
        if (auto* sprite = obj->GetComponent<ui::BasicSprite>()) sprite->color = c;
    }
}

void MenuLevelParent::SetButtonsDark() {
    ChangeColorAllButtons(dark);
    // The dark theme shows the background children and tints their parents white at 0.8 opacity,
    // while the buttons themselves take the dark colour.
    SetBackground(true, engine::Color(1, 1, 1, 0.8f));
    // The toggle is brought into line here because this theme can also be chosen by a button of
    // its own, without passing through OnBrightnessButtonPressed.
    if (brightButtons) brightButtons->Set(true, false);
}

void MenuLevelParent::SetButtonsWhite() {
    ChangeColorAllButtons(bright);
    // Despite the name brightButtons, on stands for the dark theme and off for the white one. Both
    // setters and OnBrightnessButtonPressed depend on this.
    if (brightButtons) brightButtons->Set(false, false);
    SetBackground(false, bright);
}

// Changes the button colour only. Background children and the brightButtons toggle stay as the
// last dark or white theme left them.
void MenuLevelParent::SetButtonsClear() { ChangeColorAllButtons(clear); }

void MenuLevelParent::OnBrightnessButtonPressed() {
    // The toggle's current value picks the theme. With no toggle in the scene it reads as off, and
    // the white theme is applied.
    if (IsOn(brightButtons)) SetButtonsDark();
    else SetButtonsWhite();
}

// ---- Other settings and buttons.

void MenuLevelParent::HideUI() {
    if (!panel) return;
    // Any opacity other than exactly 1 goes to 1, and 1 goes to 0.05. Presses thus alternate 1,
    // 0.05, 1, and a panel caught at 0.5 is first brought to full.
    panel->SetAlpha(panel->alpha() != 1 ? 1.f : 0.05f);
}

void MenuLevelParent::EnableDriftMode() {
    // The choice is kept in V before the checks, so it is recorded even with no car or as a
    // passenger; only the change to the car is skipped then.
    V::driftMode = IsOn(driftMode);
    if (!V::car || V::isPassenger) return;
    if (auto* datas = V::car->GetComponent<CarDatas>()) datas->SetDriftMode(V::driftMode);
}

void MenuLevelParent::OnKphMphChanged() {
    // The kph toggle alone decides and mph is set to its opposite, so the two cannot both end up
    // on. A press on mph has to reach the kph toggle to count.
    V::kph = IsOn(kph);
    if (mph) mph->Set(!V::kph, false);
    Prefs::SetInt("kph", V::kph ? 1 : 0);
    if (speedoLabel) speedoLabel->SetText(V::kph ? "km/h" : "mph");
}

void MenuLevelParent::onVolumeChanged() {
    // Without the slider the current volume and the stored key are left alone, unlike the toggle
    // handlers, where a missing widget counts as off.
    if (!volumeSlider) return;
    V::volume = volumeSlider->value();
    Prefs::SetFloat("volume", V::volume);
}

void MenuLevelParent::onFocusCarPressed() {
    auto* cams = V::carCameras.get();
    if (!cams) return;
    // The target is taken at the moment of the press, and this code does not follow a later change
    // of V::car. Focus switched on without a car gives the same null target as focus switched off.
    if (IsOn(focusToCar) && V::car) cams->target = &V::car->transform();
    else cams->target = nullptr;
}

void MenuLevelParent::ChangeAdConset() { Prefs::SetInt("Consent", IsOn(adConsent) ? 1 : 0); }

void MenuLevelParent::MoveToCentr(float AddXPos, const std::vector<engine::Ref<engine::Transform>>& toMove) {
    for (auto& t : toMove) {
        if (!t) continue;
        // The shift is added to the present position, so calls add up: x of 120 with AddXPos of
        // -30 becomes 90, and 60 after a second call. The opposite value undoes one call; y and z
        // are kept.
        engine::Vec3 p = t->localPosition();
        p.x += AddXPos;
        t->SetLocalPosition(p);
    }
}

// ---- Test toggles of the free-drive world.

void MenuLevelParent::AllRoads() { Flip(roadAll); }
// Independent of treeHigh, which flips treeDetailed: both kinds of tree can be shown together, or
// neither.
void MenuLevelParent::treeLowM() { Flip(treeLow); }
void MenuLevelParent::PowerLine() { Flip(powerLine); }
void MenuLevelParent::treeHigh() { Flip(treeDetailed); }
void MenuLevelParent::terrain() { Flip(ter); }
void MenuLevelParent::OilFactory() { Flip(oilFactory); }
void MenuLevelParent::propss() { Flip(props); }
// The road sides and, below, the plants are lists that follow their first entry, so they switch as
// a group instead of each object flipping on its own.
void MenuLevelParent::HideRoadSIdes() { FlipAllLikeFirst(roadSides); }
void MenuLevelParent::HidePlants() { FlipAllLikeFirst(plants); }
void MenuLevelParent::ENABLEDISABELHALO() { Flip(haloParent); }
void MenuLevelParent::ENABLEDISABLight() { Flip(lightParent); }

void MenuLevelParent::ChangeTreeShader() {
    if (!treeMat) return;
    // Any shader other than treeLowShader counts as the detailed one, so a material that starts
    // with some third shader goes to the low one on the first press.
    const bool low = treeMat->shaderName() == treeLowShader;
    // If no shader is found under the name, the material keeps its present one, and the next press
    // tries the same switch again.
    if (auto shader = engine::Shader::Find(low ? treeHighShader : treeLowShader)) treeMat->SetShader(shader);
}
