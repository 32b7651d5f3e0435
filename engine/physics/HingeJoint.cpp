/*
 * Describes a hinge by leaving every entry of the joint limits locked except 3, the turn about the
 * axis.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HingeJoint);

JointLimits HingeJoint::limits() const {
    JointLimits L;  // all locked but the turn about the axis
    // The two ends are filled in either way; this motion value tells whether the turn is Limited
    // or Free.
    L.motion[3] = useLimits ? JointMotion::Limited : JointMotion::Free;
    L.low[3] = minLimit;
    L.high[3] = maxLimit;
    return L;
}

void HingeJoint::Fields(FieldVisitor& f) {
    Joint::Fields(f);
    f("useLimits", useLimits);
    f("minLimit", minLimit);
    f("maxLimit", maxLimit);
}

} // namespace engine
