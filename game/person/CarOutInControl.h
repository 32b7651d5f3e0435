#pragma once
// Car exit and entry, and locking, on the main camera object (added by the scene
// controller at every scene start). Here: its registration; getting in and out
// comes with the on-foot character's subsystem.
#include "engine/core/Component.h"

class CarOutInControl : public engine::Behaviour {
public:
    void Awake() override;
};
