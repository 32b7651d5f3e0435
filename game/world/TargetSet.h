#pragma once
// A road trigger (tag "TargetIndex") that sets the player's lane index and may
// limit the speed on its stretch; the car's trigger handling reads it.
#include "engine/core/Component.h"

class TargetSet : public engine::Behaviour {
public:
    int targetIndexToSetMainRoad = 0;   // main-loop index to set; 0 = none
    int targetIndexToSetMountain = 0;   // mountain-loop index to set; 0 = none
    float setSpeed = 0;                 // speed limit in m/s; 0 = none
    int targetArrayToSet = 0;           // kept for the scene data; read by nothing

    void Fields(engine::FieldVisitor& f) override;
};
