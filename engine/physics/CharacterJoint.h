#pragma once
// A ball joint with a limited twist about `axis` and limited swings about the
// swing axis and the third axis: the hitch between a truck and its trailer.
#include "engine/physics/Joint.h"

namespace engine {

class CharacterJoint : public Joint {
public:
    float lowTwistLimit = -20.f;  // degrees about axis
    float highTwistLimit = 70.f;
    float swing1Limit = 40.f;     // degrees either way about swingAxis
    float swing2Limit = 40.f;     // degrees either way about axis x swingAxis

    const Vec3& swingAxis() const { return swingAxis_; }
    void SetSwingAxis(const Vec3& localAxis);

    JointLimits limits() const override;
    void Fields(FieldVisitor& f) override;

protected:
    Vec3 secondaryAxis() const override { return swingAxis_; }

private:
    Vec3 swingAxis_{0, 1, 0};
};

} // namespace engine
