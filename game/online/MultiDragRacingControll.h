#pragma once
// The online race controller of the free-drive scene (on the camera object),
// registered as V.multiDragRacingControll. Here: what the player's car reports
// during a drag or loop race against another player: the start line (the opponent
// is told), the checkpoints and laps, the finish with its outcome and stake, and
// leaving the race area (the exit penalty, after which the race ends).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/online/MessageCodes.h"

namespace engine {
class SceneObject;
}

class MultiDragRacingControll : public engine::Behaviour {
public:
    int CheckPointOverAll = 0;  // checkpoints per lap: 0 in drag races, 4 in loop races
    int checkPointCount = 0;    // checkpoints passed in this lap
    int loopOverAll = 0;        // laps of the race, 0 in drag races
    int loopCount = 0;          // laps completed
    bool freeControlRacing = false;  // the player steers (loop races)
    std::vector<engine::Ref<engine::SceneObject>> allCheckPoints;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    // The player's car stands at the start line: while connected, the opponent
    // (the sender of the last race invitation) is told.
    void onReachedStartLine();
    // The player's car crossed the finish of the agreed race: a lap is counted once
    // every checkpoint of it was passed; after the last lap the car is held, the
    // stake is paid (won: no result of the opponent has arrived yet) or taken, the
    // win or loss is counted and the car is slowed.
    void onReachedFinishLine();
    // The player's car left the race area during the race: the stake is lost and
    // the race ends (the opponent is not told and races on).
    void ExitRace();
    // Ends the race: the race flags and values are cleared and the car goes back
    // to free driving.
    void FinishRace();

private:
    void resetValue();
    static void SetLapLabel(int currentLoop, int overallLoop);
};
