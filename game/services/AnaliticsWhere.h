#pragma once
// Play-time analytics on the main camera object: every 5 minutes of play in levels
// and free drive the minutes go to "AllTimeGamePlay", which the main menu reads
// and resets. It sends no analytics events.
#include "engine/core/Component.h"

class AnaliticsWhere : public engine::Behaviour {
public:
    static constexpr float kPeriodSeconds = 300;
    void Awake() override;
    void Start() override;
    void CountPlayTime();
};
