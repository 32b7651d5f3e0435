#pragma once
// The controller of the free-drive scene: starts free drive in the environment
// chosen in the main menu (first world part, the player's car on a spawn point,
// the wait for the part, the optional start at the home, the hand-over to
// driving), keeps the player's place on the two lane loops every 0.05 s, rescues
// the car back onto the road with the zone probe, works the tow truck's ramp, the
// horn button, the nickname, the day and night switch and the tunnels.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec.h"

namespace engine {
class AudioSource;
class Camera;
class Light;
class Skybox;
} // namespace engine
namespace ui {
class Label;
}
class CarLifter;
class LevelScript;
class MainController;
class CarCameras;
class CarCamerasController;

class FreeDriveControl : public engine::Behaviour {
public:
    // `WorldEnvironment` values of V::PlaceToSpawn and V::CurrentEnvironment.
    static constexpr int kMainCity = 0, kRoad1 = 1, kDesert = 2, kMountain = 3, kRaceTrack = 4;
    // The zone probe's boxes sit on this layer, which collides with nothing: no trigger
    // handler meets them, and the probe finds them by an overlap query of its own.
    static constexpr int kZoneProbeLayer = 21;
    // Real seconds the start waits for its first world part before it gives up.
    static constexpr float kFirstPartWaitLimit = 30.f;

    engine::Ref<LevelScript> levelScript;
    engine::Ref<MainController> mainController;
    engine::Ref<CarCameras> carCameras;
    engine::Ref<CarCamerasController> carCamerasController;
    engine::Ref<engine::Skybox> skybox;
    engine::Ref<engine::SceneObject> PauseMenu, openWolrdGamePause, EnterNickName;
    engine::Ref<ui::Label> InputLabel, inputName;
    std::vector<engine::Ref<ui::Label>> moneyLabels;
    engine::Ref<engine::AudioSource> coinCollect;  // the coin sound of money earned on foot
    std::vector<engine::Vec3> targetsMainLoop, targetsMountainBig;
    int current_tar_index = 200;
    int current_tar_indexMountain = 0;
    int DirectionMainLoop = 1, DirectionMountain = 1;
    float smallest = 0, smallest2 = 0;
    engine::Ref<engine::Transform> mainPoint;
    engine::Ref<engine::SceneObject> StraightRoadTrigger;
    engine::Ref<engine::SceneObject> allTriggersToRoadCheck;
    engine::Ref<engine::Transform> islandToRoadSpawn;
    engine::Ref<engine::SceneObject> toRoadButton;
    engine::Ref<engine::Camera> secondFarViewCam;
    // Day and night of the controller's own sun and sky.
    engine::Ref<engine::Light> directionLigt;
    bool isDay = true;
    bool startChangingDayTime = false;
    engine::Ref<engine::SceneObject> TunnelSoundTrigger, TunnelSoundTrigger2;
    // Developer keys (T: touch or named-axes input), off in the shipped scene.
    bool debugKeys = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // ---- start
    void LoadCurrentEnvironment();
    void PrepareCar(int spawnEnvironment);
    engine::Routine CheckSceneLoad();
    void setToHome();
    void EnableCam();
    void StartFreeDrive();
    void calc();
    void ResetRigidBody();
    void LoadInterier2(engine::SceneObject* car, int version);
    void ShowInteriorIfLoaded(int version);
    // A world part the start or a wait step waited for never came: back to the main menu.
    void OnPartNeverLoaded(int buildIndex);

    // ---- lane tracking
    void StartUpdateCurrentRow();
    void UpdateCurrentRow();
    float FindClose();
    float FindCloseMountain();
    void TargetToInnerLoop();
    void TargetToOuterLoop();

    // ---- rescue and zone probe
    void ToRoad();
    void ToRoadAfter();
    void EnableToRoadButton();
    void StartCheckByTrigger();
    void enableAllTriggers();
    void CheckTriggerResult();

    // ---- buttons and the rest
    void UnloadFromTowCar();
    void HornPressed();
    void HornReleased();
    void onNameEntered();
    void OnLowMemory();
    void CancelInvite();

    // ---- action button, home and businesses
    // `ActionButtonCode` values kept in actionIndex while the button shows.
    static constexpr int kBuyHome = 0, kLift = 1, kGetMoney = 4, kGetFuel = 7;
    static constexpr float kActionButtonShows = 7.f;  // s
    int actionIndex = -1;
    void ShowActionButton(int index, const std::string& text);
    void HideActionButton();
    void OnActionButtonPressed();
    // The lift the action button works: the level's, or in free drive the nearest of
    // the three by whole metres from the camera (ties: lift 1, then 2, then 0).
    CarLifter* closestLifter();
    void BuyHome();
    void BuyFastFoodBuilding(int id);
    void ShowGetFuelMenu();
    void ShowBigMap();
    void HideBigMap();
    // The action code of business `id` (1..4): 2, 3, 8, 9; -1 for another id.
    static int BusinessCode(int id);

    // ---- day, night and tunnels
    void DayNightCheck();
    void MakeDay();
    void MakeNight();
    void inTunnel();
    void outTunnel();

    // The start index of an environment's lane position after the spawn (15 before its
    // spawn points), and its spawn points on the world manager.
    static int SpawnStartIndex(int environment);

private:
    void ShowMenu(int menu);
    engine::Routine ReturnToMainMenu(std::string message);
    engine::Vec3 MainPointPosition() const;
    bool givingUp_ = false;
    bool laneWarned_ = false;
};
