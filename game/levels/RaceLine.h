#pragma once
// A start or finish line of a level drag race, on its trigger ("stop" or "Finish").
// The player's car stops at its start line and is ready; at the finish the race is
// decided 0.5 s later: won when the rival had not finished, else lost.
#include "engine/core/Component.h"

class RaceLine : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    // The player's car crossed the finish: decide the race 0.5 s later.
    void PlayerFinished();
};
