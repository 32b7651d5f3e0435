#pragma once
// The controller of a level scene, on the level camera object beside the scene
// controller. At scene start it takes the chosen level's record, applies the rules
// keyed on the level id, spawns the car (and trailer, cargo, rival or tow load) and
// shows the first menu with the start/target preview; the start button places the
// corner cubes and starts play. While playing it watches the corners, shows hints,
// completes or fails the level (one outcome per attempt), pays the reward and
// stores the best time. It is also the one switcher of the in-scene menus, in
// level scenes and in the free-drive scene.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "game/core/CameraDatas.h"
#include "game/levels/LevelDatas.h"
#include "game/levels/OneLevelScript.h"

class CarCameras;
class CarCamerasController;
class MainController;
class TargetControll;
class Drivetrain;
namespace engine {
class Rigidbody;
}

class LevelScript : public engine::Behaviour {
public:
    // ---- Scene references.
    std::vector<LevelDatas> levelDatas;
    engine::Ref<engine::Transform> ParkingTriggersParent;
    engine::Ref<engine::Transform> FL, FR, RL, RR;
    engine::Ref<engine::SceneObject> Arrow, CamChangeButton, ParkHere3DText;
    engine::Ref<engine::SceneObject> ParkingBuilding1, ParkingBuilding2, Entrance1, Entrance2, OtherSceneBuildings;
    // Lamps of the level, off at low quality.
    engine::Ref<engine::SceneObject> ParkingLights;
    std::string wheel;  // picture of the on-screen steering wheel
    bool DoNotChangeCubes = false;
    engine::Vec3 localTrailerPos{0, 0, 0};
    // The level a scene opened straight from the editor plays.
    int IndexToLoad = 0, SceneForLoad = 0, levelID = 0;
    // The tow load of the towing level.
    engine::Ref<engine::SceneObject> towLoad;

    // ---- Component links.
    engine::Ref<CarCameras> carCameras;
    engine::Ref<CarCamerasController> carCamerasController;
    engine::Ref<MainController> mainController;
    engine::Ref<TargetControll> targetControll;
    std::shared_ptr<OneLevelScript> oneLevelScript;

    // ---- Working copy of the level record.
    int carId = 0;
    engine::Vec3 initialCamPos{0, 0, 0}, initialCamRot{0, 0, 0};
    engine::Vec3 carInitialPos{0, 0, 0}, carTargetPos{0, 0, 0};
    float levelTime = 0;
    engine::Vec3 carInitRot{0, 0, 0}, carTargetRot{0, 0, 0};
    engine::Vec3 parkingTriggerParentPos{0, 0, 0}, parkingTriggerParentRot{0, 0, 0};
    // The level camera is available: the camera cycle has 7 presets instead of 6.
    bool HasFixedCam = false;
    bool isReverseParking = false;
    engine::Ref<engine::Transform> AngleMeasurePoint;
    engine::Vec3 FixedCamPos{0, 0, 0};
    bool StopCarCompletly = false;
    // Points at the record's own list (the record keeps it; the title goes into slot 5).
    std::vector<std::string>* messages = nullptr;
    bool InParkingScene = false, OutSideStart = false, DriverOutSideBegin = false;
    engine::Vec3 driverStartPos{0, 0, 0}, driverStartRot{0, 0, 0};
    bool ChangeCamToFixed = false;
    int IntitialCamIndex = 1;
    // The level uses the truck's trailer, and the trailer's local position on the
    // player's truck, recorded when the truck starts in the level.
    bool WithTrailer = true;
    bool LoadTrailer = false;
    std::vector<CameraDatas> cameraDatas;
    float RelativeTrailerANgle = 0;
    int StartGear = 4;
    int parkingToUse = 1;
    int ShowPartsWhenStartPressed = 1;
    bool EnableOtherSceneStart = false, EnabelParkingSenceStart = false;
    bool CheckForStop = true;
    float fieldOfView = 60;

    // ---- State.
    engine::Ref<engine::SceneObject> ParkingBuilding;
    float TimeLeft = 0;
    bool isInTargetPos = false;
    int prevMenuIndex = 0;
    int IntitialCamIndexDefault = 1;
    bool defaultCamSet = false;
    // The current level is a racing level with an AI rival.
    bool RacingLevel = false;
    int racingCarId = 1;
    engine::Vec3 racingCarInitialPos{2431.197f, -0.58f, 797.9724f}, racingCarInitialRot{0, 180, 0};
    int RewardMoney = 0;
    bool RewardByTime = true;
    int HasLoad = 0;
    engine::Vec3 localTrailerPos2{0, 0, 0};
    float differenceAngle = 0;
    float showLeftTime = 0, currentLeftTime = 0;
    int showMoney = 0;
    std::string white = "[ffffff]", green = "[99ff00]", end_color = "[-]", red = "[ff0000]", orange = "[F4FA58]";

    // One outcome per attempt: set by the first completion or fail, cleared when
    // play (re)starts or continues after a video.
    bool attemptEnded = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    // ---- Set-up and start.
    void SetUpLevel();
    void ApplyLevelRules();
    void PrepareCar();
    void loadTrailer(engine::SceneObject& car);
    void StartChangingPos();
    void toInitialPos();
    void toTargetPos();
    void setTrailer();
    void setVelocityAfter();
    void SetLoadKinimatic();
    void OpenFirstMenu();
    void StartLevel();
    void StartLevel2();
    void SetCarForLevel();
    void NoConstraints();
    void SetParkingTriggerPos(engine::SceneObject& car);
    void EnableSceneAndParking();
    void SetCarTextures();
    void ChangeCam();
    void OnActionEntered();
    void OnActionExit();
    void OnActionButtonPressed();
    void LoadTowLoad();

    // ---- In-scene menus and the HUD.
    void SetActiveFalseEachMenu(int i);
    void CleanScreen();
    void UnCleanScreen();
    void CleenForPersonView();
    void CleenForPassangerView();
    void Resume();
    void OpenPauseMenu();
    void OpenSettingMenu();
    void OpenLoadingMenu();
    void ShowConnectingMenu();
    void OpenOtherLevelsMenu();
    void OpenSelectionManualShiftingMode();
    void SelectedManualShiftingMode(int i, bool resumeAfter);
    void OpenDefaultStreeringWindow();
    // Gearbox mode 0 easy, 1 normal, 2 hard on a drivetrain (other values: manual gears only).
    static void ApplyManualShiftingMode(Drivetrain& drivetrain, int mode);
    // A mode chosen while on foot, applied when the player is next in a car; -1 none.
    int pendingShiftMode = -1;
    void Back();
    void OpenMainMenu();
    void ShowMessage(const std::string& mes, bool isImportant);
    void ShowOnlyTopLabel();
    void PlayAlone() {}

    // ---- Play, fail and completion.
    void OpenFailMenu();
    void OpenLevelDoneMenu();
    void UpdateLeftTime();
    void NextLevel();
    void LoadNextScene();
    void RestartScene();
    void WatchAndContinue1();
    // The advertising service reports a rewarded video watched to the end.
    void RewardedVideoWatched();
    void WatchAndContinue2();
    void DoubleMoneyButton();
    void DoubleMoney();
    void CancelRewardVideo();
    void EnableCancelButton();
    void SetSmoothCamMove(const engine::Vec3& rotPos, const engine::Vec3& pos);
    void ShowArrow();
    void HideArrow();
    void ShowReverseSign();
    void HideReverseSing();
    void CheckAgainState();
    void ResetCarDamageBool();
    void resetLoadAfter();
    void PlaceCargo(bool held);
    // The hint index for a combination of corners, and whether it is important; -1 none.
    static int HintFor(bool rr, bool rl, bool fr, bool fl, bool& important);

    // ---- Racing levels and the follow-the-car level.
    void PrepareRace();
    void racingLevelSet();
    void OnRaceStarted();
    // Fails a racing level whose cars have not both reached their start lines in time.
    void RaceStartWatchdog();
    void StartFollowing();
    void PrepareFollowCar();
    // The car number of the red car of the follow-the-car level.
    // The race lead label text: green "+12m" ahead or level, red "-3m" behind.
    static std::string RaceLeadText(float lead, const std::string& green, const std::string& red);

    bool IsFollowLevel() const;
    int CurrentId() const;
    engine::SceneObject* PlayerCar() const;

private:
    engine::Routine ShowMenuAfter(int menu);
    engine::Routine DoneLabelUpdate(float leftTime);
    engine::Rigidbody* CarBody() const;
    bool setUpDone_ = false;
    // The trailer this level spawned; the truck drops its own one when it starts,
    // which also clears V::Trailer, so the spawned one is handed back to V there.
    engine::Ref<engine::SceneObject> spawnedTrailer_;
};
