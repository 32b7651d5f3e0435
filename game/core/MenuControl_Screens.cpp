// The main menu's screens: the screen change with its fade-in and side effects,
// the back button, the openers bound to buttons, the free-drive start, the name
// entry and the consent, review and daily-reward windows.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/Widget.h"
#include "game/cars/SetCar.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/online/OnlineConnection.h"
#include "game/services/DataBase.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/setText.h"

using engine::Log;
using engine::Prefs;

UI_REGISTER_METHOD(MenuControl, ShowMainMenu);
UI_REGISTER_METHOD(MenuControl, ShowJustSettingMenu);
UI_REGISTER_METHOD(MenuControl, GoSinglePlayerGame);
UI_REGISTER_METHOD(MenuControl, GoMultiPlayerGame);
UI_REGISTER_METHOD(MenuControl, ShowParkingModes);
UI_REGISTER_METHOD(MenuControl, ShowCarSettingMenu);
UI_REGISTER_METHOD(MenuControl, ShowGearBoxSetting);
UI_REGISTER_METHOD(MenuControl, ShowSuspentionSetting);
UI_REGISTER_METHOD(MenuControl, ShowCogSettings);
UI_REGISTER_METHOD(MenuControl, ShowLoading);
UI_REGISTER_METHOD(MenuControl, ShowNotEnoughMoney);
UI_REGISTER_METHOD(MenuControl, ShowIsMultiMenu);
UI_REGISTER_METHOD(MenuControl, ShowEnterName);
UI_REGISTER_METHOD(MenuControl, OpenRewardedDayWindow);
UI_REGISTER_METHOD(MenuControl, ShowSelectDriver);
UI_REGISTER_METHOD(MenuControl, ShowFreeDriveMenu);
UI_REGISTER_METHOD(MenuControl, ShowMultiFreeMenu);
UI_REGISTER_METHOD(MenuControl, OpenMultiFreeMenu);
UI_REGISTER_METHOD(MenuControl, ShowSingleFreeDriveMenu);
UI_REGISTER_METHOD(MenuControl, ShowWriteReviewWindow);
UI_REGISTER_METHOD(MenuControl, OpenAdsConsentWindow);
UI_REGISTER_METHOD(MenuControl, ShowSelect3GameMode);
UI_REGISTER_METHOD(MenuControl, ShowAccountWindow);
UI_REGISTER_METHOD(MenuControl, LoadFreeDrive);
UI_REGISTER_METHOD(MenuControl, ShowLoadingAndLoadMultiFreeDrive);
UI_REGISTER_METHOD(MenuControl, onNameEntered);
UI_REGISTER_METHOD(MenuControl, onNameEnteredSettingMenu);
UI_REGISTER_METHOD(MenuControl, LoadMultiFreeDrive);
UI_REGISTER_METHOD(MenuControl, ConsentAgree);
UI_REGISTER_METHOD(MenuControl, ConsentDisAgree);
UI_REGISTER_METHOD(MenuControl, CloseWriteReviewWindow);
UI_REGISTER_METHOD(MenuControl, CloseRewardDayWindow);

namespace {

// The values are positions in menuItems and are also what V::MenuIndex holds, so an entry cannot
// be renumbered on its own; MenuControl_Persons.cpp repeats 0 and 12 as its own constants. 16 has
// no name here, yet OpenMenu accepts it.
enum Screen {
    kMain = 0, kSettings = 1, kGarage = 2, kLevels = 3, kCarShop = 4, kTuning = 5, kCarSettings = 6, kGearbox = 7,
    kSuspension = 8, kCog = 9, kExterior = 10, kBackTo = 11, kLoading = 12, kNotEnoughMoney = 13, kMultiplayer = 14,
    kNameEntry = 15, kDailyReward = 17, kDriverSelection = 18, kFreeDrive = 19, kOnlineFreeDrive = 20,
    kSingleFreeDrive = 21, kReviewRequest = 22, kAdConsent = 23, kAccount = 24
};

bool OneOf(int i, std::initializer_list<int> set) {
    for (int s : set)
        if (s == i) return true;
    return false;
}

// The label hangs on V::menuLelveParent; without it the text is dropped and the start goes on.
void SetLoadingLabel(const std::string& text) {
    if (V::menuLelveParent && V::menuLelveParent->loadingLabelMainMenu)
        V::menuLelveParent->loadingLabelMainMenu->SetText(text);
}

// Cuts blanks, tabs and line ends at both ends and keeps those inside. For two blanks, Ann and one
// blank, first is 2 and last is 4, so 3 characters are kept. Text made only of blanks gives an
// empty string.
std::string Trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

} // namespace

void MenuControl::ScreenFields(engine::FieldVisitor& f) {
    f("inputName", inputName);
    f("inputNameSettingMenu", inputNameSettingMenu);
    f("personTopIndicator", personTopIndicator);
    f("carPosInGarage", carPosInGarage);
    f("cloudSaveWaitLimit", cloudSaveWaitLimit);
}

// The old index is saved before V::MenuIndex is overwritten, and the side effects run last, when
// the new screen is already showing. Only one step back is remembered: after screens 0, 2 and 6,
// prevMenuIndex is 2. A refused index changes nothing.
void MenuControl::OpenMenu(int i) {
    if (i < 0 || i >= kScreenCount) {
        Log::Warning("main menu: screen ", i, " refused, screens are 0..", kScreenCount - 1);
        return;
    }
    prevMenuIndex = V::MenuIndex;
    V::MenuIndex = i;
    Log::Debug("main menu: screen ", i, " opens");
    SetActiveFalseEachMenu(i);
    ParticularCases(i);
}

void MenuControl::SetActiveFalseEachMenu(int i) {
    const engine::SceneObject* shown = i >= 0 && size_t(i) < menuItems.size() ? menuItems[size_t(i)].get() : nullptr;
    // Compares objects instead of indices, so that an object listed twice is not switched off
    // again by its other entry. If slot i is empty or beyond the list, all the screens are hidden.
    for (auto& item : menuItems)
        if (item) item->SetActive(shown && item.get() == shown);
    if (!shown) return;
    auto* tween = shown->GetComponent<ui::TweenAlpha>();
    if (!tween) return;
    tween->ResetToBeginning();
    // Set by hand so that the screen is not seen at its former opacity before the tween takes its
    // first step.
    if (auto* widget = shown->GetComponent<ui::Widget>()) widget->SetAlpha(0);
    tween->from = 0;
    tween->to = 1;
    tween->duration = i == kAdConsent ? 0.1f : 0.3f;
    tween->PlayForward();
}

// Runs on each screen change, so what one screen switches on is switched off here by the next:
// most settings are computed from i for both outcomes rather than only turned on.
void MenuControl::ParticularCases(int i) {
    SetCar* presenter = GetComponent<SetCar>();
    // The current car's characteristics.
    if (OneOf(i, {kMain, kGarage, kCarShop, kTuning, kFreeDrive})) {
        // Dropping the pending call first leaves a single one waiting when screens change faster
        // than the 0.1 s delay.
        CancelInvoke("AfterSetCarChar");
        Invoke("AfterSetCarChar", 0.1f, [this] { AfterSetCarChar(); });
    } else if (CarChar) {
        CarChar->SetActive(false);
    }
    // The interior download button.
    if (mainController && mainController->DownloadInterier) {
        // The button needs all three: one of these four screens, a presenter that reports an
        // interior to download, and no press just made. On other screens it is hidden.
        const bool offered = OneOf(i, {kMain, kGarage, kCarSettings, kFreeDrive}) && presenter &&
                             presenter->canDownloadInterior() && !V::downloadInteriorJustPressed;
        mainController->DownloadInterier->SetActive(offered);
    }
    if (i == kTuning) updateAlliTemes();
    // Assigned on each change, so leaving a listed screen for an unlisted one clears the flag
    // again.
    V::ignoreTouchesOnMenu =
        OneOf(i, {kSettings, kLevels, kTuning, kGearbox, kSuspension, kCog, kNotEnoughMoney, kOnlineFreeDrive});
    if (V::menuLelveParent && V::menuLelveParent->panel) V::menuLelveParent->panel->SetAlpha(1);
    if (i == kLevels && V::mainController) V::mainController->UpdateOverAllProgress();
    // Both screens edit the parts of the live car, so the references are taken anew at each
    // opening; kept ones could belong to a car that has since been replaced.
    if (i == kGearbox || i == kSuspension) updateReference();
    if (i == kCog && presenter) presenter->setCogIcon();
    if (i == kFreeDrive) {
        if (mainController) mainController->FromSellCars();
        // Besides closing the window this brings FreeDriveMainParts back, so the screen does not
        // open in the state the police window left behind.
        HideMakePoliceWindow();
    }
    if (i == kExterior && presenter) presenter->OnExteriorMenuOpen();
    // The click sound, from the first child of this object.
    if (V::car && V::isMainMenu && transform().childCount() > 0) {
        if (auto* click = transform().GetChild(0)->gameObject().GetComponent<engine::AudioSource>()) click->Play();
    }
}

// The list is grown before index 0 is written, which also gives each index OpenMenu accepts a
// slot. Added slots are empty, and a longer list keeps its length.
void MenuControl::UseStandardMainScreen() {
    if (!standardMainScreen) return;
    if (menuItems.size() < size_t(kScreenCount)) menuItems.resize(size_t(kScreenCount));
    menuItems[0] = standardMainScreen;
}

// Decides by the screen now open, and screens that edit values save them before they are left.
// Nested screens return to a fixed parent because prevMenuIndex would loop: going from 6 to 7 and
// back to 6 leaves 7 in it, so a further step back by that index would open the gearbox again.
void MenuControl::Back() {
    SetCar* presenter = GetComponent<SetCar>();
    switch (V::MenuIndex) {
        case kSettings:
            Prefs::SetFloat("SWsensitivity", V::SWsensitivity);
            OpenMenu(prevMenuIndex);
            break;
        case kGarage: OpenMenu(kMain); break;
        case kCarShop:
            if (mainController) mainController->FromSellCars();
            OpenMenu(prevMenuIndex);
            break;
        case kTuning:
        case kCarSettings: ShowGarageMenu(); break;
        case kGearbox:
        case kSuspension:
            if (presenter) presenter->SaveCarValues();
            OpenMenu(kCarSettings);
            break;
        case kCog:
            if (presenter) presenter->SaveCogs();
            OpenMenu(kCarSettings);
            break;
        case kExterior:
            // The sticker canvas stops rendering once the exterior screen is left.
            if (auto* canvas = V::dynamicCanvas.get())
                if (canvas->canvasCamera) canvas->canvasCamera->SetEnabled(false);
            if (presenter) presenter->SaveColors();
            ShowGarageMenu();
            if (V::exteriorTuning) V::exteriorTuning->CloseExteriorWindow();
            V::OnExteriorMenu = false;
            break;
        case kBackTo:
            // Screen 11 has no parent of its own: V::NotEnoughMonIndex, set before it opens, picks
            // the way back, for example 3 for the exterior screen. A value outside 0..4 leaves the
            // screen open.
            switch (V::NotEnoughMonIndex) {
                case 0: ShowTuningMenu(); break;
                case 1: OpenMenu(kCarShop); break;
                case 2: ShowSingleFreeDriveMenu(); break;
                case 3: ShowExteriorMenu(); break;
                case 4: OpenMenu(kFreeDrive); break;
                default: break;
            }
            break;
        case kOnlineFreeDrive: {
            auto& online = engine::Engine::Current().system<OnlineConnection>();
            // The connection is closed on the way out, as it would otherwise outlast the screen
            // that uses it.
            if (online.IsConnected()) online.Disconnect();
            OpenMenu(prevMenuIndex);
            break;
        }
        default: OpenMenu(prevMenuIndex); break;
    }
}

void MenuControl::ShowMainMenu() { OpenMenu(kMain); }
void MenuControl::ShowJustSettingMenu() {
    if (mainController) mainController->SetAdsControl();
    OpenMenu(kSettings);
    // Filled in at each opening through this method, so text typed earlier but not accepted does
    // not stay in the field.
    if (inputNameSettingMenu) inputNameSettingMenu->SetValue(V::PlayerName);
}
// This button and the next two lead to the same level screen, and none of them records which one
// was pressed.
void MenuControl::GoSinglePlayerGame() { OpenMenu(kLevels); }
void MenuControl::GoMultiPlayerGame() { OpenMenu(kLevels); }
void MenuControl::ShowParkingModes() { OpenMenu(kLevels); }
void MenuControl::ShowCarSettingMenu() { OpenMenu(kCarSettings); }
void MenuControl::ShowGearBoxSetting() { OpenMenu(kGearbox); }
void MenuControl::ShowSuspentionSetting() { OpenMenu(kSuspension); }
void MenuControl::ShowCogSettings() { OpenMenu(kCog); }
void MenuControl::ShowLoading() { OpenMenu(kLoading); }
void MenuControl::ShowIsMultiMenu() { OpenMenu(kMultiplayer); }
void MenuControl::ShowEnterName() { OpenMenu(kNameEntry); }
void MenuControl::OpenRewardedDayWindow() { OpenMenu(kDailyReward); }
// The row of persons is built here and not in ParticularCases, so opening this screen through
// OpenMenu alone would show it without them.
void MenuControl::ShowSelectDriver() {
    OpenMenu(kDriverSelection);
    LoadPersons();
}
void MenuControl::ShowFreeDriveMenu() { OpenMenu(kFreeDrive); }
void MenuControl::ShowMultiFreeMenu() { OpenMenu(kOnlineFreeDrive); }
void MenuControl::OpenMultiFreeMenu() { OpenMenu(kOnlineFreeDrive); }
void MenuControl::ShowSingleFreeDriveMenu() { OpenMenu(kSingleFreeDrive); }
void MenuControl::ShowWriteReviewWindow() { OpenMenu(kReviewRequest); }
void MenuControl::OpenAdsConsentWindow() { OpenMenu(kAdConsent); }
void MenuControl::ShowSelect3GameMode() { OpenMenu(kAdConsent); }
void MenuControl::ShowAccountWindow() { OpenMenu(kAccount); }

void MenuControl::LoadFreeDrive() { StartFreeDrive(false); }
void MenuControl::ShowLoadingAndLoadMultiFreeDrive() { StartFreeDrive(true); }

// Offline and online starts share this path and load the same scene in the end; V::isMultiFree is
// what tells them apart, so it is set first.
void MenuControl::StartFreeDrive(bool online) {
    V::isMultiFree = online;
    OpenMenu(kLoading);
    float delay = 0.5f;
    // With little memory the menu's large objects are released before the new scene loads, so that
    // both need not fit at once. The delay grows from 0.5 to 2 s to leave time for that. The
    // loading screen is already up and hides their disappearance.
    if (V::LowRAM) {
        if (mainController && mainController->GarageScene) engine::Destroy(mainController->GarageScene.get());
        if (mainController && mainController->mainMenuDesertScene)
            engine::Destroy(mainController->mainMenuDesertScene.get());
        if (V::car) engine::Destroy(V::car.get());
        if (V::driverPerson) engine::Destroy(V::driverPerson.get());
        engine::Resources::UnloadUnusedAssets();
        delay = 2;
    }
    // A negative value means that no wait has begun, so this start gets the full limit instead of
    // the rest of an earlier one.
    cloudSaveWaitStarted_ = -1;
    Invoke("LoadFreeDrive2", delay, [this] { LoadFreeDrive2(); });
}

// Checks again every 2 s while a cloud save runs. With the limit of 20, a first check at second
// 100 stores 100, the checks up to about 118 wait on, and the one at 120 no longer passes the test
// and starts free drive with a warning. Without a running save it goes straight to the load.
void MenuControl::LoadFreeDrive2() {
    if (V::dataBase && V::dataBase->synchronizingNow) {
        const float now = engine::Time::time();
        if (cloudSaveWaitStarted_ < 0) cloudSaveWaitStarted_ = now;
        if (now - cloudSaveWaitStarted_ < cloudSaveWaitLimit) {
            SetLoadingLabel("Saving progress...");
            Invoke("LoadFreeDrive2", 2.f, [this] { LoadFreeDrive2(); });
            return;
        }
        // A save that never reports its end must not keep the player on the loading screen.
        Log::Warning("free drive: the cloud save still runs after ", cloudSaveWaitLimit, " s; starting without it");
        if (V::mainController) V::mainController->SetMessage("Saving progress takes too long; it goes on later.", 5);
    }
    SetLoadingLabel("Loading...");
    // Shared state is emptied before the scene changes, so that free drive starts with no current
    // level and without the wheels and level data gathered in the menu.
    if (V::exteriorTuning) V::exteriorTuning->AllWheels.clear();
    V::CurrentLevel = nullptr;
    if (V::mainController) V::mainController->LevelsDatas.clear();
    engine::Engine::Current().scenes().LoadScene(V::FreeDriveIndex);
}

// An empty result tells both callers to change nothing: they return before storing, so the former
// name stays. The comparison with nickname... is exact and is made on the cleaned text, not on
// what was typed.
std::string MenuControl::AcceptedName(const std::string& typed) {
    const std::string name = PlayerDatas::CheckNameValid(Trimmed(typed));
    if (name.empty() || name == "nickname...") return {};
    return name;
}

void MenuControl::onNameEntered() {
    if (!inputName) return;
    const std::string name = AcceptedName(inputName->value());
    if (name.empty()) return;
    // Has to be stored before LoadMultiFreeDrive runs, because that method looks for this key and
    // would otherwise open the name entry again.
    Prefs::SetString("PlayerName", name);
    V::PlayerName = name;
    LoadMultiFreeDrive();
    if (mainController && mainController->GarageNameLabel) mainController->GarageNameLabel->text = name;
}

// Accepts and stores a name just as onNameEntered does, but stays on the settings screen.
void MenuControl::onNameEnteredSettingMenu() {
    if (!inputNameSettingMenu) return;
    const std::string name = AcceptedName(inputNameSettingMenu->value());
    if (name.empty()) return;
    Prefs::SetString("PlayerName", name);
    V::PlayerName = name;
    if (mainController && mainController->GarageNameLabel) mainController->GarageNameLabel->text = name;
}

// Asks only whether a name has been stored. A player without one goes to the name entry, and
// onNameEntered comes back here once a name is accepted, this time reaching the online screen.
void MenuControl::LoadMultiFreeDrive() {
    if (Prefs::HasKey("PlayerName"))
        OpenMultiFreeMenu();
    else
        OpenMenu(kNameEntry);
}

// The stored value holds the answer even when there is no toggle; the toggle is only brought into
// line with it.
void MenuControl::ConsentAgree() {
    Prefs::SetInt("Consent", 1);
    OpenMenu(kMain);
    if (V::menuLelveParent && V::menuLelveParent->adConsent) V::menuLelveParent->adConsent->Set(true);
}

void MenuControl::ConsentDisAgree() {
    // Stores 0 instead of removing the key, so that a refusal can still be told from no answer at
    // all.
    Prefs::SetInt("Consent", 0);
    OpenMenu(kMain);
    if (V::menuLelveParent && V::menuLelveParent->adConsent) V::menuLelveParent->adConsent->Set(false);
}

void MenuControl::CloseWriteReviewWindow() {
    // Marked on closing and not on opening, so a window that was shown but never closed through
    // here leaves no trace.
    Prefs::SetInt("WriteReviewShown", 1);
    OpenMenu(kMain);
}

// Keeps its own key, apart from that of the review window, so closing one does not mark the other
// as seen.
void MenuControl::CloseRewardDayWindow() {
    Prefs::SetInt("RewardedShowed", 1);
    OpenMenu(kMain);
}
