// The free-drive action button: what it offers where the player is, what pressing
// it does, and the purchases of the home and the four businesses.
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "game/core/MainController.h"
#include "game/core/MapCamera.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/getFuel.h"
#include "game/levels/LevelScript.h"
#include "game/levels/SceneMenu.h"
#include "game/world/CarLifter.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/ProfitControl.h"
#include "game/world/SceneControl.h"

namespace {

// The text is dropped silently when there is no main controller, so callers need no test of their
// own.
void Message(const std::string& text, int seconds) {
    if (V::mainController) V::mainController->SetMessage(text, seconds);
}

} // namespace

// OnActionButtonPressed holds the reverse of this table, so a code changed here must change there
// too. The codes skip 0, 1, 4 and 7, which the home, lift, money and fuel actions use.
int FreeDriveControl::BusinessCode(int id) {
    switch (id) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 8;
    case 4: return 9;
    default: return -1;
    }
}

// The widgets are optional, but actionIndex is set regardless, since it alone decides what a press
// does. For the lift the passed text is replaced by one that fits the lift's state.
void FreeDriveControl::ShowActionButton(int index, const std::string& text) {
    MenuLevelParent* root = V::menuLelveParent.get();
    if (root && root->ActionButton) root->ActionButton->SetActive(true);
    if (root && root->ActionButtonText) root->ActionButtonText->SetText(text);
    actionIndex = index;
    Invoke("HideActionButton", kActionButtonShows, [this] { HideActionButton(); });
    if (index == kLift) {
        // The lift's button stays until the car leaves the lift's trigger.
        CancelInvoke("HideActionButton");
        CarLifter* lift = closestLifter();
        if (root && root->ActionButtonText) root->ActionButtonText->SetText(lift && lift->Lifting ? "Down" : "Lift");
    }
    if (index == kGetMoney) {
        // The money window opens at once; the button itself is never seen.
        if (levelScript) levelScript->CleanScreen();
        ShowMenu(int(SceneMenu::Money));
        // Resets actionIndex to -1 as well, so kGetMoney never waits for a press and
        // OnActionButtonPressed has no case for it.
        HideActionButton();
    }
}

void FreeDriveControl::HideActionButton() {
    // Stops the pending timer, so that one left from this button cannot hide the next button
    // early.
    CancelInvoke("HideActionButton");
    // Cleared before the widget test, so a press does nothing from here on even if there is no
    // button to hide.
    actionIndex = -1;
    MenuLevelParent* root = V::menuLelveParent.get();
    if (!root || !root->ActionButton) return;
    root->ActionButton->SetActive(false);
    if (root->ActionButtonText) root->ActionButtonText->SetText("");
}

void FreeDriveControl::OnActionButtonPressed() {
    switch (actionIndex) {
    case kBuyHome: BuyHome(); break;
    case 2: BuyFastFoodBuilding(1); break;
    case 3: BuyFastFoodBuilding(2); break;
    case 8: BuyFastFoodBuilding(3); break;
    case 9: BuyFastFoodBuilding(4); break;
    case kGetFuel: ShowGetFuelMenu(); break;
    case kLift:
        if (CarLifter* lift = closestLifter()) lift->ChangeMoveDirection();
        break;
    default: break;
    }
}

CarLifter* FreeDriveControl::closestLifter() {
    // Outside free drive there is a single lift to work, and no distance is measured.
    if (!V::isFreeDriveMode) return V::carLifter.get();
    if (!V::sceneControl) return nullptr;
    const auto& lifts = V::sceneControl->carLifters;
    CarLifter* best = nullptr;
    int bestMetres = 0;
    // Lift 1 is looked at first, then 2, then 0: on equal whole metres the earlier one stays.
    for (size_t k : {size_t(1), size_t(2), size_t(0)}) {
        CarLifter* lift = k < lifts.size() ? lifts[k].get() : nullptr;
        if (!lift) continue;
        // The cast drops the fraction, so ties are common: with lift 1 at 7.9 m and lift 2 at 7.1
        // m both count as 7 and lift 1 stays. Lift 0 at 6.9 m counts as 6 and wins.
        const int metres = int(glm::length(lift->transform().position() - transform().position()));
        if (!best || metres < bestMetres) {
            best = lift;
            bestMetres = metres;
        }
    }
    return best;
}

void FreeDriveControl::BuyHome() {
    // Owned already: a second tap before the button hid buys nothing.
    if (V::homeOpen) {
        HideActionButton();
        return;
    }
    // Money equal to the price is enough: 500 buys a home priced 500 and leaves 0.
    if (V::money < float(V::homePrice)) {
        Message("Not enough money :(", 4);
        // Opens the money window at once and withdraws the offer, so the purchase does not resume
        // by itself after money is added.
        ShowActionButton(kGetMoney, "Get Money!");
        return;
    }
    // Set together with the stored value: the flag stops a second purchase in this session, and
    // the preference records it beyond the session.
    V::homeOpen = true;
    engine::Prefs::SetInt("homeOpen", 1);
    Message("You have a house :)", 4);
    HideActionButton();
    PlayerDatas::UpdateMoney(-float(V::homePrice));
    if (V::sceneControl) V::sceneControl->HomeBuy(true);
}

void FreeDriveControl::BuyFastFoodBuilding(int id) {
    // BusinessCode doubles as the range check, so an id outside 1 to 4 never reaches the
    // preference key or the money.
    if (BusinessCode(id) < 0) return;
    if (ProfitControl::Owned(id)) {
        HideActionButton();
        return;
    }
    if (V::money < V::FastFoodBuildingPrice) {
        Message("Not enough money :(", 4);
        ShowActionButton(kGetMoney, "Get Money");
        return;
    }
    // Written under the key that ProfitControl gives for this id. The price is taken only after
    // that, and the scene is told last.
    engine::Prefs::SetInt(ProfitControl::OwnedKey(id), 1);
    Message("You have a business :)", 4);
    HideActionButton();
    PlayerDatas::UpdateMoney(-V::FastFoodBuildingPrice);
    if (V::sceneControl) V::sceneControl->BuyFastFood(id, true);
}

void FreeDriveControl::ShowGetFuelMenu() {
    if (levelScript) levelScript->CleanScreen();
    ShowMenu(int(SceneMenu::GetFuel));
    // Called once the window has been switched to, so the fuel screen can prepare itself for this
    // opening.
    if (V::getFuel) V::getFuel->OnOpenGetFuel();
}

void FreeDriveControl::ShowBigMap() {
    ShowMenu(int(SceneMenu::BigMap));
    if (levelScript) levelScript->CleanScreen();
    // The game and its sound go on behind the map.
    engine::Time::SetTimeScale(1);
    engine::AudioListener::SetVolume(V::volume);
    if (V::mapCamera) V::mapCamera->ShowBigMap();
}

// The counterpart of ShowBigMap: the map camera is put back first, then the level controller
// resumes play.
void FreeDriveControl::HideBigMap() {
    if (V::mapCamera) V::mapCamera->HideBigMap();
    if (levelScript) levelScript->Resume();
}

UI_REGISTER_METHOD(FreeDriveControl, OnActionButtonPressed);
UI_REGISTER_METHOD(FreeDriveControl, ShowBigMap);
UI_REGISTER_METHOD(FreeDriveControl, HideBigMap);
