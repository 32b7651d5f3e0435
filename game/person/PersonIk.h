#pragma once
// The body solver of a person: hand, foot, thigh and shoulder effectors with
// position and rotation weights, bend goals for elbows and knees, and an overall
// weight. After the animation of each frame it moves the shoulders and thighs
// towards their targets, then solves each arm and leg as a two-bone limb.
// Bones are found by name under the person: "Head", "L UpperArm", "L Forearm",
// "L Hand", "L Thigh", "L Calf", "L Foot" and the same with "R ".
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

class PersonIk : public engine::Behaviour {
public:
    using T = engine::Ref<engine::Transform>;
    enum Effector { LeftHand, RightHand, LeftFoot, RightFoot, LeftThigh, RightThigh, LeftShoulder, RightShoulder, kEffectors };
    enum Chain { LeftArm, RightArm, LeftLeg, RightLeg, kChains };
    struct EffectorData {
        T target;
        float positionWeight = 0, rotationWeight = 0;
    };
    struct BendData {
        T bendGoal;
        float weight = 0;
    };

    float IKPositionWeight = 1;  // overall weight; 0 leaves the pose to the animation
    std::array<EffectorData, kEffectors> effectors;
    std::array<BendData, kChains> chains;
    T head;
    // Bones of each chain: root (shoulder or thigh), middle, end.
    std::array<std::array<T, 3>, kChains> bones;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void LateUpdate() override;
    // One solve now, as the frame would do it.
    void Solve();
    void FindBones();
};
