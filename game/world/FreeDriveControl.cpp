/*
 * Brings the free-drive scene from loading to driving and handles a few of its buttons. Start
 * resets the shared state in V, loads the environment and then either shows the connecting menu or
 * prepares the car and starts the wait for the scene. The object's camera is off from then until
 * EnableCam, which enters driving through StartFreeDrive and switches it back on. After that the
 * frame update only advances the day and night fade.
 */
#include "game/world/FreeDriveControl.h"

#include "engine/audio/AudioSource.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Skybox.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/QuickCarSettings.h"
#include "game/core/CarCameras.h"
#include "game/core/CarCamerasController.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/levels/SceneMenu.h"
#include "game/world/SceneControl.h"

// Registers before the scene controller refreshes the money labels at scene start.
ENGINE_REGISTER_COMPONENT_ORDER(FreeDriveControl, -50);

void FreeDriveControl::Fields(engine::FieldVisitor& f) {
    f("moneyLabels", moneyLabels);
    f("coinCollect", coinCollect);
    f("skybox", skybox);
    f("PauseMenu", PauseMenu);
    f("openWolrdGamePause", openWolrdGamePause);
    f("EnterNickName", EnterNickName);
    f("InputLabel", InputLabel);
    f("current_tar_index", current_tar_index);
    f("current_tar_indexMountain", current_tar_indexMountain);
    f("DirectionMainLoop", DirectionMainLoop);
    f("DirectionMountain", DirectionMountain);
    f("mainPoint", mainPoint);
    f("StraightRoadTrigger", StraightRoadTrigger);
    f("allTriggersToRoadCheck", allTriggersToRoadCheck);
    f("islandToRoadSpawn", islandToRoadSpawn);
    f("toRoadButton", toRoadButton);
    f("secondFarViewCam", secondFarViewCam);
    f("directionLigt", directionLigt);
    f("isDay", isDay);
    f("TunnelSoundTrigger", TunnelSoundTrigger);
    f("TunnelSoundTrigger2", TunnelSoundTrigger2);
    f("debugKeys", debugKeys);
}

// Other code reaches this controller through V, so the pointer is published here, ahead of the
// work in Start. The flags and the pistol list live in V and would otherwise carry over from an
// earlier visit to the scene.
void FreeDriveControl::Awake() {
    V::freeDriveControl = this;
    V::CarAlreadySold = false;
    V::allGasPistols.clear();
    V::solverCheckStarted = false;
    // The zone probe's layer meets no other layer.
    for (int layer = 0; layer < 32; ++layer) engine::Physics::IgnoreLayerCollision(kZoneProbeLayer, layer, true);
}

void FreeDriveControl::Start() {
    levelScript = GetComponent<LevelScript>();
    mainController = GetComponent<MainController>();
    carCameras = GetComponent<CarCameras>();
    carCamerasController = GetComponent<CarCamerasController>();
    // Set before the calls below: StartUpdateCurrentRow picks its starting lane index by it, 830
    // in the main city and 1000 in the mountains.
    V::CurrentEnvironment = V::PlaceToSpawn;
    LoadCurrentEnvironment();
    // The argument is a change, not a balance: purchases pass a negative price, and zero leaves
    // the money as it is.
    PlayerDatas::UpdateMoney(0);
    V::camFollowCar = true;
    V::MoveByTouch = false;
    V::isEnabledJoy = true;
    V::isIntoBuilding = false;
    V::ManualShiftingMode = 2;
    // Overrides whatever value the scene stored. With startChangingDayTime false no fade runs
    // until MakeDay or MakeNight asks for one.
    isDay = true;
    startChangingDayTime = false;
    // Puts the tunnel objects and the shadow distance into their open-air state, whatever the
    // scene was saved with.
    outTunnel();
    if (openWolrdGamePause) openWolrdGamePause->SetActive(false);
    if (PauseMenu) PauseMenu->SetActive(false);
    V::useVoiceNetwork = !V::LowRAM;
    // Free drive's own pause window takes the pause menu's slot.
    if (PauseMenu && V::menuLelveParent && V::menuLelveParent->menus.size() > size_t(SceneMenu::Pause))
        V::menuLelveParent->menus[size_t(SceneMenu::Pause)] = PauseMenu;
    // onNameEntered reads inputName, which is not among the scene fields, so it is filled from
    // InputLabel here.
    inputName = InputLabel;
    if (openWolrdGamePause) engine::Destroy(openWolrdGamePause.get());
    // In multiplayer no car is prepared at this point, which is why the camera call further down
    // tests V::car.
    if (V::isMultiFree) {
        ShowMenu(int(SceneMenu::Connecting));
    } else {
        PrepareCar(V::PlaceToSpawn);
        ShowMenu(int(SceneMenu::Loading));
        StartRoutine(CheckSceneLoad());
    }
    if (auto* cam = GetComponent<engine::Camera>()) cam->SetEnabled(false);
    CancelInvite();
    if (V::car && carCamerasController) carCamerasController->SetCamera(1, &V::car->transform(), true);
    StartUpdateCurrentRow();
}

void FreeDriveControl::Update() { DayNightCheck(); }

// The in-scene menus are switched by the level controller on this object; a scene
// without one keeps only the menu index.
void FreeDriveControl::ShowMenu(int menu) {
    // The index is still recorded, so code that reads V::MenuIndex sees the change even though no
    // window opens.
    if (!levelScript) {
        V::MenuIndex = menu;
        return;
    }
    // These two menus have openers of their own; any other index goes through the general switch.
    if (menu == int(SceneMenu::Loading)) levelScript->OpenLoadingMenu();
    else if (menu == int(SceneMenu::Connecting)) levelScript->ShowConnectingMenu();
    else levelScript->SetActiveFalseEachMenu(menu);
}

void FreeDriveControl::EnableCam() {
    StartFreeDrive();
    if (auto* cam = GetComponent<engine::Camera>()) cam->SetEnabled(true);
    if (levelScript) levelScript->Resume();
    engine::Time::SetTimeScale(1);
    if (V::sceneControl) V::sceneControl->LoadFun();
}

void FreeDriveControl::StartFreeDrive() {
    ShowMenu(int(SceneMenu::Driving));
    if (levelScript) levelScript->UnCleanScreen();
    if (mainController) mainController->PresetArcader();
    if (levelScript) levelScript->Resume();
    engine::Time::SetTimeScale(1);
    // The menu and the time scale are set by now, so without a car only the gearbox step is left
    // out.
    if (!V::car) return;
    auto* cd = V::car->GetComponent<CarDatas>();
    if (!cd || !cd->drivetrain || cd->drivetrain->automatic) return;
    // The quick-settings panel switches the gearbox back to automatic; without a panel
    // in the scene the gearbox is switched directly, so the car can drive.
    if (V::quickCarSettings) V::quickCarSettings->AutoManSet();
    else cd->drivetrain->automatic = true;
}

// A held state rather than a single event: the flag stays true from the press until HornReleased.
void FreeDriveControl::HornPressed() { V::HornPressed = true; }
void FreeDriveControl::HornReleased() { V::HornPressed = false; }

void FreeDriveControl::onNameEntered() {
    if (!inputName) return;
    std::string name = inputName->text();
    const auto first = name.find_first_not_of(" \t\r\n");
    const auto last = name.find_last_not_of(" \t\r\n");
    // Trims both ends: for two spaces, "Bob" and a newline, first is 2 and last is 4, so three
    // characters are kept. Text of blanks alone finds no first character and becomes empty.
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    // An empty name or the untouched prompt is refused, and the window stays open for another try.
    if (name.empty() || name == "nickname...") return;
    // Stored for later sessions, while V::PlayerName serves the running one; the two must stay
    // equal.
    engine::Prefs::SetString("PlayerName", name);
    V::PlayerName = name;
    if (EnterNickName) EnterNickName->SetActive(false);
}

void FreeDriveControl::OnLowMemory() {
    engine::Log::Warning("low memory: leaving free drive");
    // The UI root's way out stores the car's fuel and odometer first.
    if (V::menuLelveParent) V::menuLelveParent->OpenMainMenu();
    else StartRoutine(ReturnToMainMenu(""));
}

// Clears the multiplayer race flag only. Despite the similar name it stops no timer, unlike
// CancelInvoke.
void FreeDriveControl::CancelInvite() { V::isRaceMultiStarted = false; }
