/*
 * Runs the fuel purchase window by switching four scene objects and keeping the price in step with
 * a purchase count saved in the preferences. Start works out the price from that count, BuyFuel
 * charges it and moves it on, and the video path fills the tank without touching money or count.
 * Both paths find the tank through TankToFill and then resume the level. The instance is published
 * in V::getFuel at creation.
 */
#include "game/driving/getFuel.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/FuelTank.h"
#include "game/levels/LevelScript.h"
#include "game/services/AdsControl.h"
#include "game/world/FreeDriveControl.h"

ENGINE_REGISTER_COMPONENT(getFuel);

namespace {
const char* const kCountKey = "buyFuelCount";

void Show(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
} // namespace

void getFuel::Fields(engine::FieldVisitor& f) {
    f("mainContent", mainContent);
    f("HideWhenLoadingRewarded", HideWhenLoadingRewarded);
    f("RewardedLoading", RewardedLoading);
    f("NotEnoughMoneyWindow", NotEnoughMoneyWindow);
    f("buyFuelLabel", buyFuelLabel);
    f("fuelPrice", fuelPrice);
}

// Count 3 gives 3000 and count 12 is cut from 12000 to 10000; zero or a negative count gives 0.
int getFuel::PriceFor(int count) { return std::clamp(count * kPriceStep, 0, kMaxPrice); }

void getFuel::Awake() { V::getFuel = this; }

void getFuel::Start() {
    Show(HideWhenLoadingRewarded, true);
    Show(RewardedLoading, false);
    // With nothing saved the count is 1, so the first tank costs 1000.
    fuelPrice = PriceFor(engine::Prefs::GetInt(kCountKey, 1));
    if (buyFuelLabel) buyFuelLabel->SetText("BUY\n" + std::to_string(fuelPrice));
}

void getFuel::OnOpenGetFuel() {
    Show(HideWhenLoadingRewarded, true);
    Show(mainContent, true);
    Show(RewardedLoading, false);
    Show(NotEnoughMoneyWindow, false);
}

FuelTank* getFuel::TankToFill() {
    engine::SceneObject* car = V::car ? V::car.get() : V::lastUsedCar.get();
    // Each link may be missing: no car, no CarDatas or no tank all end in null, which the callers
    // check before filling.
    auto* datas = car ? car->GetComponent<CarDatas>() : nullptr;
    return datas ? datas->fuelTank.get() : nullptr;
}

void getFuel::BuyFuel() {
    // Leaves before any charge when there is neither a current nor a last used car.
    if (!V::car && !V::lastUsedCar) return;
    if (V::money < float(fuelPrice)) {
        ShowNotEnoughWindow();
        return;
    }
    if (FuelTank* tank = TankToFill()) tank->FullFuelImmediately();
    if (V::levelScript) V::levelScript->Resume();
    // Keeps the amount being paid, because fuelPrice is moved on to the next purchase further
    // down.
    const int price = fuelPrice;
    if (V::mainController) V::mainController->SetMessage("-" + std::to_string(price), 2);
    PlayerDatas::UpdateMoney(-float(price));
    // After a first purchase at 1000 the saved count becomes 2 and the label offers the next tank
    // for 2000.
    const int count = engine::Prefs::GetInt(kCountKey, 1) + 1;
    engine::Prefs::SetInt(kCountKey, count);
    fuelPrice = PriceFor(count);
    if (buyFuelLabel) buyFuelLabel->SetText("BUY\n " + std::to_string(fuelPrice));
    if (V::freeDriveControl) V::freeDriveControl->HideActionButton();
}

void getFuel::WatchAndGetFuel() {
    if (V::adsControl) V::adsControl->ManuallyCachRewardedVideo();
    // Swaps the offers for the loading picture; OnOpenGetFuel or ShowNotEnoughWindow swaps them
    // back.
    Show(HideWhenLoadingRewarded, false);
    Show(RewardedLoading, true);
}

void getFuel::OnRewardedFinished() {
    // The saved count stays as it is, so a tank earned this way does not raise the next price.
    if (FuelTank* tank = TankToFill()) tank->FullFuelImmediately();
    if (V::levelScript) V::levelScript->Resume();
    if (V::menuLelveParent) Show(V::menuLelveParent->ActionButton, false);
}

void getFuel::OnRewardedClosed() {
    // Closing gives no fuel here; it marks the video as cancelled and asks for the fuel menu
    // again.
    if (V::adsControl) V::adsControl->VideoShowCancelled = true;
    if (V::freeDriveControl) V::freeDriveControl->ShowGetFuelMenu();
}

void getFuel::ShowNotEnoughWindow() {
    Show(HideWhenLoadingRewarded, true);
    Show(RewardedLoading, false);
    // Hides the main content as well, which OnOpenGetFuel shows again while it hides this warning.
    Show(mainContent, false);
    Show(NotEnoughMoneyWindow, true);
}

UI_REGISTER_METHOD(getFuel, BuyFuel);
UI_REGISTER_METHOD(getFuel, WatchAndGetFuel);
UI_REGISTER_METHOD(getFuel, OnRewardedClosed);
