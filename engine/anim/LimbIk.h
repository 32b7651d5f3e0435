#pragma once
// Small deterministic inverse kinematics for jointed bodies: a two-bone limb
// (shoulder-elbow-hand, hip-knee-foot) reaching for a target with a bend goal
// that decides which way the middle joint points, and a look-at that turns a
// bone towards a point. Pure functions over world positions: the caller reads
// the joints, solves, and writes the results back.
#include "engine/math/Vec.h"

namespace engine {

struct LimbPose {
    Vec3 root;  // shoulder or hip: never moved by the solver
    Vec3 mid;   // elbow or knee
    Vec3 end;   // hand or foot
};

struct LimbGoal {
    Vec3 target{0, 0, 0};
    float positionWeight = 1.f;  // 0 keeps the end where it is, 1 reaches for the target
    bool hasBendGoal = false;
    Vec3 bendGoal{0, 0, 0};      // the middle joint bends towards this point
    float bendWeight = 1.f;      // 0 keeps the current bend plane, 1 uses the goal's
};

// Solves the limb keeping both bone lengths. A target out of reach stretches the
// limb straight towards it; a target on the root is reached as far as the bone
// lengths allow. The result depends only on the arguments.
LimbPose SolveTwoBone(const LimbPose& pose, const LimbGoal& goal);

// Rotation that turns `bone` (its current world rotation, whose +z is its facing)
// towards `target` seen from `position`, blended by `weight` in 0..1 and limited
// to `maxAngleDegrees` away from the current facing.
Quat SolveLookAt(const Vec3& position, const Quat& bone, const Vec3& target, float weight,
                 float maxAngleDegrees = 180.f);

} // namespace engine
