#pragma once
// One moving part of the tow truck's platform (the spacer). Extending moves it
// from where it started towards its extended marker, stopping while an obstacle
// lies within 0.22 m ahead of its ray origin; retracting moves it back and
// ignores obstacles. A stopped or unfinished move restarts every second, so a
// part blocked by an obstacle tries again once it is gone.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"

class CarDatas;

class SpacerMove : public engine::Behaviour {
public:
    static constexpr float kRayLength = 0.22f;
    static constexpr float kMoveTime = 5;       // the interpolation factor's time base (s)
    static constexpr float kReached = 0.1f;     // m from the target that counts as there

    engine::Vec3 targetPos{0, 0, 0};
    engine::Ref<engine::Transform> FinalPos;    // marker of the extended place (a sibling of the part)
    float fracComplete = 0;
    float startTime = 0;
    engine::Vec3 dir{0, 0, 0};
    engine::Ref<engine::Transform> rayPos;      // where the obstacle ray starts, cast along its forward
    engine::Vec3 initialLocalPos{0, 0, 0};
    bool Move = false;
    bool targetReached = false;
    bool DoRay = false;
    engine::Ref<CarDatas> truckCarDatas;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    void ExtendSpacer(bool extend);
    void UpdateStepPos();

private:
    void PauseSound();
};
