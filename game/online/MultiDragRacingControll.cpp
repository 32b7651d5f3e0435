/*
 * Keeps the player's side of an online race, from the start line to the payout. The start line
 * sends a message through MultiPlayer; each finish crossing either opens another lap or settles
 * the stake. Winning is decided locally by whether V::TimeMultiRaceCarFinish is still zero, so
 * that value has to be cleared between races. Settling leaves the race mode on: FinishRace ends
 * it, and ExitRace takes the stake before calling FinishRace.
 */
#include "game/online/MultiDragRacingControll.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/MobileCarController.h"
#include "game/online/MultiPlayer.h"
#include "game/online/OnlineConnection.h"

ENGINE_REGISTER_COMPONENT(MultiDragRacingControll);

namespace {
constexpr int kHeld = 1;                 // the controller's race state: full brake, handbrake and clutch
constexpr float kFinishSlowDown = 1.5f;  // the car's velocity is divided by this at the finish

MobileCarController* PlayersController() {
    return V::car ? V::car->GetComponent<MobileCarController>() : nullptr;
}

void AddToCount(const char* key) { engine::Prefs::SetInt(key, engine::Prefs::GetInt(key, 0) + 1); }
} // namespace

void MultiDragRacingControll::Fields(engine::FieldVisitor& f) {
    f("CheckPointOverAll", CheckPointOverAll);
    f("checkPointCount", checkPointCount);
    f("loopOverAll", loopOverAll);
    f("loopCount", loopCount);
    f("freeControlRacing", freeControlRacing);
    f("allCheckPoints", allCheckPoints);
}

void MultiDragRacingControll::Awake() { V::multiDragRacingControll = this; }

void MultiDragRacingControll::SetLapLabel(int currentLoop, int overallLoop) {
    if (V::menuLelveParent) V::menuLelveParent->SetCurrentLoopLabel(currentLoop, overallLoop);
}

void MultiDragRacingControll::onReachedStartLine() {
    auto* online = engine::Engine::Current().findSystem<OnlineConnection>();
    if (!online || !online->IsConnected()) return;
    if (!V::multiPlayer) {
        engine::Log::Info("MultiDragRacingControll: no online controller to tell the opponent the car is at the start");
        return;
    }
    // The invitation's sender id travels as text in the first string, which is how receivers can
    // tell whom the message concerns.
    V::multiPlayer->sendValueStr(MessageCode::RaceAtStartLine, std::to_string(V::LastInvitationReceivedId), "");
}

void MultiDragRacingControll::onReachedFinishLine() {
    // A crossing with checkpoints still missing is ignored and does not count as a lap. In a drag
    // race CheckPointOverAll is 0, so this test is skipped.
    if (CheckPointOverAll > 0 && checkPointCount < CheckPointOverAll) return;
    ++loopCount;
    // With 2 laps of 4 checkpoints, the first full crossing raises loopCount to 1; 1 < 2, so the
    // label shows lap 2 of 2 and the race goes on. The second raises it to 2 and falls through to
    // the finish. With loopOverAll at 0 the first crossing finishes.
    if (loopOverAll > 0 && loopCount < loopOverAll) {
        // Another lap: its checkpoints come back.
        for (auto& checkPoint : allCheckPoints)
            if (checkPoint) checkPoint->SetActive(true);
        checkPointCount = 0;
        SetLapLabel(loopCount + 1, loopOverAll);
        return;
    }
    SetLapLabel(0, 0);
    if (auto* mb = PlayersController()) mb->state = kHeld;
    V::carFinished = true;
    // The opponent's time already here means the opponent finished first.
    if (V::TimeMultiRaceCarFinish != 0) {
        PlayerDatas::UpdateMoney(-float(V::MoneyIfLoose));
        AddToCount("RaceLose");
    } else {
        PlayerDatas::UpdateMoney(float(V::MoneyIfWin));
        AddToCount("RaceWin");
    }
    // Dividing the whole vector keeps the direction of travel: 30 m/s becomes 20 m/s.
    if (auto* body = V::car ? V::car->GetComponent<engine::Rigidbody>() : nullptr)
        body->SetVelocity(body->velocity() / kFinishSlowDown);
}

void MultiDragRacingControll::ExitRace() {
    if (V::mainController) V::mainController->SetMessage("Race wasted!\n-" + std::to_string(V::MoneyIfLoose), 5);
    PlayerDatas::UpdateMoney(-float(V::MoneyIfLoose));
    FinishRace();
}

// Clears the progress and results of one race but leaves the race's setup, CheckPointOverAll and
// loopOverAll, as it was.
void MultiDragRacingControll::resetValue() {
    checkPointCount = 0;
    freeControlRacing = false;
    loopCount = 0;
    for (auto& checkPoint : allCheckPoints)
        if (checkPoint) checkPoint->SetActive(true);
    V::carFinished = V::car2Finished = V::start = V::RaceStarted = false;
    V::isReceivedFinishValueMulti = V::carOnFinish = false;
    // Zero means that no opponent result has arrived; a time left from the previous race would
    // turn the next win into a loss.
    V::TimeMultiRaceCarFinish = 0;
    V::MultiRaceCar100km = V::MultiRaceCar200km = V::MultiRaceCar500km = 0;
    V::MultiRaceCarMaxSpeed = V::MultiRaceWon = V::MultiRaceOverallRace = 0;
}

void MultiDragRacingControll::FinishRace() {
    // RacingGameMode is cleared here and not in resetValue, so resetting the values alone does not
    // leave race mode.
    V::RacingGameMode = V::RaceStarted = V::start = V::carFinished = V::car2Finished = false;
    resetValue();
    if (auto* mb = PlayersController()) mb->isComp = false;
    V::RacingCar2 = nullptr;
    // Only the position bits are removed from the mask; any rotation constraints on the body stay
    // in force.
    if (auto* body = V::car ? V::car->GetComponent<engine::Rigidbody>() : nullptr)
        body->SetConstraints(body->constraints() & ~engine::RigidbodyConstraints::FreezePosition);
    SetLapLabel(0, 0);
    if (auto* hud = V::menuLelveParent.get(); hud && hud->exitRaceButton) hud->exitRaceButton->SetActive(false);
    // The drift aid, off for the race, comes back.
    if (V::driftMode)
        if (auto* datas = V::car ? V::car->GetComponent<CarDatas>() : nullptr) datas->SetDriftMode(true);
}
