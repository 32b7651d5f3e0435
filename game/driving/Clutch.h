#pragma once
// The clutch between the engine and the gearbox: how much torque it can carry and
// the impulse it passes in one physics step to pull both sides to one speed.
class Clutch {
public:
    float maxTorque = 0;        // N·m the fully closed clutch carries
    float speedDiff = 0;        // engine minus drive speed at the last drag query, rad/s
    float clutch_position = 0;  // 0 open .. 1 closed
    float impulseLimit = 0;     // N·m·s the clutch could carry in the last step

    void SetClutchPosition(float position) { clutch_position = position; }
    float GetClutchPosition() const { return clutch_position; }

    // The impulse (engine side, N·m·s) that locks engine and drive shaft together
    // in this step, limited by what the clutch carries at its position. Speeds in
    // rad/s on the engine side, inertias in kg·m² (the drive side's total at the
    // wheels), impulses of this step. A zero ratio or no inertia at all passes
    // nothing.
    float GetDragImpulse(float engine_speed, float drive_speed, float engineInertia, float totalRotationalInertia,
                         float ratio, float wheelImpulse, float engineImpulse);
};
