#pragma once
// The advertising component on the main camera object. A rewarded video is
// started with the handler that gets the reward; the handler runs once, when
// the video back end reports the video watched to the end. There is no video
// back end yet, so no video plays and no reward arrives on its own.
#include <functional>

#include "engine/core/Component.h"

class AdsControl : public engine::Behaviour {
public:
    // Starts a rewarded video; a newer request replaces a waiting one.
    void ShowRewardedVideo(std::function<void()> onWatched);
    // The player gave up waiting: a video that arrives later pays nothing.
    void CancelRewardedVideo();
    // The current wait was cancelled (set by the cancel button of a wait).
    bool VideoShowCancelled = false;
    // The video was watched to the end: the waiting handler runs once.
    void RewardDelivered();
    bool rewardPending() const { return static_cast<bool>(onWatched_); }

private:
    std::function<void()> onWatched_;
};
