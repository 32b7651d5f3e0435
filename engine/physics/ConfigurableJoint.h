#pragma once
// A joint with each of its six degrees of freedom locked, limited or free: the
// three translations share one linear limit (metres from the rest position along
// each limited axis); rotation about x has a low and a high limit, about y and z a
// symmetric one (degrees). Field changes take effect at the next physics step.
#include "engine/physics/Joint.h"

namespace engine {

class ConfigurableJoint : public Joint {
public:
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    float linearLimit = 0.f;
    float lowAngularXLimit = 0.f;
    float highAngularXLimit = 0.f;
    float angularYLimit = 0.f;
    float angularZLimit = 0.f;

    const Vec3& secondaryAxisValue() const { return secondaryAxis_; }
    void SetSecondaryAxis(const Vec3& localAxis);

    JointLimits limits() const override;
    void Fields(FieldVisitor& f) override;

protected:
    Vec3 secondaryAxis() const override { return secondaryAxis_; }

private:
    Vec3 secondaryAxis_{0, 1, 0};
};

} // namespace engine
