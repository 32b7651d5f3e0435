// Level play: the countdown, the corner hints and the completion test every frame,
// the fail and level-done menus with their rewards, the best time, the
// rewarded-video flows, the camera glide, moving on and restarting in place.
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/kits/Localization.h"
#include "engine/kits/NumberFormat.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Label.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Typewriter.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/levels/LevelScript.h"
#include "game/levels/LoadControl.h"
#include "game/levels/SceneLookup.h"
#include "game/levels/SceneMenu.h"
#include "game/services/AdsControl.h"
#include "game/services/AnaliticsWhere.h"

using engine::Log;
using engine::Prefs;

namespace {

// The localised text of a key, or the key itself when the lookup has none.
std::string Localised(const std::string& key) {
    // Keys such as "Time is over!" are English sentences themselves, so a missing translation
    // still gives the player readable text.
    std::string text = engine::Localization::Get(key);
    return text.empty() ? key : text;
}

} // namespace

// Works from the number of corners inside, then from which ones. The result is an index into the
// level's messages, and the caller must check it against the list size. The important flag is
// written on every path, so its old value does not matter.
int LevelScript::HintFor(bool rr, bool rl, bool fr, bool fl, bool& important) {
    important = false;
    const int count = int(rr) + int(rl) + int(fr) + int(fl);
    if (count == 2) {
        if (rr && rl) return 0;
        if (fr && fl) return 1;
        if (rl && fl) return 2;
        if (rr && fr) return 3;
        // The four side pairs have returned above, so the two diagonal pairs are what is left, and
        // both count as important.
        important = true;
        if (rl && fr) return 4;
        return 5;  // RR and FL: the title slot
    }
    // Three corners share the text of the RL and FR diagonal. For example RR, RL and FR give 4,
    // while RR, FR and FL, with RL missing, fall through to -1 and leave the shown message alone.
    if (count == 3 && !(rr && fr && fl)) {
        important = true;
        return 4;
    }
    return -1;
}

// Has two parts. The clock is tested on each frame of a started level; the corner hints and the
// completion test run when V::isShowNewMessage asks for them, and the request is cleared at the
// end.
void LevelScript::Update() {
    if (!V::LevelStarted) return;
    if (IsFollowLevel()) TimeLeft -= engine::Time::deltaTime();
    // A narrow band replaces an exact comparison, which a falling float would hardly ever meet.
    // Several frames can land in it and simply show the same text again.
    if (TimeLeft < 10 && TimeLeft > 9.8f) ShowMessage("less than 10s left!", true);
    // Running out of time has opposite meanings: in the follow level the player has kept up to the
    // end and wins, elsewhere the level is failed.
    if (TimeLeft < 0) {
        // Cleared before the outcome is opened, so later frames leave at the top of Update until
        // play is started or continued.
        V::LevelStarted = false;
        if (IsFollowLevel()) {
            OpenLevelDoneMenu();
        } else {
            V::failString = "Time is over!";
            OpenFailMenu();
        }
        return;
    }
    // On foot the method leaves without clearing the request, so the corner check is still due
    // when the player is back in the car.
    if (!V::isShowNewMessage || V::OutOfCar) return;
    ShowArrow();
    auto* car = PlayerCar();
    std::string message;
    bool important = false;
    bool wrongWay = false;
    if (isReverseParking && car && AngleMeasurePoint) {
        // The vector from the car to the measure point is compared with the car's forward
        // direction: a point straight ahead gives 0 degrees, one beside the car 90 and one right
        // behind it 180.
        engine::Vec3 to = AngleMeasurePoint->position() - car->transform().position();
        const engine::Vec3 fwd = car->transform().forward();
        const float len = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
        float angle = 0;
        // With the car exactly on the point there is no direction to divide by; the angle then
        // stays 0 and does not count as the wrong way.
        if (len > 0) {
            // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN and the
            // comparisons below would all fail. The clamp keeps it in range.
            const float c = std::clamp((fwd.x * to.x + fwd.y * to.y + fwd.z * to.z) / len, -1.f, 1.f);
            angle = std::acos(c) * 57.29578f;
        }
        // From 110 degrees on, the hints and the completion test below are skipped, so four
        // corners inside do not finish the level with the car facing this way.
        if (angle >= 110) {
            wrongWay = true;
            if (angle > 110) {
                message = Localised("make a reverse parking");
                // The flag is used up here, so the large sign appears once for each time it is
                // set, while the text message can be repeated.
                if (V::EnteredParkingCube) {
                    V::EnteredParkingCube = false;
                    ShowReverseSign();
                }
            }
            HideArrow();
            important = false;
        }
    }
    if (!wrongWay) {
        const int hint = HintFor(V::RRight, V::RLeft, V::FRight, V::FLeft, important);
        // A record with fewer messages than the index leaves the text empty, and an empty text
        // keeps the message already on screen.
        if (hint >= 0 && messages && size_t(hint) < messages->size()) message = Localised((*messages)[size_t(hint)]);
        // With four corners HintFor returns -1, so no hint competes with the texts chosen here. A
        // damaged car cannot complete the level, however well it stands.
        if (V::FLeft && V::FRight && V::RLeft && V::RRight && !V::isCarDamaged) {
            bool trailerBlocks = false;
            // A required angle of 0 turns the trailer test off.
            if (V::Trailer && RelativeTrailerANgle != 0) {
                // The trailer's yaw may differ from the required angle by up to 5 degrees. With 90
                // required, a yaw of 93 differs by 3 and passes, while 97 differs by 7 and blocks
                // completion.
                differenceAngle = std::abs(std::abs(V::Trailer->transform().eulerAngles().y) - RelativeTrailerANgle);
                if (differenceAngle > 5) {
                    message = "Park a Trailer Straight";
                    important = true;
                    trailerBlocks = true;
                }
            }
            // A car without a body counts as standing still.
            auto* body = CarBody();
            const float speed = body ? glm::length(body->velocity()) : 0.f;
            if (!trailerBlocks && speed > 0.5f && CheckForStop) {
                // A car that rolls to a stop inside the corners need not cause another corner
                // change, so the check asks for itself again after a second. Without this the
                // level could stay unfinished with the car parked correctly.
                Invoke("CheckAgainState", 1.f, [this] { CheckAgainState(); });
                message = "Stop here!";
                important = true;
            } else if (!trailerBlocks) {
                // The message is still empty on this path, so the ShowMessage call below does not
                // overwrite what the done menu shows.
                OpenLevelDoneMenu();
            }
        }
    }
    const bool none = !(V::FLeft || V::FRight || V::RLeft || V::RRight);
    if (ParkHere3DText) ParkHere3DText->SetActive(none && V::CurrentCamIndex != 6);
    if (!message.empty()) ShowMessage(message, important);
    V::isShowNewMessage = false;
}

void LevelScript::CheckAgainState() { V::isShowNewMessage = true; }

// Places the arrow so that it points towards the corners still missing. At a velo of 5 or more it
// returns early and leaves the arrow as it was.
void LevelScript::ShowArrow() {
    auto* car = PlayerCar();
    if (!car || !Arrow) return;
    auto* drivetrain = car->GetComponent<Drivetrain>();
    if (drivetrain && drivetrain->velo >= 5) return;
    Arrow->SetActive(true);
    auto c = [](const engine::Ref<engine::Transform>& t) { return t ? t->position() : engine::Vec3(0, 0, 0); };
    const bool fl = V::FLeft, fr = V::FRight, rl = V::RLeft, rr = V::RRight;
    const int count = int(fl) + int(fr) + int(rl) + int(rr);
    engine::Vec3 at{0, 0, 0}, target{0, 0, 0};
    if (count == 3) {
        // With one corner missing the arrow starts at the other corner of the same axle: if FL is
        // missing it stands at FR and points to FL.
        if (!fl) at = c(FR), target = c(FL);
        else if (!fr) at = c(FL), target = c(FR);
        else if (!rl) at = c(RR), target = c(RL);
        else at = c(RL), target = c(RR);
    } else if (count == 2) {
        // With two corners inside it starts at the centre of all four and points to the middle of
        // the missing pair. With RR and RL inside, that is the midpoint of FL and FR. Diagonal
        // pairs set no target.
        at = (c(FL) + c(FR) + c(RL) + c(RR)) * 0.25f;
        if (rr && rl) target = (c(FL) + c(FR)) * 0.5f;
        else if (fr && fl) target = (c(RL) + c(RR)) * 0.5f;
        else if (rl && fl) target = (c(RR) + c(FR)) * 0.5f;
        else if (rr && fr) target = (c(RL) + c(FL)) * 0.5f;
    }
    // A zero target stands for no direction, as with a diagonal pair or with none, one or all four
    // corners inside. The arrow is then moved to the world origin instead of pointing somewhere
    // misleading.
    if (target == engine::Vec3(0, 0, 0)) at = {0, 0, 0};
    Arrow->transform().SetPosition(at);
    // The target takes the arrow's own height, so the arrow turns about the vertical and does not
    // tilt.
    Arrow->transform().LookAt(engine::Vec3(target.x, at.y, target.z));
    // The earlier timer is dropped first, so the two seconds count from the latest showing and an
    // old timer cannot hide the arrow early.
    CancelInvoke("HideArrow");
    Invoke("HideArrow", 2.f, [this] { HideArrow(); });
}

void LevelScript::HideArrow() {
    if (Arrow) Arrow->SetActive(false);
}

void LevelScript::ShowReverseSign() {
    auto* root = V::menuLelveParent.get();
    if (!root || !root->ReverseSign) return;
    root->ReverseSign->SetActive(true);
    if (auto* tween = root->ReverseSign->GetComponent<ui::TweenScale>()) {
        // Rewinding lets the sign play its growth again on a later showing, instead of staying at
        // the end of the last one.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
    Invoke("HideReverseSing", 3.f, [this] { HideReverseSing(); });
}

void LevelScript::HideReverseSing() {
    if (auto* root = V::menuLelveParent.get(); root && root->ReverseSign) root->ReverseSign->SetActive(false);
}

// Repeated every 0.1 seconds after a continued attempt and stopped by OpenFailMenu. Besides
// refreshing the labels it can fail the follow level, so it is more than display code.
void LevelScript::UpdateLeftTime() {
    auto* root = V::menuLelveParent.get();
    if (!root) return;
    if (root->TimeLabel) root->TimeLabel->SetText(engine::FormatNumber(TimeLeft, "N1"));
    if (RacingLevel && V::RacingCarLevel && V::FirstCarLevel && root->TimeLabel) {
        // Progress is the straight distance of each car from its own start, so different start
        // places do not count as a lead. With the player 120 m away and the rival 108 m, the label
        // shows "+12m".
        const float dRival = glm::length(V::RacingCarLevel->transform().position() - racingCarInitialPos);
        const float dPlayer = glm::length(V::FirstCarLevel->transform().position() - carInitialPos);
        root->TimeLabel->SetText(RaceLeadText(dPlayer - dRival, green, red));
    }
    if (IsFollowLevel() && V::CarToFollow) {
        // The gap is measured from the driver's figure when there is one, otherwise from the car.
        const engine::SceneObject* me = V::driverPerson ? V::driverPerson.get() : PlayerCar();
        if (!me) return;
        const float d = glm::length(me->transform().position() - V::CarToFollow->transform().position());
        if (root->DistanceLabel) root->DistanceLabel->SetText("Distance: " + engine::FormatNumber(d, "N1") + "m");
        // The attemptEnded test comes before failString is written, so a late tick cannot replace
        // the reason of a failure already shown.
        if (d > 70 && !attemptEnded) {
            V::failString = "Drive Faster!";
            OpenFailMenu();
        }
    }
}

std::string LevelScript::RaceLeadText(float lead, const std::string& green, const std::string& red) {
    const std::string whole = engine::FormatNumber(lead, "F0");
    // A negative number brings its own minus sign, so a sign is added just for the lead.
    if (lead >= 0) return green + "+" + whole + "m";
    return red + whole + "m";
}

// Opens a menu after a short pause and then types out the fail text. It waits in real seconds
// because CleanScreen has stopped game time, and a wait on game time would not end.
engine::Routine LevelScript::ShowMenuAfter(int menu) {
    co_await engine::RealSeconds(0.6f);
    SetActiveFalseEachMenu(menu);
    if (auto* root = V::menuLelveParent.get(); root && root->FailLabel) {
        root->FailLabel->SetText(V::failString);
        root->FailLabel->gameObject().SetActive(true);
        if (auto* typewriter = root->FailLabel->GetComponent<ui::Typewriter>()) typewriter->Restart();
    }
}

// V::failString must be set before the call, since the label, the message and the log all read it.
void LevelScript::OpenFailMenu() {
    // One outcome per attempt: a level already done or failed stays so.
    if (attemptEnded) {
        Log::Debug("LevelScript: fail \"", V::failString, "\" ignored, this attempt has ended");
        return;
    }
    attemptEnded = true;
    // A pending parking check or cargo failure belongs to the attempt that has just ended, so both
    // are cancelled before they can fire behind the menu.
    CancelInvoke("CheckAgainState");
    if (V::loadControl) V::loadControl->CancelInvoke("onLevelFail");
    auto* root = V::menuLelveParent.get();
    if (root) {
        if (root->levelFailShowItems) root->levelFailShowItems->SetActive(true);
        if (root->LoadingRewardVideo) root->LoadingRewardVideo->SetActive(false);
    }
    const std::string text = Localised(V::failString);
    if (root && root->FailLabel) root->FailLabel->SetText(text);
    ShowMessage(text, true);
    Log::Info("LevelScript: level ", CurrentId(), " failed: ", V::failString);
    StartRoutine(ShowMenuAfter(int(SceneMenu::Fail)));
    // The menu opens at once with its label hidden; ShowMenuAfter selects it again 0.6 seconds
    // later and brings the label in with the typewriter effect.
    SetActiveFalseEachMenu(int(SceneMenu::Fail));
    if (root && root->FailLabel) root->FailLabel->gameObject().SetActive(false);
    if (root && root->menus.size() > 5 && root->menus[5])
        if (auto* slide = root->menus[5]->GetComponent<ui::TweenPosition>()) {
            slide->ResetToBeginning();
            slide->PlayForward();
        }
    CleanScreen();
    // Stops the repeated time display; WatchAndContinue2 starts it again if the attempt goes on.
    CancelInvoke("UpdateLeftTime");
}

// Runs the remaining time down to zero while the money climbs. This is display alone: the reward
// is paid before it starts. The counter is a field, so other methods can end the loop early by
// setting it to 0.
engine::Routine LevelScript::DoneLabelUpdate(float leftTime) {
    auto* root = V::menuLelveParent.get();
    showLeftTime = leftTime;
    auto* scale = root && root->MoneyWonLevelLabel ? root->MoneyWonLevelLabel->GetComponent<ui::TweenScale>() : nullptr;
    if (scale) scale->SetEnabled(true);
    // The time used is the limit minus what is left. A continued attempt adds 60 to both, so the
    // extra minute does not distort the result.
    const std::string timeText = engine::FormatNumber(levelTime - TimeLeft, "F1");
    while (showLeftTime > 0) {
        currentLeftTime = showLeftTime;
        showLeftTime = std::max(0.f, showLeftTime - 0.4f);
        // Whole seconds are paid at 30 each. After three steps 1.2 seconds are counted and 30 is
        // shown; from 20.5 seconds the count ends at 20 times 30, or 600, the amount
        // OpenLevelDoneMenu paid.
        showMoney = int(leftTime - showLeftTime) * 30;
        if (root && root->DoneLabel)
            root->DoneLabel->SetText("Good!\nTime: " + timeText + "s\n" + green + "Time Left: " +
                                     engine::FormatNumber(showLeftTime, "F1") + end_color);
        if (root && root->MoneyWonLevelLabel) root->MoneyWonLevelLabel->SetText("+" + std::to_string(showMoney));
        co_await engine::RealSeconds(0.001f);
    }
    if (root && root->DoneLabel) root->DoneLabel->SetText("Good!\nTime: " + timeText + "s");
    if (scale) scale->SetEnabled(false);
    // Switching the tween off can leave the label at some size in between, so a fixed size is set
    // by hand.
    if (root && root->MoneyWonLevelLabel) root->MoneyWonLevelLabel->transform().SetLocalScale({1.3f, 1.3f, 1.3f});
}

void LevelScript::OpenLevelDoneMenu() {
    // One outcome per attempt: a second completion pays nothing and sends no event.
    if (attemptEnded) {
        Log::Debug("LevelScript: completion ignored, this attempt has ended");
        return;
    }
    attemptEnded = true;
    CancelInvoke("CheckAgainState");
    if (V::loadControl) V::loadControl->CancelInvoke("onLevelFail");
    auto* root = V::menuLelveParent.get();
    CleanScreen();
    int paid = 0;
    if (RewardByTime) {
        // The fraction of a second is dropped before multiplying: 42.7 seconds left pay 42 times
        // 30, or 1260.
        paid = int(TimeLeft) * 30;
        // The money is booked before the counter starts, so leaving the menu during the count
        // loses nothing.
        PlayerDatas::UpdateMoney(float(paid));
        StartRoutine(DoneLabelUpdate(TimeLeft));
    } else if (IsFollowLevel()) {
        paid = 10000;
        if (root && root->DoneLabel) root->DoneLabel->SetText("Great Driving!\n");
        PlayerDatas::UpdateMoney(float(paid));
        if (root && root->MoneyWonLevelLabel) root->MoneyWonLevelLabel->SetText("+" + std::to_string(paid));
    } else {
        paid = RewardMoney;
        if (root && root->DoneLabel) root->DoneLabel->SetText(green + "#1" + end_color + "\n Great Driving!" + end_color);
        if (root && root->MoneyWonLevelLabel) root->MoneyWonLevelLabel->SetText("+" + std::to_string(paid));
        PlayerDatas::UpdateMoney(float(paid));
    }
    Log::Info("LevelScript: level ", CurrentId(), " done, paid ", paid);
    // The stored result is the time used, not the time left, so a smaller value is the better one.
    PlayerDatas::RecordBestReuslt(levelTime - TimeLeft);
    if (IsFollowLevel() || RacingLevel) {
        // Follow and racing levels open the menu at once. The others first show "Done!" while the
        // camera glides, and ShowMenuAfter brings the menu in 0.6 seconds later.
        SetActiveFalseEachMenu(int(SceneMenu::LevelDone));
    } else {
        ShowMessage("Done!", true);
        StartRoutine(ShowMenuAfter(int(SceneMenu::LevelDone)));
        if (auto* car = PlayerCar()) SetSmoothCamMove(car->transform().position(), initialCamPos);
    }
    if (mainController) mainController->SendEventLevelDone(levelTime - TimeLeft);
    PlayerDatas::SendDoneInOneDay();
    if (root && root->DoubleMoneyButton) root->DoubleMoneyButton->SetActive(!V::LowRAM);
    if (root && root->menus.size() > 4 && root->menus[4])
        if (auto* slide = root->menus[4]->GetComponent<ui::TweenPosition>()) {
            slide->ResetToBeginning();
            slide->PlayForward();
        }
}

void LevelScript::DoubleMoneyButton() {
    showLeftTime = 0;
    // The menu object is hidden directly and not through SetActiveFalseEachMenu, so V::MenuIndex
    // still says LevelDone. RewardedVideoWatched and CancelRewardVideo depend on that to tell this
    // case from a failed level.
    if (auto* root = V::menuLelveParent.get(); root && root->menus.size() > 4 && root->menus[4])
        root->menus[4]->SetActive(false);
    WatchAndContinue1();
}

void LevelScript::DoubleMoney() {
    showLeftTime = 0;
    const int amount = int(TimeLeft * 30);
    // OpenLevelDoneMenu has already paid once, so a single further amount is added here while the
    // label shows twice that amount.
    PlayerDatas::UpdateMoney(float(amount));
    if (auto* root = V::menuLelveParent.get(); root && root->MoneyWonLevelLabel)
        root->MoneyWonLevelLabel->SetText("+" + std::to_string(2 * amount));
    // RewardedVideoWatched set time running before this call; the done menu is still open, so it
    // is stopped again.
    engine::Time::SetTimeScale(0);
}

// Shared by the fail menu and the money doubling. It shows the waiting state and asks for the
// video; nothing is paid or resumed until the callback reports that the video was watched.
void LevelScript::WatchAndContinue1() {
    auto* root = V::menuLelveParent.get();
    if (root) {
        if (root->levelFailShowItems) root->levelFailShowItems->SetActive(false);
        if (root->LoadingRewardVideo) root->LoadingRewardVideo->SetActive(true);
        if (root->CancelShowRewardButton) root->CancelShowRewardButton->SetActive(true);
    }
    Log::Info("LevelScript: rewarded video requested");
    if (V::adsControl) V::adsControl->ShowRewardedVideo([this] { RewardedVideoWatched(); });
}

void LevelScript::RewardedVideoWatched() {
    // From the done menu the video doubles the reward; after a fail the level goes on.
    if (V::MenuIndex != int(SceneMenu::LevelDone)) {
        WatchAndContinue2();
        return;
    }
    engine::Time::SetTimeScale(1);
    DoubleMoney();
    // Used here as clean-up after a success: it removes the loading display and brings back the
    // done menu that DoubleMoneyButton hid.
    CancelRewardVideo();
}

// Carries on with the same attempt from where the car stands, without a new set-up. The outcome
// guard is lifted first, so the attempt can again be completed or failed.
void LevelScript::WatchAndContinue2() {
    attemptEnded = false;
    // The old repetition is removed before a new one is added, so two of them never tick side by
    // side.
    CancelInvoke("UpdateLeftTime");
    InvokeRepeating("UpdateLeftTime", 0.f, 0.1f, [this] { UpdateLeftTime(); });
    Resume();
    V::LevelStarted = true;
    CancelInvoke("ResetCarDamageBool");
    // The damage flag is kept for five more seconds. While it is set, Update does not accept four
    // corners as a completion.
    Invoke("ResetCarDamageBool", 5.f, [this] { ResetCarDamageBool(); });
    setVelocityAfter();
    if (V::Trailer) Invoke("setVelocityAfter", 0.5f, [this] { setVelocityAfter(); });
    V::throttleInput = V::brakeInput = V::handbrakeInput = V::ClutchInput = 0;
    V::StarterInput = false;
    // Ends a camera glide started by SetSmoothCamMove, so the camera is not held on its target
    // during play.
    if (carCameras) carCameras->FollowPosRot = false;
    V::loadColidedInvoked = false;
    if (!IsFollowLevel()) {
        // After a time-out TimeLeft is just below 0, so this leaves nearly a full minute. The
        // follow level gets none, because there the end of the clock is the win.
        TimeLeft += 60;
        levelTime += 60;
    }
    if (HasLoad != 0 && V::loadControl) {
        // The cargo is placed now and once more half a second later through resetLoadAfter, after
        // the car has started moving again.
        PlaceCargo(false);
        Invoke("resetLoadAfter", 0.5f, [this] { resetLoadAfter(); });
    }
}

void LevelScript::resetLoadAfter() { PlaceCargo(false); }

void LevelScript::ResetCarDamageBool() { V::isCarDamaged = false; }

// Serves both the cancel button and the end of a watched video, so it must stay harmless when
// there is no video left to cancel.
void LevelScript::CancelRewardVideo() {
    if (V::adsControl) V::adsControl->CancelRewardedVideo();
    auto* root = V::menuLelveParent.get();
    if (!root) return;
    if (root->levelFailShowItems) root->levelFailShowItems->SetActive(true);
    if (root->LoadingRewardVideo) root->LoadingRewardVideo->SetActive(false);
    // The index still says LevelDone after DoubleMoneyButton, so the menu it hid can be shown
    // again without a new switch or fade.
    if (V::MenuIndex == int(SceneMenu::LevelDone) && root->menus.size() > 4 && root->menus[4])
        root->menus[4]->SetActive(true);
}

void LevelScript::EnableCancelButton() {
    if (auto* root = V::menuLelveParent.get(); root && root->CancelShowRewardButton)
        root->CancelShowRewardButton->SetActive(true);
}

// Both positions are world points; rotPos is the point to look at, not a set of angles. The moving
// helpers are first put at the camera and the car, so the glide starts from the present view and
// does not jump.
void LevelScript::SetSmoothCamMove(const engine::Vec3& rotPos, const engine::Vec3& pos) {
    auto* cam = carCameras.get();
    if (!cam) return;
    if (cam->posTargetFollow) cam->posTargetFollow->SetPosition(transform().position());
    if (cam->rotTargetFollow && PlayerCar()) cam->rotTargetFollow->SetPosition(PlayerCar()->transform().position());
    cam->FollowPosRot = true;
    cam->targetPositon = pos;
    cam->targetPositionOfRotation = rotPos;
}

void LevelScript::NextLevel() {
    // A running reward counter has one step left from 0.1, since 0.1 minus 0.4 is held at 0. It so
    // shows the full amount and ends, and the short delay lets that happen before "Loading..." is
    // written.
    showLeftTime = 0.1f;
    Invoke("LoadNextScene", 0.01f, [this] { LoadNextScene(); });
    // The done menu stopped time, and the next level must not begin frozen.
    engine::Time::SetTimeScale(1);
}

void LevelScript::LoadNextScene() {
    auto* root = V::menuLelveParent.get();
    if (root && root->DoneLabel) root->DoneLabel->SetText("Loading...");
    // Without a name this drops all pending calls of this component, so a delayed check, hint or
    // time update cannot reach into the next level.
    CancelInvoke();
    const int loaded = engine::SceneManager::activeSceneBuildIndex();
    if (loaded + 1 == V::FreeDriveIndex) V::isMultiFree = true;
    const int current = CurrentId();
    // The successor is looked up from the current id, so this has to come before V::CurrentLevel
    // is replaced.
    auto next = PlayerDatas::getNextSceneData(current);
    if (!next) {
        // The last level of the order has no successor: back to the start scene.
        Log::Info("LevelScript: level ", current, " is the last of the play order; leaving for the menu");
        OpenMainMenu();
        return;
    }
    V::CurrentLevel = next;
    oneLevelScript = next;
    // A next level in the same scene is built in place by RestartScene; a scene load is needed
    // just when the scene differs.
    if (next->SceneForLoad == loaded) {
        RestartScene();
    } else {
        if (V::LowRAM) PlayerDatas::UnloadResource();
        engine::SceneManager::LoadScene(next->SceneForLoad);
    }
}

// Clears away the objects of the last attempt and sets up V::CurrentLevel in the loaded scene. The
// order is to detach what must survive, destroy the spawned objects, reset the flags and then
// build.
void LevelScript::RestartScene() {
    CancelInvoke("StartChangingPos");
    // The sound source, the cargo and the tow load may hang under a car or trailer. They are taken
    // off first, because destroying a parent would take them with it.
    if (V::beepSource) V::beepSource->transform().SetParent(nullptr);
    if (V::loadControl) {
        V::loadControl->ResetParentBack();
        V::loadControl->DisableLoad();
    }
    if (towLoad) {
        towLoad->transform().SetParent(nullptr);
        towLoad->SetActive(false);
    }
    // The global reference is cleared along with the object, so the set-up below does not find one
    // that is about to disappear.
    auto destroy = [](V::Obj& o) {
        if (o) engine::Destroy(o.get());
        o = nullptr;
    };
    // V::car can be the same object as the player's or the rival's level car. It is destroyed here
    // just when it is a third one, so no object is destroyed twice.
    if (V::car && V::car != V::FirstCarLevel && V::car != V::RacingCarLevel) destroy(V::car);
    destroy(V::RacingCarLevel);
    destroy(V::FirstCarLevel);
    destroy(V::driverPerson);
    destroy(V::Trailer);
    destroy(V::CarToFollow);
    V::car = nullptr;
    // The destroyed objects go at the end of this frame; the new ones are made now.
    attemptEnded = false;
    // The set-up mark is taken back before SetUpLevel, because the level has to be built afresh
    // for the new attempt.
    setUpDone_ = false;
    SetUpLevel();
    if (V::LowRAM) PlayerDatas::UnloadResource();
}
