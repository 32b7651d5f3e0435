#pragma once
// On each cargo piece: touching anything but the car, the trailer or the other
// pieces (layers 15, 22 and 31) fails the level 0.5 s later with "Load Lost!".
#include "engine/core/Component.h"

class LoadTriger : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& c) override;
};
