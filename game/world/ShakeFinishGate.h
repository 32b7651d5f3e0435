#pragma once
// The finish banner: it swings about its x axis toward a new random angle of 0 to
// 6 degrees each time it reaches the last one, at `speedShake` degrees per second;
// a passing car swings it faster (its speed / 6, within 1..14) for 2 s.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

class ShakeFinishGate : public engine::Behaviour {
public:
    static constexpr float kNormalShake = 2;

    float speedShake = 1;  // degrees per second
    engine::Vec3 eulerTarget{0};
    engine::Quat targetDirection{1, 0, 0, 0};
    float speed = 1;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    // A car passed the banner's trigger at `speed` m/s.
    void SetHighSpeed(float speed);
    // Timed call by name: the swing speed back to normal.
    void ResetSpeed();
};
