// The small handlers the settings screens and the HUD call: the driving aid, the
// steering mode and sensitivity, the language, the screenshot and a scene loader
// by object name. Each choice is stored at once.
#include <charconv>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/kits/Localization.h"
#include "engine/kits/ScreenCapture.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Toggle.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/SetStaticData.h"
#include "game/core/V.h"
#include "game/driving/Arcader.h"
#include "game/driving/CarController.h"

using engine::Prefs;

UI_REGISTER_METHOD(MainController, SetSteeringWheel);
UI_REGISTER_METHOD(MainController, SetSteeringTilt);
UI_REGISTER_METHOD(MainController, SetSteeringAnalog);
UI_REGISTER_METHOD(MainController, SetSteeringArow);
UI_REGISTER_METHOD(MainController, SetSWsensetivity);
UI_REGISTER_METHOD(MainController, MakeScreenShot);
UI_REGISTER_METHOD(MainController, ShowCarMirror);
// SetLanguage and LoadLevel take the object carried by the UI event, so a lambda unpacks objectArg
// for them. The pointer may be null; both methods test for that themselves.
UI_REGISTER_METHOD_FN(MainController, "SetLanguage",
                      [](MainController& m, const ui::EventDelegate& d) { m.SetLanguage(d.objectArg.get()); });
UI_REGISTER_METHOD_FN(MainController, "LoadLevel",
                      [](MainController& m, const ui::EventDelegate& d) { m.LoadLevel(d.objectArg.get()); });

namespace {

// SetSteeringArow stores this number and SetSteering compares against it, so the two must go on
// sharing it. The other modes stored are 0, 1 and 2.
constexpr int kArrowMode = 3;

void SetCarControllerEnabled(bool on) {
    if (!V::car) return;
    if (auto* controller = V::car->GetComponent<CarController>()) controller->SetEnabled(on);
}

} // namespace

// A missing key reads as 1, so the aid is on until some other value has been stored.
void MainController::PresetArcader() {
    if (!V::car) return;
    if (auto* aid = V::car->GetComponent<Arcader>()) aid->SetEnabled(Prefs::GetInt("Arcader", 1) == 1);
}

// A language other than these two leaves both toggles as they were, but SetLanguageIndex still
// runs. If the menu root or either toggle is missing, the method returns before that call.
void MainController::SetLangueToggles() {
    auto* root = V::menuLelveParent.get();
    if (!root || !root->english || !root->russian) return;
    const std::string& language = engine::Localization::currentLanguage();
    if (language == "English") {
        root->english->Set(true, false);
        root->russian->Set(false, false);
    } else if (language == "Russian") {
        root->english->Set(false, false);
        root->russian->Set(true, false);
    }
    if (V::setStaticData) V::setStaticData->SetLanguageIndex();
}

// The name of the object passed in is the language asked for, so renaming it in the scene changes
// what gets selected. An object named "Russian" ends with the russian toggle on.
void MainController::SetLanguage(engine::SceneObject* parent) {
    if (!parent) return;
    // The lookup refuses (and logs) a language it does not have; nothing changes then.
    if (engine::Localization::SetLanguage(parent->name())) SetLangueToggles();
}

void MainController::SetSteeringMode(int mode) {
    Prefs::SetInt("steering", mode);
    // Must be set before SetSteering, which reads the mode from here and not from the stored
    // value.
    V::steering = mode;
    SetSteering();
}
void MainController::SetSteeringWheel() { SetSteeringMode(0); }
void MainController::SetSteeringTilt() { SetSteeringMode(1); }
void MainController::SetSteeringAnalog() { SetSteeringMode(2); }
void MainController::SetSteeringArow() { SetSteeringMode(kArrowMode); }

// The LeftRight object shows only in mode 3 with the player in the car. Nothing here watches
// OutOfCar, so this has to be called again when that changes.
void MainController::SetSteering() {
    auto* root = V::menuLelveParent.get();
    if (root && root->LeftRight) root->LeftRight->SetActive(V::steering == kArrowMode && !V::OutOfCar);
}

void MainController::SetSWsensetivity() {
    auto* root = V::menuLelveParent.get();
    if (!root || !root->SWsensitivity) return;
    V::SWsensitivity = root->SWsensitivity->value();
    Prefs::SetFloat("SWsensitivity", V::SWsensitivity);
}

// Runs as a chain of timed steps: hide the interface and stop the car controller, capture 0.1 s
// later in StartMakeScreenShot, restore after another 0.1 s in afterScreenShot. The first wait
// gives the interface time to leave the picture.
void MainController::MakeScreenShot() {
    auto* root = V::menuLelveParent.get();
    if (!root) return;
    root->gameObject().SetActive(false);
    // The capture component stays active while the interface is hidden.
    if (root->screenshotManager) root->screenshotManager->transform().SetParent(nullptr);
    SetCarControllerEnabled(false);
    if (root->screenShotSound) root->screenShotSound->Play();
    Invoke("StartMakeScreenShot", 0.1f, [this] { StartMakeScreenShot(); });
}

void MainController::StartMakeScreenShot() {
    if (auto* root = V::menuLelveParent.get(); root && root->screenshotManager) root->screenshotManager->Capture();
    Invoke("afterScreenShot", 0.1f, [this] { afterScreenShot(); });
}

void MainController::afterScreenShot() {
    auto* root = V::menuLelveParent.get();
    if (!root) return;
    root->gameObject().SetActive(true);
    SetCarControllerEnabled(true);
    // Back under the menu root, undoing the detach in MakeScreenShot.
    if (root->screenshotManager) root->screenshotManager->transform().SetParent(&root->transform());
}

void MainController::LoadLevel(engine::SceneObject* g) {
    if (!g) return;
    const std::string& name = g->name();
    int index = 0;
    // The whole name must be a number. "12" loads scene 12; "12a" stops parsing at the letter, so
    // end falls short and it is refused. An empty name or one too large for int sets error.
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (error != std::errc{} || end != name.data() + name.size()) {
        engine::Log::Warning("scene load refused: \"", name, "\" is not a build index");
        return;
    }
    engine::Engine::Current().scenes().LoadScene(index);
}

// Destroys the object held in showCarMirror and shows nothing; with none held it does nothing.
void MainController::ShowCarMirror() {
    if (showCarMirror) engine::Destroy(showCarMirror.get());
}
