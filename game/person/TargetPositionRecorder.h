#pragma once
// The stored local positions of one seat's target points (zero: not recorded), on
// each target set. With the developer switch V::testModeDriverAction on it records
// the points' current places every frame; otherwise it only holds them.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"

class TargetPositionRecorder : public engine::Behaviour {
public:
    using T = engine::Ref<engine::Transform>;
    engine::Vec3 LHandPosition{0, 0, 0}, RHandPosition{0, 0, 0}, RFootPosition{0, 0, 0}, LFootPosition{0, 0, 0},
        LThighPosition{0, 0, 0}, LUpperArmPosition{0, 0, 0}, RUpperArmPosition{0, 0, 0}, RThighPosition{0, 0, 0},
        ShifterPos{0, 0, 0}, LBendGoalPosition{0, 0, 0}, RBendGoalPosition{0, 0, 0}, LLegBendGoalPosition{0, 0, 0},
        RLegBendGoalPosition{0, 0, 0};
    engine::Vec3 DriverPos{0, 0, 0};
    engine::Vec3 ParentPosion{0, 0, 0};
    T LHand, RHand, LUpperArm, RUpperArm, LThigh, RThigh, LFoot, RFoot, LBendGoal, RBendGoal, LLegBendGoal,
        RLegBendGoal, Driver, Shifter;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    // The stored position for a target child's name; null for other names.
    engine::Vec3* StoredFor(const std::string& childName);
};
