#pragma once
// A prop that flies straight ahead (at most one metre per frame) and jumps back to
// where it started once it is more than `maxDistance` away.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

class MoveForward : public engine::Behaviour {
public:
    float speed = 10;  // m/s, drawn anew when it starts
    engine::Vec3 initPos{0};
    float maxDistance = 100;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    // Timed call by name, every 1 s.
    void DistanceStep();
};
