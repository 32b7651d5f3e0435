/*
 * Holds local positions for a seat's target points and, in the developer mode, refreshes them from
 * live transforms. Start links some of the transforms by object name, and Update copies the local
 * position of each linked one into its stored field. StoredFor gives access to the same fields by
 * child name. Start does the linking only if the switch is already on when it runs.
 */
#include "game/person/TargetPositionRecorder.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(TargetPositionRecorder);

void TargetPositionRecorder::Fields(engine::FieldVisitor& f) {
    f("LHandPosition", LHandPosition);
    f("RHandPosition", RHandPosition);
    f("RFootPosition", RFootPosition);
    f("LFootPosition", LFootPosition);
    f("LThighPosition", LThighPosition);
    f("LUpperArmPosition", LUpperArmPosition);
    f("RUpperArmPosition", RUpperArmPosition);
    f("RThighPosition", RThighPosition);
    f("ShifterPos", ShifterPos);
    f("LBendGoalPosition", LBendGoalPosition);
    f("RBendGoalPosition", RBendGoalPosition);
    f("LLegBendGoalPosition", LLegBendGoalPosition);
    f("RLegBendGoalPosition", RLegBendGoalPosition);
    f("DriverPos", DriverPos);
    f("ParentPosion", ParentPosion);
}

// The pointer leads into this component, so writing through it changes the stored value, and it
// must not outlive the component. Matching is exact, capitals and spaces included.
engine::Vec3* TargetPositionRecorder::StoredFor(const std::string& n) {
    if (n == "L Hand") return &LHandPosition;
    if (n == "R Hand") return &RHandPosition;
    if (n == "R Foot") return &RFootPosition;
    if (n == "L Foot") return &LFootPosition;
    if (n == "L Thigh") return &LThighPosition;
    if (n == "L UpperArm") return &LUpperArmPosition;
    if (n == "R UpperArm") return &RUpperArmPosition;
    if (n == "R Thigh") return &RThighPosition;
    if (n == "Shifter") return &ShifterPos;
    if (n == "L bend goal") return &LBendGoalPosition;
    if (n == "R bend goal") return &RBendGoalPosition;
    if (n == "L leg bend goal") return &LLegBendGoalPosition;
    if (n == "R leg bend goal") return &RLegBendGoalPosition;
    return nullptr;
}

void TargetPositionRecorder::Start() {
    if (!V::testModeDriverAction) return;
    auto link = [this](T& field, const char* name) {
        // A name that is not found leaves the reference as it was; Update then passes over it if
        // it is empty.
        if (auto* c = gameObject().Find(name)) field = &c->transform();
    };
    link(LFoot, "L Foot");
    link(RFoot, "R Foot");
    link(LThigh, "L Thigh");
    link(RThigh, "R Thigh");
    link(LUpperArm, "L UpperArm");
    link(RUpperArm, "R UpperArm");
    link(LBendGoal, "L bend goal");
    link(RBendGoal, "R bend goal");
}

void TargetPositionRecorder::Update() {
    if (!V::testModeDriverAction) return;
    auto rec = [](const T& t, engine::Vec3& out) {
        // An empty reference keeps the value stored before, so loaded positions survive for points
        // that are not linked.
        if (t) out = t->localPosition();
    };
    rec(LHand, LHandPosition);
    rec(RHand, RHandPosition);
    rec(LUpperArm, LUpperArmPosition);
    rec(RUpperArm, RUpperArmPosition);
    rec(LThigh, LThighPosition);
    rec(RThigh, RThighPosition);
    rec(LFoot, LFootPosition);
    rec(RFoot, RFootPosition);
    rec(LBendGoal, LBendGoalPosition);
    rec(RBendGoal, RBendGoalPosition);
    rec(LLegBendGoal, LLegBendGoalPosition);
    rec(RLegBendGoal, RLegBendGoalPosition);
    rec(Driver, DriverPos);
    rec(Shifter, ShifterPos);
    const engine::Vec3 own = transform().localPosition();
    // Zero stands for "not recorded", so an object at its parent's origin must not overwrite an
    // earlier value.
    if (own != engine::Vec3(0)) ParentPosion = own;
}
