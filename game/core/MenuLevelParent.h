#pragma once
// The root component of the user interface of every scene. It registers in V when
// created, before the scene controller sets the scene up, and holds the widgets
// other code switches and writes, and it runs the driving HUD: the tachometer and
// needles each frame; speed, odometer, fuel gauge and assist icons every 0.2 s;
// the blinking low-fuel icon every 1 s; and the free-drive odometer reward.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include <vector>

namespace engine {
class AudioClip;
class Material;
class Transform;
class AudioSource;
class ScreenCapture;
class TextMesh;
}
namespace ui {
class Toggle;
class Sprite;
class Label;
class Panel;
class ProgressBar;
class Texture;
class ScrollBar;
}
class Drivetrain;
class FuelTank;
class CarController;
class MultiPlayerPosControl;

class MenuLevelParent : public engine::Behaviour {
public:
    // Steering-mode toggles' objects.
    engine::Ref<engine::SceneObject> SetWheelButton, SetTiltButton, SetAnalogButton, SetArowButton;
    // Quality buttons.
    engine::Ref<ui::Toggle> LQ_button, NQ_button, HQ_button;
    // Post-processing and battery toggles.
    engine::Ref<ui::Toggle> AntiAliasingToggle, MotionEffectToggle, AmbientOcclusionTogggle, filterEffectTogle,
        SaveBatteryModeToggle;
    // Objects of the environment choice in the main menu.
    engine::Ref<engine::SceneObject> city, Mountain;
    // Car buttons of the driving HUD: the police siren, and the tow truck's spacer
    // (its parent object is shown only for the tow truck).
    engine::Ref<ui::Sprite> sirenButton, spacerButton;
    // The lamp buttons: the indicator and hazard arrows that blink with the car's
    // indicators, the headlight icon with its three pictures (sprite names), the
    // keep-lane button and the indicator tick clip.
    engine::Ref<ui::Sprite> LeftIndicatorArrowTC, RightIndicatorArrowTC, EmergencyTC, HeadLampIconUI, KeepRowButton;
    std::string nearHeadLampTexture, farHeadLampTexture, noHeadLightTexture;
    std::shared_ptr<engine::AudioClip> turnIndicatorSound;

    // In-scene menus by SceneMenu index, and the level HUD and menu widgets the
    // level controller writes (game/levels/MenuLevelParent_Levels.cpp).
    std::vector<engine::Ref<engine::SceneObject>> menus;
    engine::Ref<ui::Label> LabelTop, LabelMiddle, TimeLabel, DistanceLabel, TitleLabel, FailLabel, DoneLabel,
        MoneyWonLevelLabel, PauseLoadingLabel, overAllProgress;
    engine::Ref<engine::SceneObject> SelectorParent, IndicatorsParent, ActionButton, RewardVideoButton, ReverseSign,
        levelFailShowItems, LoadingRewardVideo, CancelShowRewardButton, DoubleMoneyButton, parentForLevels;
    engine::Ref<ui::Label> ActionButtonText;  // the free-drive action button's label
    engine::Ref<ui::ScrollBar> racingScrollBar;
    std::vector<engine::Ref<engine::SceneObject>> ManualModeSprites;
    void LevelFields(engine::FieldVisitor& f);
    // Shows the object at `index` of the list and hides the others (-1 hides all).
    static void EnableObjectInArray(const std::vector<engine::Ref<engine::SceneObject>>& objects, int index);

    // ---- Settings, main-menu and button-theme widgets and the handlers of the
    // in-scene buttons (MenuLevelParent_Buttons.cpp).
    engine::Ref<ui::Toggle> english, russian, adConsent, brightButtons, driftMode;
    engine::Ref<ui::ScrollBar> SWsensitivity;
    engine::Ref<engine::SceneObject> LeftRight, enableDisablePoliceCar;
    engine::Ref<ui::Label> loadingLabelMainMenu, notEnoughMoney;
    engine::Ref<engine::ScreenCapture> screenshotManager;
    engine::Ref<engine::AudioSource> screenShotSound;
    std::vector<engine::Ref<engine::SceneObject>> buttonColorChange, buttonColorChange2;
    engine::Color bright{1, 1, 1, 1}, dark{0.1f, 0.1f, 0.1f, 1}, clear{1, 1, 1, 0.3f};
    // The pause menu's three tabs and their buttons.
    std::vector<engine::Ref<engine::SceneObject>> pauseMenuParts;
    std::vector<engine::Ref<ui::Sprite>> pauseMenuButtons;
    engine::Color selectedPauseButton{1, 1, 1, 1}, NotSelectedPauseButton{0.6f, 0.6f, 0.6f, 1};
    // Parts of the free-drive world the test toggles switch.
    engine::Ref<engine::SceneObject> treeDetailed, treeLow, roadAll, powerLine, props, oilFactory, ter, haloParent,
        lightParent;
    std::vector<engine::Ref<engine::SceneObject>> roadSides, plants;
    std::string treeHighShader, treeLowShader;  // shader names
    std::shared_ptr<engine::Material> treeMat;
    void ButtonFields(engine::FieldVisitor& f);

    // Forwarders to the level controller.
    void OpenFailMenu();
    void OpenOtherLevelsMenu();
    void OpenLoadingMenu();
    void ShowConnectingMenu();
    void OpenSettingMenu();
    void OpenFirstMenu();
    void OpenSelectionManualShiftingMode();
    void NextLevel();
    void afrerMainMenu();
    void OpenLevelDoneMenu();
    void ChangeCam();
    void CancelRewardVideo();
    void Back();
    void Resume();
    void StartLevel();
    void CleanScreen();
    void CleenForPersonView();
    void UnCleanScreen();
    void PlayAlone();
    // Forwarders to the scene controller.
    void SetSteeringWheel();
    void SetSteeringTilt();
    void SetSteeringAnalog();
    void SetSteeringArow();
    void SetSWsensetivity();
    void OnCameraBarChanged() {}
    void SetQualityLow();
    void SetQualityNormal();
    void SetQualityHigh();
    void MakeScreenShot();
    void UpdateFixedCamPos();
    // The pause menu, always opened on its first tab.
    void OpenPauseMenu();
    void OpenPausePart(engine::SceneObject* obj);
    void StartLevelReplay();
    // Leaves the level or free drive for the main menu; the free-drive car's fuel and
    // odometer are stored first on every device.
    void OpenMainMenu();
    void SetEasyManualShifting();
    void SetNormalManualShifting();
    void SetHardManualShifting();
    // Arrow steering buttons.
    void LeftPressed();
    void RightPressed();
    void LeftRighReleased();
    // Post-processing, colour filter and battery toggles (stored at once).
    void OnAntiAliasingChanged();
    void OnMotionBlurChanged();
    void OnAmbientOcclusionChanged();
    void OnColorFilterChanged();
    void OnBattarySaveModeChanged();
    // HUD button colour themes.
    void ChangeColorAllButtons(const engine::Color& c);
    void SetBackground(bool enable, const engine::Color& c);
    void SetButtonsDark();
    void SetButtonsWhite();
    void SetButtonsClear();
    void OnBrightnessButtonPressed();
    // Other settings and buttons.
    void HideUI();
    void EnableDriftMode();
    void OnKphMphChanged();
    void onVolumeChanged();
    void onFocusCarPressed();
    void ChangeAdConset();
    static void MoveToCentr(float AddXPos, const std::vector<engine::Ref<engine::Transform>>& toMove);
    // Test toggles of the free-drive world.
    void AllRoads();
    void treeLowM();
    void PowerLine();
    void treeHigh();
    void terrain();
    void GasStationEnable() {}
    void OilFactory();
    void propss();
    void HideRoadSIdes();
    void HidePlants();
    void ChangeTreeShader();
    void ENABLEDISABELHALO();
    void ENABLEDISABLight();

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    // Keeps a post-processing component on the scene controller's object only
    // while the profile has an effect switched on.
    void CheckForDisablePostProcessing();

    // ---- Driving HUD (MenuLevelParent_Hud.cpp). Every widget may be missing from a scene.
    engine::Ref<ui::Label> speedo, mileageLabel, gear, gearOnSHifter;
    engine::Ref<ui::Panel> panel;                      // the root panel
    engine::Ref<ui::ProgressBar> dashTacho;            // bar tachometer
    engine::Ref<engine::SceneObject> DashAnalog;       // analog dial
    engine::Ref<ui::ProgressBar> dashFuel;
    // The car the HUD reads.
    engine::Ref<Drivetrain> dr;
    engine::Ref<FuelTank> fuelTank;
    engine::Ref<MultiPlayerPosControl> mppc;
    engine::Ref<CarController> mb;
    int LeftAnchor = 0, LeftAnchorFreeDrive = 0;       // saved left anchor of the analog dial
    engine::Ref<engine::SceneObject> ShitModesButton, FreeDriveWayponts, OhterLevelsButtonFailMenu,
        NextLevelButtonFailMenu, carPriceEnterWindow;
    // Layout for a screen with rounded corners: widgets moved in from the edges.
    std::vector<engine::Ref<engine::SceneObject>> ObjectsToMoveForIphoneX;
    engine::Ref<engine::SceneObject> editIconeExteriorMenu, editIconeWheelExteriorMenu, RecordButton;
    engine::Vec3 recordButtonScale{1, 1, 1};
    // The analog dial's left anchor back where the scene put it / moved aside for a clutch.
    void HideClutch();
    void ShowClutch();
    // Camera panels.
    engine::Ref<engine::SceneObject> InsideCamControllParent, fixedCamJoystick, allDirectionJoystick,
        driverCamJoystick, driverCamJoystickUpDown;
    engine::Ref<ui::Toggle> focusToCar;
    // Icons.
    engine::Ref<engine::SceneObject> iconFuelYellow, plusIcon;
    engine::Ref<ui::Texture> ESPicon, TSCicon, ABSicon;
    bool justPlayerConnected = false;
    // Main-menu fade-in and the showroom's power and torque bars.
    float startTime = 0;
    float timeSoundUp = 25;
    engine::Ref<ui::ProgressBar> hpSlider, torqueSlider, volumeSlider;
    // Speed unit.
    engine::Ref<ui::Toggle> mph, kph;
    engine::Ref<ui::Label> speedoLabel;
    // Analog dial.
    engine::Ref<engine::SceneObject> tachoArrow, fuelArrow;
    engine::Ref<ui::Texture> fillOfTacho;
    float tachoKoff = 0, tachoOffset = 0, tachoFillKoff = 0, tachoFillOffset = 0;
    float lerpedRpm = 0;  // rpm / 8000, smoothed
    float fuelTankKoff = 0, fuelTankOffset = 0;
    // The needles and texts of the car's own dashboard, copied from the car.
    float tachoDiff = 0, tachoKoffNeedle = 0, speedoDiff = 0, speedoKoff = 0;
    engine::Ref<engine::SceneObject> tachoMeterNeedleOnBoard, speedoMeterNeedleOnBoard;
    engine::Ref<engine::TextMesh> textMeshSpeed, textMeshGear;

    void Start() override;
    void Update() override;
    // From now on the HUD reads this car.
    void OnNewCarEnter(engine::SceneObject& car);
    void ShowDashBoard();
    void HideDashBoard();
    void blinkPlus();
    void stopBlinkPlus();
    // The odometer text: whole kilometres with at least four digits, then one rounded decimal.
    static std::string FormatMileage(float mileage);
    // Pays the free-drive odometer reward for a whole number of kilometres, once per car and mark.
    void CheckMileageReward(int mileage);
    void UpdateSpeed();
    void UpdateYelloIcon();
    // The lap label of an online loop race: "current/overall", hidden when there
    // are no laps or the current lap is past them.
    engine::Ref<ui::Label> loopCountLabel;
    engine::Ref<engine::SceneObject> exitRaceButton;
    std::string green = "[99ff00]", end_color = "[-]";
    void SetCurrentLoopLabel(int currentLoop, int overallLoop);
    // Asks the operating system for the storage permission (once per install) and,
    // in online free drive, for the microphone (at every such start until granted).
    void AskPermission1();
    // Data-usage diagnostics of online play, when the scene sets ShowDataUsage: the
    // bytes sent since the last call go to the log.
    float lastSendData = 0;
    int sendRateParent = -1;
    int updateInterval = 2;
    bool ShowDataUsage = false;
    void countData();

private:
    void HudFields(engine::FieldVisitor& f);
    void HudAwake();
    void TakeCar(engine::SceneObject& car);
    void CarHudStep();
    void MainMenuStep();
    void DriftSetupKey();
};
