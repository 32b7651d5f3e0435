#pragma once
// Car exit and entry, and locking, on the main camera object (added by the scene
// controller at every scene start). It registers itself; it does not move the
// person in or out of a car yet.
#include "engine/core/Component.h"

class CarOutInControl : public engine::Behaviour {
public:
    void Awake() override;
};
