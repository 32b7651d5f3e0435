#pragma once
// The start-light tree of a drag race: once both cars stand at their start lines it
// shows "Start on GREEN Light!" and switches its four lights after 1, 2, 3 and 4 s;
// at the second the rival keeps its engine revving, at the fourth (green) the race
// starts (LevelScript::OnRaceStarted).
#include "engine/core/Component.h"

class TreeControll : public engine::Behaviour {
public:
    int lightsOn = 0;
    bool counting = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Update() override;
    void ResetLights();

private:
    engine::Routine Countdown();
};
