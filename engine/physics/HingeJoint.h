#pragma once
// A hinge: rotation about `axis` only, free or between two limits (degrees).
#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint : public Joint {
public:
    bool useLimits = false;
    float minLimit = 0.f;
    float maxLimit = 0.f;

    JointLimits limits() const override;
    void Fields(FieldVisitor& f) override;
};

} // namespace engine
