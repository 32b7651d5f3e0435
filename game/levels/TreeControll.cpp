/*
 * Runs the start lights of a race. Update polls until both cars are ready, then raises `counting`
 * and hands over to the Countdown routine, which lights the lamps and starts the race through
 * LevelScript. The flag stays up after the countdown, so Update does not begin a second one until
 * ResetLights clears it.
 */
#include "game/levels/TreeControll.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/driving/MobileCarController.h"
#include "game/levels/LevelScript.h"
#include "game/levels/MouseCarController.h"

ENGINE_REGISTER_COMPONENT(TreeControll);

void TreeControll::Fields(engine::FieldVisitor& f) {
    f("lightsOn", lightsOn);
    f("counting", counting);
}

void TreeControll::Awake() { V::treeControll = this; }

void TreeControll::ResetLights() {
    // Stopped first, because a countdown still waiting would light its next lamp after the reset.
    StopAllRoutines();
    lightsOn = 0;
    counting = false;
}

void TreeControll::Update() {
    if (counting || V::RaceStarted || !V::RacingGameMode) return;
    // The player's touch controller reports its car at the line; the rival's driver sets its flag.
    auto* mobile = V::FirstCarLevel ? V::FirstCarLevel->GetComponent<MobileCarController>() : nullptr;
    const bool playerReady = V::isReadyCar1 || (mobile && mobile->ready);
    if (!playerReady || !V::isReadyMultRaceCar2) return;
    // Raised before the routine starts, so the next frame's Update returns early.
    counting = true;
    StartRoutine(Countdown());
}

engine::Routine TreeControll::Countdown() {
    if (V::levelScript) V::levelScript->ShowMessage("Start on GREEN Light!", true);
    for (int light = 1; light <= 4; ++light) {
        co_await engine::Seconds(1.f);
        lightsOn = light;
        if (light == 2 && V::RacingCarLevel)
            if (auto* rival = V::RacingCarLevel->GetComponent<MouseCarController>()) rival->KeepHighRPM = true;
    }
    if (V::levelScript) V::levelScript->OnRaceStarted();
}
