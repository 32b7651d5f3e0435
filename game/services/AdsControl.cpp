#include "game/services/AdsControl.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AdsControl);

void AdsControl::ShowRewardedVideo(std::function<void()> onWatched) { onWatched_ = std::move(onWatched); }

void AdsControl::RewardDelivered() {
    auto handler = std::move(onWatched_);
    onWatched_ = nullptr;
    if (handler) handler();
}
