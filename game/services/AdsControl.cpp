/*
 * Keeps at most one waiting reward handler: a request stores it, and delivery, cancelling or a
 * load failure takes it away.
 */
#include "game/services/AdsControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/driving/FuelTank.h"
#include "game/driving/getFuel.h"

ENGINE_REGISTER_COMPONENT(AdsControl);

void AdsControl::ShowRewardedVideo(std::function<void()> onWatched) {
    // Clears the mark of an earlier cancel, which would otherwise block this request's reward.
    VideoShowCancelled = false;
    onWatched_ = std::move(onWatched);
}

void AdsControl::ManuallyCachRewardedVideo() {
    ShowRewardedVideo([] {
        // Mode and window are checked when the reward comes, as either may have changed since the
        // request.
        if (V::isFreeDriveMode && V::getFuel) V::getFuel->OnRewardedFinished();
    });
    if (V::isFreeDriveMode) engine::Time::SetTimeScale(0);
}

void AdsControl::CancelRewardedVideo() {
    VideoShowCancelled = true;
    onWatched_ = nullptr;
}

void AdsControl::RewardDelivered() {
    // Emptied before the call, so the handler can start a new request without losing it
    // afterwards.
    auto handler = std::move(onWatched_);
    onWatched_ = nullptr;
    if (handler && !VideoShowCancelled) handler();
}

void AdsControl::RewardedVideoFailedToLoad() {
    onWatched_ = nullptr;
    if (!V::isFreeDriveMode) return;
    // On foot there may be no current car, so the last used one gets the fuel.
    engine::SceneObject* car = V::car ? V::car.get() : V::lastUsedCar.get();
    auto* datas = car ? car->GetComponent<CarDatas>() : nullptr;
    if (datas && datas->fuelTank) datas->fuelTank->FullFuelImmediately();
}
