#pragma once
// Turns a spline car's wheel about its own x axis with the mover's speed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class SplineMove;
} // namespace engine

class RotateWheelWaypointTraffic : public engine::Behaviour {
public:
    engine::Ref<engine::SplineMove> sm;
    float speedKof = 40;  // degrees per metre travelled
    bool FrontWheel = false;

    void Fields(engine::FieldVisitor& f) override;
    void Update() override;
};
