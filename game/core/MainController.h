#pragma once
// The per-scene controller of the main menu, of every level scene and of the
// free-drive scene. It sits on the main camera object with the game camera and
// the menu or level controllers. At scene start it sets the scene-kind flags,
// makes the shared effects, adds the car-exit, person-camera and analytics
// components, restores the player's settings and applies the quality level; in
// the main menu it also migrates retired car numbers, builds the shop order and
// schedules the first screen; in the main menu and level scenes it loads the
// level list. It owns the message line and the three quality levels.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "engine/render/Material.h"
#include "engine/render/PostProcessingProfile.h"
#include "game/levels/OneLevelScript.h"

namespace engine {
class ParticleSystem;
class TextMesh;
class Camera;
class RenderTexture;
} // namespace engine
namespace ui {
class Label;
class Panel;
class Toggle;
} // namespace ui

class SetCar;
class CarCameras;
class CarCamerasController;
class MenuControl;
class LevelLoader;
namespace engine {
class ResourceRequest;
class Decal;
}
namespace ui {
class ProgressBar;
}

class MainController : public engine::Behaviour {
public:
    // Car numbers offered by the shop, in shop order.
    static const std::vector<int>& ShopCarOrder();

    // Links to components of the own object, taken at scene start.
    engine::Ref<SetCar> setCar;
    engine::Ref<CarCameras> carCameras;
    engine::Ref<CarCamerasController> carCamerasController;
    engine::Ref<MenuControl> menuControl;

    std::vector<int> CarOrder;
    int AllCarNumber = 0;
    int SellCarToShowId = 0;
    std::vector<OneLevelScript> LevelsDatas;

    engine::Ref<engine::ParticleSystem> skidSmoke;
    engine::Ref<engine::ParticleSystem> sandSmoke;
    std::shared_ptr<engine::PostProcessingProfile> postProcessingProfile;
    std::shared_ptr<engine::AudioClip> horn;
    std::shared_ptr<engine::AudioClip> turboClip;
    std::shared_ptr<engine::Material> CarMaterialMain;
    // The mirror textures every car of the scene draws its mirrors into (made on first use).
    std::shared_ptr<engine::RenderTexture> rMirrorTexture, lMirrorTexture, mMirrorTexture;

    engine::Ref<ui::Label> MessageLabel;
    engine::Ref<ui::Panel> uiRoot;
    engine::Ref<engine::TextMesh> GarageNameLabel;

    bool isFreeDrive = false;
    bool Fog = true;
    std::string nl = "\n";
    bool changedWithButton = true;
    engine::Ref<ui::Toggle> dashBoardHide;

    engine::Vec3 defaultPosCar{0, 0, 0};
    engine::Ref<engine::Transform> mainMenuDesertPos;
    // The menu scenery that is moved onto mainMenuDesertPos in the main menu.
    engine::Ref<engine::Transform> menuSceneryAnchor;
    engine::Ref<engine::SceneObject> GarageScene, mainMenuDesertScene, GaragLight, directionalLight;
    engine::Ref<engine::SceneObject> DownloadInterier, Message;

    void Fields(engine::FieldVisitor& f) override;
    // Creation handler: the scene set-up, in its fixed order.
    void Awake() override;
    // Start handler: runs after every creation handler of the scene.
    void Start() override;

    // The settings restore of the creation handler.
    void SetValues();
    // Opens the first main-menu screen (0.4 s after a main-menu start).
    void EnableCamera();

    // Message line: shows `Message` for `timeToShow` seconds; the newest message
    // replaces the old one and restarts its timer.
    void SetMessage(const std::string& Message, int timeToShow);
    void hideMessage();

    // Quality levels; with `Save` the choice is stored and automatic quality stops.
    void SetQualityLow(bool Save = true);
    void SetQualityNormal(bool Save = true);
    void SetQualityHigh(bool Save = true);
    // Applies level 0, 1 or 2 (anything else counts as low).
    void ApplyQuality(int level, bool Save);
    void SetShaderQuality();
    void SetMaterialsToVeryLow();
    void SetMaterialsToLow();
    void SetMaterialsToHigh();
    // Post-processing, colour grading and battery mode at scene start.
    void AddPostProcessing();

    // Retired car numbers: the car to show and the ownership keys move to their
    // replacements (36 -> 110, 50 -> 118). Returns the car number to show.
    static int MigrateCarNumbers(int firstFreeCar);

    // ---- Operations of the level list, the showroom, the garage, the intro car,
    // the settings handlers and the services.
    void LoadParkingLevelsMenu();
    // The level grid's progress label, and the level analytics events (game/levels).
    void UpdateOverAllProgress();
    std::vector<engine::Ref<LevelLoader>> bestLabels;
    engine::Ref<engine::SceneObject> levelButtonTemplate;
    void SendEventLevelDone(float TimeDone);
    void SendEventLevelDoneInOneDay(int Day, float overAll);
    void SendEventLevelCurrentQuitLevel();
    void SendEventReplay();
    void SetAdsControl();
    // ---- Owned cars and the showroom (MainController_Shop.cpp, MainController_Showroom.cpp).
    // Rebuilds AvailableCars from the "car" keys.
    void LoadBoughtCars();
    // No car is withdrawn from the owned list.
    static bool isCarRemoved(int) { return false; }
    // Position of a car number in CarOrder; 0 when it is not in the shop.
    int getArrayIndexInCarOreder(int carid) const;
    // The six car numbers the showroom never sells (they come only from other players).
    static bool IsTradeOnlyCar(int carNumber);
    int prevIdSellCar = -1;
    int idSellCarModel = 0;
    float price = 0;
    // The shop position whose car the rewarded video was started for; -1 when none.
    int rewardRequestedPosition = -1;
    bool sellBarHooked = false;
    engine::Ref<ui::ProgressBar> carCountProgress;
    engine::Ref<ui::Label> labelCarChar, sellCarCarCount, buyButtonLabel;
    engine::Ref<engine::SceneObject> SellCarRewardShowButton, loadingSellCarSign, spriteSellCarProgressBar;
    engine::Ref<engine::SceneObject> SellCarModel;
    engine::Ref<engine::Decal> sellCarShadow;  // the shop shadow, made on first use
    engine::Ref<engine::Transform> sellCarPos, sellCarPosGarage;
    engine::Ref<engine::SceneObject> GarageCarLight, MainCarSpotLight, SellCarsLight;
    std::shared_ptr<engine::ResourceRequest> rr, rr2;
    void OpenSellCars();
    void OnSellCarBarDragging();
    void SellCarNextCar();
    void SellCarPreviousCar();
    void LaunchSellCar();
    void LoadSellCarModel();
    void CheckBodyLoad();
    void disableEasyDecal();
    // The display bodies whose old interior part stays hidden.
    static bool HidesOldInterior(int carNumber);
    void HideShowWatchANdGEt();
    void SetTable(int i);
    // The table text for the catalogue figures last queried, under the given price text.
    static std::string CarTableText(const std::string& priceText);
    void BuyThisCar();
    // The video button: remembers the shown position and starts a rewarded video.
    void WatchVideoForSellCar();
    void GetThisCarFree();
    void SendEventBoughCar(int carId);
    void FromSellCars();
    void calc();
    void onCarStack();
    void PresetArcader();
    void SetLangueToggles();
    void SetSteering();
    void CreateCarLockAudioSource();
    void CreateDoorCloseAudioSource();

    // ---- The main-menu intro car (MainController_IntroCar.cpp).
    // The owned car numbers in ascending order, and the position of a car in it (0 when absent).
    std::vector<int> AvailableCars;
    int getArrayIndexCar(int carId) const;
    // The menu car reached its stop (or never did, 6 s after the start): the camera
    // frames it and the interface and sound come up to full; once per visit.
    void OnCarStopped();
    // 1 s after the stop: the camera locks onto the car and may be turned by touch.
    void setTargetAfrter();

    // ---- Settings handlers (MainController_Settings.cpp).
    void SetSteeringWheel();
    void SetSteeringTilt();
    void SetSteeringAnalog();
    void SetSteeringArow();
    // Stores mode 0..3 and shows or hides the arrow buttons.
    void SetSteeringMode(int mode);
    void SetSWsensetivity();
    // A language button: its object's name is the language.
    void SetLanguage(engine::SceneObject* parent);
    void MakeScreenShot();
    void StartMakeScreenShot();
    void afterScreenShot();
    // Loads the build index written as the object's name.
    void LoadLevel(engine::SceneObject* g);
    engine::Ref<engine::SceneObject> showCarMirror;
    void ShowCarMirror();

private:
    void SetFreeDriveFlags();
    void SetUpMainMenu();
    void LoadLevelList();
    engine::Camera* OwnCamera() const;
    void ApplyFogToCamera();
    float startedAt_ = 0;
};
