#include "game/services/AdsControl.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AdsControl);

void AdsControl::ShowRewardedVideo(std::function<void()> onWatched) {
    VideoShowCancelled = false;
    onWatched_ = std::move(onWatched);
}

void AdsControl::CancelRewardedVideo() {
    VideoShowCancelled = true;
    onWatched_ = nullptr;
}

void AdsControl::RewardDelivered() {
    auto handler = std::move(onWatched_);
    onWatched_ = nullptr;
    if (handler) handler();
}
