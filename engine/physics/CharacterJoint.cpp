/*
 * Describes a ball joint as six limits: entries 0 to 2 are translations and keep their locked
 * default, entries 3 to 5 are rotations in degrees, all limited.
 */
#include "engine/physics/CharacterJoint.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CharacterJoint);

void CharacterJoint::SetSwingAxis(const Vec3& a) {
    swingAxis_ = a;
    Changed(true);
}

JointLimits CharacterJoint::limits() const {
    JointLimits L;  // translations locked
    L.motion[3] = L.motion[4] = L.motion[5] = JointMotion::Limited;
    L.low[3] = lowTwistLimit;
    L.high[3] = highTwistLimit;
    // Swings are symmetric and ignore the sign of the field: 40 and -40 both give -40..40. The
    // twist above keeps its own low and high ends.
    L.low[4] = -std::abs(swing1Limit);
    L.high[4] = std::abs(swing1Limit);
    L.low[5] = -std::abs(swing2Limit);
    L.high[5] = std::abs(swing2Limit);
    return L;
}

void CharacterJoint::Fields(FieldVisitor& f) {
    Joint::Fields(f);
    f("swingAxis", swingAxis_);
    f("lowTwistLimit", lowTwistLimit);
    f("highTwistLimit", highTwistLimit);
    f("swing1Limit", swing1Limit);
    f("swing2Limit", swing2Limit);
}

} // namespace engine
