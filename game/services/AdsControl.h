#pragma once
// The advertising component on the main camera object. A rewarded video is
// started with the handler that gets the reward; the handler runs once, when
// the video back end reports the video watched to the end. The free-drive
// request (the get-fuel window's) stops game time while it waits; its reward
// fills the tank through the window, and so does a video that fails to load.
// A request the player cancelled gets nothing. There is no video back end yet,
// so no video plays and no reward arrives on its own.
#include <functional>

#include "engine/core/Component.h"

class AdsControl : public engine::Behaviour {
public:
    // Starts a rewarded video; a newer request replaces a waiting one.
    void ShowRewardedVideo(std::function<void()> onWatched);
    // The free-drive request: loads and shows a rewarded video, game time stopped meanwhile.
    void ManuallyCachRewardedVideo();
    // The player gave up waiting: a video that arrives later pays nothing.
    void CancelRewardedVideo();
    // The current wait was cancelled (set by the cancel button of a wait).
    bool VideoShowCancelled = false;
    // The video was watched to the end: the waiting handler runs once, unless cancelled.
    void RewardDelivered();
    // The video could not be loaded: in free drive the player's tank is filled anyway.
    void RewardedVideoFailedToLoad();
    bool rewardPending() const { return static_cast<bool>(onWatched_); }

private:
    std::function<void()> onWatched_;
};
