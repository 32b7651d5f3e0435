#pragma once
// The main menu's screen switcher, on the main camera object beside the scene
// controller: it shows one of the 25 screens with a short fade-in, runs the new
// screen's side effects and handles the back button; it also starts free drive,
// takes the player's name and answers the consent, review and daily-reward
// windows (game/core/MenuControl_Screens.cpp).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"
#include "game/person/CharacterChoice.h"

class MainController;
class setText;
class Drivetrain;
class CarDynamics;
class Axles;
class MobileCarController;
namespace ui {
class Input;
class Label;
class ScrollBar;
class Toggle;
class Widget;
} // namespace ui
namespace engine {
class Scene;
enum class LoadSceneMode;
} // namespace engine

class MenuControl : public engine::Behaviour {
public:
    // The 25 screens by index; an object listed twice is shown under both indices.
    std::vector<engine::Ref<engine::SceneObject>> menuItems;
    // The standard main screen, placed at index 0 at every main-menu start.
    engine::Ref<engine::SceneObject> standardMainScreen;
    int prevMenuIndex = 0;
    // Objects whose labels show the player's money.
    std::vector<engine::Ref<engine::SceneObject>> moneyLabel;
    engine::Ref<MainController> mainController;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void OnEnable() override;

    static constexpr int kScreenCount = 25;
    // The only way to change screens; an index outside 0..24 is refused with a log line.
    void OpenMenu(int i);
    // Shows screen i and hides every other one.
    void SetActiveFalseEachMenu(int i);
    // The side effects of opening screen i.
    void ParticularCases(int i);
    // Puts the standard main screen at index 0 (done at every main-menu start).
    void UseStandardMainScreen();

    // ---- The garage part and the police window (MenuControl_GarageScene.cpp).
    static constexpr int kGarageScene = 26;
    engine::Ref<engine::SceneObject> loadingOnMainMenu, makePoliceWindow, FreeDriveMainParts;
    bool garageLoading = false;
    void ShowOnlyGarage();
    void setGarageAfterLoad();
    // The garage part has loaded: its first root object is kept and set up, once.
    void OnGarageLoaded(engine::Scene& scene);
    void ShowMakePoliceWindow();
    void HideMakePoliceWindow();

    // Every scene load while the menu runs (its own included) applies the quality level again.
    void OnLevelFinishedLoading(engine::Scene& scene, engine::LoadSceneMode mode);

    // ---- The driver choice screen (MenuControl_Persons.cpp).
    engine::Ref<ui::Label> buyPersonLabel;
    engine::Ref<engine::Transform> InitialPointPersons, InitialPointPersonsGarage, tempTargetFollowPoint;
    std::vector<engine::Ref<engine::SceneObject>> personsForSelect;
    CharacterChoice personChoice;
    void PersonFields(engine::FieldVisitor& f);
    void Update() override;
    void LoadPersons();
    void ChangeSelectedPerson(engine::SceneObject* person);
    static bool PersonAvailable(int i);
    void SetAnimation(engine::SceneObject* person, const std::string& animName);
    void ClosePersonsAndChanePerson();
    void ClosePersons();
    void closePerson2();

    // ---- Screens, free-drive start and name entry (MenuControl_Screens.cpp).
    engine::Ref<ui::Input> inputName, inputNameSettingMenu;
    engine::Ref<engine::SceneObject> personTopIndicator, carPosInGarage;
    // How long the free-drive start waits for a running cloud save before it goes on without it.
    float cloudSaveWaitLimit = 20;
    void ScreenFields(engine::FieldVisitor& f);

    void ShowMainMenu();
    void ShowJustSettingMenu();
    void GoSinglePlayerGame();
    void GoMultiPlayerGame();
    void ShowParkingModes();
    void ShowCarSettingMenu();
    void ShowGearBoxSetting();
    void ShowSuspentionSetting();
    void ShowCogSettings();
    void ShowLoading();
    void ShowIsMultiMenu();
    void ShowEnterName();
    void OpenRewardedDayWindow();
    void ShowSelectDriver();
    void ShowFreeDriveMenu();
    void ShowMultiFreeMenu();
    void OpenMultiFreeMenu();
    void ShowSingleFreeDriveMenu();
    void ShowWriteReviewWindow();
    void OpenAdsConsentWindow();
    void ShowSelect3GameMode();
    void ShowAccountWindow();

    // Free drive offline or online: the loading screen, then the free-drive scene
    // once no cloud save runs (or the wait has run out).
    void LoadFreeDrive();
    void ShowLoadingAndLoadMultiFreeDrive();
    void LoadFreeDrive2();

    void onNameEntered();
    void onNameEnteredSettingMenu();
    void LoadMultiFreeDrive();
    // The name a player typed, trimmed and cleaned; empty when it is to be ignored.
    static std::string AcceptedName(const std::string& typed);

    void ConsentAgree();
    void ConsentDisAgree();
    void CloseWriteReviewWindow();
    void CloseRewardDayWindow();

    // Quality buttons of the settings screen: apply and store the choice.
    void SetQualityLow();
    void SetQualityNormal();
    void SetQualityHigh();

    // ---- Garage screens: performance shop, car settings and the exterior screen's
    // buttons (game/tuning/MenuControl_*.cpp).
    using Obj = engine::Ref<engine::SceneObject>;
    // Performance shop: the item buttons (named by number) under `engines` and
    // `others`, the buy button "0", the item last chosen, the shop's texts.
    Obj engines, others, buyButton, SelectedItem;
    engine::Ref<setText> sT;
    // Car settings: the live car's parts, taken by updateReference.
    Obj car;
    engine::Ref<Drivetrain> dr;
    engine::Ref<CarDynamics> carDynamics;
    engine::Ref<Axles> axles;
    engine::Ref<MobileCarController> MB;
    float coff = 5;
    float coff_suspention = 0.3f;
    std::vector<engine::Ref<ui::ScrollBar>> gears;
    std::vector<engine::Ref<ui::Label>> labels;
    std::vector<engine::Ref<ui::ScrollBar>> sBars;
    std::vector<engine::Ref<ui::Label>> sLabels;
    engine::Ref<ui::Label> steeringLabel;
    Obj Forhide;
    engine::Ref<ui::Toggle> ABS, TCS, ESP, awd, rwd, fwd;
    std::vector<Obj> tunning_menu;
    std::vector<engine::Ref<ui::Widget>> labels3;
    // Exterior screen and garage.
    Obj StickersRow, WheelsRow, colorPicker, paintBoxLoaded, garage, CarChar, loadingSign;
    // What the garage camera orbits while stickers are edited.
    engine::Ref<engine::Transform> tempTarget;
    engine::Color ambientColor{1, 1, 1, 1};

    void TuningFields(engine::FieldVisitor& f);

    void ShowGarageMenu();
    void ShowNotEnoughMoney();
    // The back button of the garage screens.
    void Back();
    void AfterSetCarChar();

    void ShowTuningMenu();
    void Check(engine::SceneObject* parent);
    void BuyItem(engine::SceneObject* item);
    void updateAlliTemes();

    void updateReference();
    void initilize();
    void SetBars();
    void setSuspentionBars();
    void SetTogle();
    // Gear k (1..8) from its bar; bound as SetGear1 .. SetGear8.
    void SetGear(int k);
    void SetGearFinal();
    void SetSuspensionTravelFront();
    void SetSuspensionTravelRear();
    void SetSuspensionStiffnessFront();
    void SetSuspensionStiffnessRear();
    void SetSuspensionInclineFront();
    void SetSuspensionInclineRear();
    void SetSuspensionOffsetFront();
    void SetSuspensionOffsetRear();
    void SetSteeringMaxAngle();
    void SetDrivingWheel();
    void UpdateTogle();
    void ResetDefault();
    void ResetDefaultSuspention();
    // Bound as Hide0 .. Hide10 to the presses of the suspension sliders.
    void HideElements(int i);
    void ShowAll();
    void show_menu_suspention(engine::SceneObject* obj);

    void ShowExteriorMenu();
    void ShowExteriorMenu2();
    void ShowWillRow();
    void ResetColorPicker();

private:
    void MoveLightsTo(const engine::Vec3& person);
    void MarkPerson(engine::SceneObject& person);
    void ReloadCarForPersons();
    void StartFreeDrive(bool online);
    int sceneLoadedHandler_ = 0;
    float cloudSaveWaitStarted_ = -1;
};
