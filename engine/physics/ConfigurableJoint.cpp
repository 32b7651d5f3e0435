/*
 * Turns separately set motions and limits into the six-entry form joints share. The order is x, y,
 * z translation, then rotation about x, y, z, and the three local arrays in limits() must keep it,
 * because one index copies from all of them.
 */
#include "engine/physics/ConfigurableJoint.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ConfigurableJoint);

void ConfigurableJoint::SetSecondaryAxis(const Vec3& a) {
    secondaryAxis_ = a;
    Changed(true);
}

JointLimits ConfigurableJoint::limits() const {
    JointLimits L;
    const JointMotion m[6] = {xMotion, yMotion, zMotion, angularXMotion, angularYMotion, angularZMotion};
    const float lin = std::abs(linearLimit);
    // Only rotation about x has independent ends, passed on as they are; the others are mirrored
    // about zero, so a linearLimit of 0.5 or -0.5 gives -0.5..0.5.
    const float lo[6] = {-lin, -lin, -lin, lowAngularXLimit, -std::abs(angularYLimit), -std::abs(angularZLimit)};
    const float hi[6] = {lin, lin, lin, highAngularXLimit, std::abs(angularYLimit), std::abs(angularZLimit)};
    for (int i = 0; i < 6; ++i) {
        L.motion[i] = m[i];
        L.low[i] = lo[i];
        L.high[i] = hi[i];
    }
    return L;
}

void ConfigurableJoint::Fields(FieldVisitor& f) {
    Joint::Fields(f);
    f("secondaryAxis", secondaryAxis_);
    f("xMotion", xMotion);
    f("yMotion", yMotion);
    f("zMotion", zMotion);
    f("angularXMotion", angularXMotion);
    f("angularYMotion", angularYMotion);
    f("angularZMotion", angularZMotion);
    f("linearLimit", linearLimit);
    f("lowAngularXLimit", lowAngularXLimit);
    f("highAngularXLimit", highAngularXLimit);
    f("angularYLimit", angularYLimit);
    f("angularZLimit", angularZLimit);
}

} // namespace engine
