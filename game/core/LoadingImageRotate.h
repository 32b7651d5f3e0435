#pragma once
// Spins a loading image about its z axis by `degrees` per second of game frame
// time (it stands still while the game is paused).
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

class LoadingImageRotate : public engine::Behaviour {
public:
    float degrees = 90;
    engine::Vec3 rotationEuler{0, 0, 0};

    void Fields(engine::FieldVisitor& f) override;
    void Update() override;
};
