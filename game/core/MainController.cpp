/*
 * Prepares the shared state in V whenever a scene starts. Awake clears the scene-kind flags,
 * creates effects and helper components, and calls SetValues, which restores stored settings and
 * registers this object as V::mainController. The main-menu set-up and the level list come after
 * that, because they use the registration and the restored values. In the menu a delayed
 * EnableCamera call then replaces the loading screen with the first real one. The order matters
 * throughout: many steps read globals written by earlier ones.
 */
#include "game/core/MainController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Toggle.h"
#include "engine/anim/ParticleSystem.h"
#include "game/cars/SetCar.h"
#include "game/core/CarCameras.h"
#include "game/core/CarCamerasController.h"
#include "game/core/DeviceFacts.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/AllLevelOrder.h"
#include "game/online/OnlineConnection.h"
#include "game/person/CarOutInControl.h"
#include "game/person/PersonCameraControll.h"
#include "game/services/AnaliticsWhere.h"
#include "game/services/RemoteTuningVariables.h"
#include "game/services/RewardDayControll.h"
#include "game/world/LevelSceneControl.h"
#include "game/world/SceneControl.h"

ENGINE_REGISTER_COMPONENT(MainController);

using engine::Log;
using engine::Prefs;

namespace {

constexpr int kMainMenuIndex = 1;

// Gives -1 for an object outside a scene, which matches neither the main menu nor a valid build
// index.
int LoadedBuildIndex(const engine::Component& c) {
    auto* scene = c.gameObject().scene();
    return scene ? scene->buildIndex() : -1;
}

} // namespace

// Maps a position in the shop to a car number, so position 0 is car 59. The retired numbers 36 and
// 50 are absent, while their replacements 110 and 118 are present. The list is built at the first
// call and shared afterwards.
const std::vector<int>& MainController::ShopCarOrder() {
    static const std::vector<int> order{
        59, 13, 53, 99, 100, 102, 37, 21,  48,  77,  74, 2,   23,  51,  55,  39,  47,  66,  1,   128,
        129, 106, 76, 0,  43,  108, 82, 81,  49,  112, 29, 20,  88,  54,  60,  85,  45,  6,   57,  30,
        56, 11,  89, 12, 9,   31,  120, 4,  8,   62,  17, 113, 86,  5,   127, 117, 15,  35,  3,   28,
        110, 87, 103, 19, 24, 116, 121, 123, 58, 22,  109, 70, 101, 7,   118, 65,  104, 114, 105, 126,
        61, 107, 111, 18, 40, 14,  115, 10, 125, 42,  124, 41, 44,  27,  32};
    return order;
}

void MainController::Fields(engine::FieldVisitor& f) {
    f("carCameras", carCameras);
    f("carCamerasController", carCamerasController);
    f("menuControl", menuControl);
    f("CarOrder", CarOrder);
    f("AllCarNumber", AllCarNumber);
    f("SellCarToShowId", SellCarToShowId);
    f("carCountProgress", carCountProgress);
    f("labelCarChar", labelCarChar);
    f("sellCarCarCount", sellCarCarCount);
    f("buyButtonLabel", buyButtonLabel);
    f("SellCarRewardShowButton", SellCarRewardShowButton);
    f("loadingSellCarSign", loadingSellCarSign);
    f("spriteSellCarProgressBar", spriteSellCarProgressBar);
    f("sellCarPos", sellCarPos);
    f("sellCarPosGarage", sellCarPosGarage);
    f("GarageCarLight", GarageCarLight);
    f("MainCarSpotLight", MainCarSpotLight);
    f("LevelsDatas", LevelsDatas);
    f("skidSmoke", skidSmoke);
    f("sandSmoke", sandSmoke);
    f("postProcessingProfile", postProcessingProfile);
    f("horn", horn);
    f("turboClip", turboClip);
    f("CarMaterialMain", CarMaterialMain);
    f("MessageLabel", MessageLabel);
    f("uiRoot", uiRoot);
    f("GarageNameLabel", GarageNameLabel);
    f("isFreeDrive", isFreeDrive);
    f("Fog", Fog);
    f("nl", nl);
    f("changedWithButton", changedWithButton);
    f("dashBoardHide", dashBoardHide);
    f("defaultPosCar", defaultPosCar);
    f("mainMenuDesertPos", mainMenuDesertPos);
    f("menuSceneryAnchor", menuSceneryAnchor);
    f("GarageScene", GarageScene);
    f("mainMenuDesertScene", mainMenuDesertScene);
    f("GaragLight", GaragLight);
    f("directionalLight", directionalLight);
    f("DownloadInterier", DownloadInterier);
    f("Message", Message);
}

engine::Camera* MainController::OwnCamera() const { return GetComponent<engine::Camera>(); }

// Places the fog in the last 50 units before the far clip: a clip of 300 gives fog from 250 to
// 300. FPSDisplay2 keeps the same relation when it moves the clip, so the two must be changed
// together.
void MainController::ApplyFogToCamera() {
    auto* cam = OwnCamera();
    if (!cam || !Fog) return;
    engine::RenderSettings::SetFogEndDistance(cam->farClipPlane);
    engine::RenderSettings::SetFogStartDistance(cam->farClipPlane - 50);
}

// Free drive is not taken from the level list, so an entry is made for it here and V::CurrentLevel
// points at a level there too. Each call makes a new entry. Outside free drive the current level
// is left alone and only the multiplayer flag is cleared.
void MainController::SetFreeDriveFlags() {
    V::isFreeDriveMode = false;
    if (LoadedBuildIndex(*this) == V::FreeDriveIndex) {
        V::isFreeDriveMode = true;
        auto entry = std::make_shared<OneLevelScript>();
        entry->SceneForLoad = V::FreeDriveIndex;
        entry->id = 43;
        V::CurrentLevel = entry;
    } else {
        V::isMultiFree = false;
    }
}

void MainController::Awake() {
    // Kept so that EnableCamera can log how long the menu took to open.
    startedAt_ = engine::Time::time();
    const int buildIndex = LoadedBuildIndex(*this);
    Log::Debug("scene start ", buildIndex, ": scene-kind flags cleared");
    V::isMainMenu = V::isLevelScene = V::isFreeDriveMode = false;

    // Shared effects made from the templates of the static-data holder and the menu.
    if (V::sandsmoke) {
        // The template in V stays as it is, and this scene works with its own copy.
        if (auto* smoke = engine::Instantiate(*V::sandsmoke)) sandSmoke = smoke->GetComponent<engine::ParticleSystem>();
    }
    if (V::spark) V::spark = engine::Instantiate(*V::spark);
    if (V::skidSmoke) {
        if (auto* smoke = engine::Instantiate(*V::skidSmoke)) skidSmoke = smoke->GetComponent<engine::ParticleSystem>();
    }

    Log::Debug("scene start: car-exit, person-camera and analytics components");
    gameObject().AddComponent<CarOutInControl>();
    gameObject().AddComponent<PersonCameraControll>();
    gameObject().GetOrAddComponent<AnaliticsWhere>();

    SetFreeDriveFlags();
    // The time scale is global, so a pause in the previous scene must not leave this one frozen.
    engine::Time::SetTimeScale(1);
    // Has to precede the menu set-up, which reaches its level list through V::mainController, and
    // also the far-clip and quality state that later components read.
    SetValues();

    // Outside free drive a connection left over from online play is dropped.
    SetFreeDriveFlags();
    if (!V::isFreeDriveMode) {
        auto& online = engine::Engine::Current().system<OnlineConnection>();
        if (online.IsConnected()) online.Disconnect();
    }

    if (buildIndex == kMainMenuIndex) {
        SetUpMainMenu();
    } else {
        V::isMainMenu = false;
    }

    // A level scene is defined by exclusion: whatever is neither free drive nor the main menu.
    V::isLevelScene = buildIndex != V::FreeDriveIndex && buildIndex != kMainMenuIndex;

    // The level list, and the online cars and persons of a previous free drive.
    if (V::isMainMenu || V::isLevelScene) {
        // The list is loaded before the parking menu that follows it.
        LoadLevelList();
        LoadParkingLevelsMenu();
        for (auto& car : V::carsOnlineNow)
            if (car) engine::Destroy(car.get());
        for (auto& person : V::PlayerPersonOnlineNow)
            if (person) engine::Destroy(person.get());
    }

    // Map icons left over from the previous scene.
    for (auto& icon : V::allIconOnMap)
        if (icon) engine::Destroy(&icon->gameObject());
    Log::Debug("scene start ", buildIndex, ": set up");
}

// Resets what a previous game may have left in the globals, shows the loading screen and prepares
// the shop and the displayed car. Awake calls it after SetValues.
void MainController::SetUpMainMenu() {
    Log::Debug("scene start: main menu");
    CarOrder = ShopCarOrder();
    // Holds the last valid position, not the count: 95 entries give 94.
    AllCarNumber = int(CarOrder.size()) - 1;
    gameObject().GetOrAddComponent<RemoteTuningVariables>();
    V::TurnOn = false;
    V::isMainMenu = true;
    V::isLevelScene = false;
    V::MoveByTouch = true;
    V::KeepRow = false;
    V::roomPassword = -1;
    V::CurrentCamIndex = 1;
    V::CreateForFriendOnly = false;
    V::rewardDayControll = GetComponent<RewardDayControll>();
    // The loading screen first; the first screen follows by "EnableCamera".
    if (menuControl) {
        // The standard main screen is selected before screen 12 opens; EnableCamera moves on from
        // there 0.4 s later.
        menuControl->UseStandardMainScreen();
        menuControl->OpenMenu(12);
    }
    V::isOstravel = false;
    // The scene's own list, numbered by position (the resource's list replaces it below).
    if (V::mainController) {
        auto& list = V::mainController->LevelsDatas;
        for (size_t i = 0; i < list.size(); ++i) list[i].id = int(i);
    }
    // Retired car numbers move to their replacements before the owned cars are listed.
    const int carToShow = MigrateCarNumbers(V::firstFreeCar);
    Log::Debug("scene start: car to show ", carToShow);
    LoadBoughtCars();
    if (auto* presenter = GetComponent<SetCar>()) presenter->SetFirstStartCar(carToShow);
    Invoke("calc", 1.f, [this] { calc(); });
    FromSellCars();
    // A stored position beyond the shop list is pulled back into it: 200 becomes 94, and a
    // negative one becomes 0.
    SellCarToShowId = std::clamp(Prefs::GetInt("lastBoughtId", 0), 0, AllCarNumber);
    // With FixedCameraAndLookAt set, JoyStickControl leaves the chase camera's height and yaw
    // alone.
    V::camFollowCar = V::smoothFollow = V::FixedCameraAndLookAt = true;
    // Read after the first car has been set up above; with no car the camera gets no target.
    if (carCameras) carCameras->target = V::car ? &V::car->transform() : nullptr;
    V::isMultiFree = false;
    Invoke("onCarStack", 6.f, [this] { onCarStack(); });
    Invoke("EnableCamera", 0.4f, [this] { EnableCamera(); });
    if (menuSceneryAnchor && mainMenuDesertPos) {
        menuSceneryAnchor->SetPosition(mainMenuDesertPos->position());
        menuSceneryAnchor->SetEulerAngles(mainMenuDesertPos->eulerAngles());
    }
    // (Forcing the loudspeaker is an iOS plug-in; this build has no such device.)
}

// Carries a player's progress from two retired cars to their replacements: 50 becomes 118 and 36
// becomes 110, both for the last used car and for ownership. With "car50" at 1, "car118" is set to
// 1 and "car50" to 0. Clearing the old key makes repeated runs harmless, since the next one finds
// nothing to move. The returned number is the car to show, or firstFreeCar when none was stored.
int MainController::MigrateCarNumbers(int firstFreeCar) {
    int car = Prefs::GetInt("LastCarId", firstFreeCar);
    if (car == 50 || car == 36) {
        car = car == 50 ? 118 : 110;
        Prefs::SetInt("LastCarId", car);
    }
    if (Prefs::GetInt("car36", 0) == 1) {
        Prefs::SetInt("car36", 0);
        Prefs::SetInt("car110", 1);
    }
    if (Prefs::GetInt("car50", 0) == 1) {
        // The police extra is copied inside the ownership branch, because once "car50" is cleared
        // this branch is not entered again.
        if (Prefs::GetInt("CarPoliceBought50", 0) == 1) Prefs::SetInt("CarPoliceBought118", 1);
        Prefs::SetInt("car50", 0);
        Prefs::SetInt("car118", 1);
    }
    return car;
}

void MainController::LoadLevelList() {
    // Every load is read from the stored resource and renumbered on a copy, so the
    // scene indices are raised by exactly one however often a scene starts.
    LevelsDatas.clear();
    auto* resource = engine::Resources::Load("AllLevelOrder");
    auto* order = resource ? resource->GetComponent<AllLevelOrder>() : nullptr;
    // A missing resource and a resource without the component end the same way. The list was
    // cleared first, so no entries of an earlier load remain.
    if (!order) {
        Log::Error("MainController: the level list \"AllLevelOrder\" is missing; the level grid stays empty");
        return;
    }
    LevelsDatas = order->LevelsDatas;
    // A stored scene index of 4 becomes 5. Only the copy is changed; raising the stored entries
    // would add one more at each load.
    for (auto& entry : LevelsDatas) entry.SceneForLoad += 1;
    Log::Debug("scene start: level list of ", LevelsDatas.size(), " entries loaded");
}

// The settings restore, in a fixed order: later steps read what earlier ones restored.
void MainController::SetValues() {
    auto& random = engine::Engine::Current().random();
    const bool mainMenu = LoadedBuildIndex(*this) == kMainMenuIndex;
    // The downloaded-interior flags are cleared once.
    if (Prefs::GetInt("ResetInteriorsData", 0) == 0) {
        for (int n = 0; n <= 100; ++n) Prefs::SetInt("CarInterierShow" + std::to_string(n), 0);
        Prefs::SetInt("ResetInteriorsData", 1);
    }
    // Low-memory devices: online play hidden, fewer environments offered.
    V::LowRAM = devicefacts::SystemMemoryMB() < devicefacts::kLowMemoryMB;
    if (V::LowRAM) {
        // Must run before "PlayerID" is created below, since its absence marks the first start.
        // Online play is then hidden by default, while a later choice to show it, stored as 0, is
        // respected.
        if (Prefs::GetInt("hideMultiplayer", 0) == 1 || !Prefs::HasKey("PlayerID")) Prefs::SetInt("hideMultiplayer", 1);
        if (V::menuLelveParent && V::menuLelveParent->city) {
            // The mountain entry is considered only when the menu has a city entry.
            V::menuLelveParent->city->SetActive(false);
            if (V::menuLelveParent->Mountain) V::menuLelveParent->Mountain->SetActive(false);
        }
    }
    // Stored once, at the first start.
    if (!Prefs::HasKey("PlayerID")) Prefs::SetInt("PlayerID", random.Range(1001, 99999998));
    V::PlayerID = Prefs::GetInt("PlayerID", 0);
    // Car damage is on again at every scene start.
    Prefs::SetInt("CarDamage", 1);
    // Per-scene state.
    V::unloadResourceCounter = 0;
    V::isPassenger = false;
    V::isReadyCar1 = false;
    V::RacingGameMode = false;
    V::RaceStarted = false;
    V::start = false;
    V::carFinished = false;
    V::car2Finished = false;
    V::throttleInput = 0;
    V::LevelStarted = false;
    V::CamStaticMode = false;
    V::isReadyMultRaceCar2 = false;
    V::driftMode = false;
    V::levelSceneControl = GetComponent<LevelSceneControl>();
    // A scene without its own horn keeps the one already in V.
    if (horn) V::horn = horn;
    if (mainMenu) {
        V::isMainMenu = true;
        V::PlaceToSpawn = 0;
        if (skidSmoke) V::skidSmoke = &skidSmoke->gameObject();
        if (postProcessingProfile) V::postProcessingProfile = postProcessingProfile;
    } else {
        V::isMainMenu = false;
    }
    // Registration and the links to the components of the own object.
    V::mainController = this;
    if (CarMaterialMain) V::MainCarMat = CarMaterialMain;
    // These links are looked up on the own object and replace whatever the scene data had
    // assigned, even with null.
    carCameras = GetComponent<CarCameras>();
    carCamerasController = GetComponent<CarCamerasController>();
    menuControl = GetComponent<MenuControl>();
    SetAdsControl();
    hideMessage();
    V::money = Prefs::GetFloat("money", 25000);
    // A stored NaN or infinity would survive further sums and make price comparisons meaningless,
    // so it is replaced before anything uses it.
    if (!std::isfinite(V::money)) {
        Log::Warning("money: the stored value is not a number; starting from the first-start amount");
        V::money = 25000;
    }
    // The name, drawn at the first start, without characters online play refuses.
    if (!Prefs::HasKey("PlayerName")) Prefs::SetString("PlayerName", "Player#" + std::to_string(random.Range(0, 99)));
    // The check is applied to the stored name at each scene start, so names saved earlier pass
    // through it too. The stored text itself is not rewritten here.
    V::PlayerName = PlayerDatas::CheckNameValid(Prefs::GetString("PlayerName", ""));
    // The stored volume counts on iOS; other platforms run at full volume.
    V::volume = devicefacts::IsIOS() ? Prefs::GetFloat("volume", 1) : 1;
    if (GarageNameLabel) GarageNameLabel->text = V::PlayerName;
    PlayerDatas::SetValues();
    // Without the key the current value stays.
    V::AlphaOnRealesed = Prefs::GetFloat("ButtonTransparency", V::AlphaOnRealesed);
    // The world manager (free drive only).
    V::sceneControl = GetComponent<SceneControl>();
    // The far clip and the fog that follows it.
    if (!mainMenu) {
        // The distance has to be set before ApplyFogToCamera reads it. The main menu's camera
        // keeps its own far clip.
        if (auto* cam = OwnCamera()) cam->farClipPlane = V::distance_to_show;
    }
    ApplyFogToCamera();
    V::SWsensitivity = Prefs::GetFloat("SWsensitivity", 0.5f);
    V::homeOpen = Prefs::GetInt("homeOpen", 0) == 1;
    // The quality level, not stored: the player's choice stays as it was.
    ApplyQuality(V::quality, false);
    AddPostProcessing();
    if (mainMenu) {
        // ApplyFogToCamera only sets distances; this switches the fog on in the menu, whatever the
        // Fog field says.
        engine::RenderSettings::SetFog(true);
        V::OutOfCar = false;
    }
    // The steering toggles show the stored mode.
    if (auto* root = V::menuLelveParent.get(); root && V::steering >= 0 && V::steering <= 3) {
        // The position in this array is the steering mode: 0 wheel, 1 tilt, 2 analog, 3 arrows.
        // Reordering it would light the wrong toggle. A stored mode outside 0 to 3 leaves the
        // toggles untouched.
        const engine::Ref<engine::SceneObject>* buttons[] = {&root->SetWheelButton, &root->SetTiltButton,
                                                             &root->SetAnalogButton, &root->SetArowButton};
        for (int i = 0; i < 4; ++i) {
            if (!*buttons[i]) continue;
            // Each toggle is written, not just the chosen one, so the one shown before is switched
            // off.
            if (auto* toggle = (*buttons[i])->GetComponent<ui::Toggle>()) toggle->Set(i == V::steering, false);
        }
    }
    SetSteering();
}

void MainController::Start() {
    PresetArcader();
    if (dashBoardHide) engine::Destroy(&dashBoardHide->gameObject());
    SetLangueToggles();
    CreateCarLockAudioSource();
    CreateDoorCloseAudioSource();
}

// Opens the first screen after the loading screen, normally 0. While "WriteReviewShown" is 0,
// enough play time on a device with more than 2000 MB leads to screen 22 instead; on iOS a flag is
// stored and screen 0 stays.
void MainController::EnableCamera() {
    int screen = 0;
    if (Prefs::GetInt("WriteReviewShown", 0) == 0) {
        // Play time since the previous main-menu visit.
        const float played = Prefs::GetFloat("AllTimeGamePlay", 0);
        // The counter is cleared whether or not the limit was reached, so short sessions do not
        // add up: two visits with 30 each never pass 50.
        Prefs::SetFloat("AllTimeGamePlay", 0);
        if (played > 50 && devicefacts::SystemMemoryMB() > 2000) {
            if (devicefacts::IsIOS()) Prefs::SetInt("RewardedShowed", 1);
            else screen = 22;
        }
    }
    Log::Info("t=", engine::Time::realtimeSinceStartup(), " main menu: first screen ", screen, " opens, ",
              engine::Time::time() - startedAt_, " s after the menu started");
    if (menuControl) menuControl->OpenMenu(screen);
    if (uiRoot) uiRoot->SetAlpha(0);
}
