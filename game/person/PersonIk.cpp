/*
 * Bends a person's arms and legs towards target transforms on top of the animated pose. Awake
 * looks the bones up by name and keeps them, and LateUpdate runs Solve on them each frame. For
 * each limb Solve first shifts the root bone, then feeds the resulting positions to the two-bone
 * solver and writes back the middle and end. Bones replaced after Awake need another FindBones
 * call.
 */
#include "game/person/PersonIk.h"

#include <algorithm>

#include "engine/anim/LimbIk.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(PersonIk);

namespace {
// Rows follow the Chain enum and columns run root, middle, end; Solve relies on both orders.
constexpr const char* kBones[PersonIk::kChains][3] = {
    {"L UpperArm", "L Forearm", "L Hand"},
    {"R UpperArm", "R Forearm", "R Hand"},
    {"L Thigh", "L Calf", "L Foot"},
    {"R Thigh", "R Calf", "R Foot"},
};
// Searches depth first, the start itself included, and returns the first match, so a duplicate
// name further on is never reached.
engine::Transform* FindDeep(engine::Transform& t, const char* name) {
    if (t.gameObject().name() == name) return &t;
    for (auto* c : t.children())
        if (auto* f = FindDeep(*c, name)) return f;
    return nullptr;
}
} // namespace

void PersonIk::Fields(engine::FieldVisitor& f) { f("IKPositionWeight", IKPositionWeight); }

void PersonIk::Awake() { FindBones(); }

void PersonIk::FindBones() {
    for (int c = 0; c < kChains; ++c)
        for (int b = 0; b < 3; ++b) bones[size_t(c)][size_t(b)] = FindDeep(transform(), kBones[c][b]);
    head = FindDeep(transform(), "Head");
}

void PersonIk::LateUpdate() { Solve(); }

void PersonIk::Solve() {
    const float overall = std::clamp(IKPositionWeight, 0.f, 1.f);
    if (overall <= 0) return;
    // Roots first: the shoulders and thighs move towards their own targets.
    const Effector rootOf[kChains] = {LeftShoulder, RightShoulder, LeftThigh, RightThigh};
    // Effectors are numbered differently from chains, so these two tables translate: chain LeftLeg
    // takes LeftThigh as root and LeftFoot as end.
    const Effector endOf[kChains] = {LeftHand, RightHand, LeftFoot, RightFoot};
    for (int c = 0; c < kChains; ++c) {
        auto& chain = bones[size_t(c)];
        // A limb lacking a bone is skipped whole; the others are still solved.
        if (!chain[0] || !chain[1] || !chain[2]) continue;
        const auto& re = effectors[size_t(rootOf[c])];
        if (re.target && re.positionWeight > 0) {
            const engine::Vec3 p = chain[0]->position();
            chain[0]->SetPosition(p + (re.target->position() - p) * (re.positionWeight * overall));
        }
        const auto& ee = effectors[size_t(endOf[c])];
        // Without an end target the root shift above still stands.
        if (!ee.target) continue;
        engine::LimbPose pose{chain[0]->position(), chain[1]->position(), chain[2]->position()};
        engine::LimbGoal goal;
        goal.target = ee.target->position();
        // Weights multiply: 0.5 here under an overall 0.5 pulls by 0.25.
        goal.positionWeight = ee.positionWeight * overall;
        const auto& bend = chains[size_t(c)];
        goal.hasBendGoal = bool(bend.bendGoal);
        if (bend.bendGoal) goal.bendGoal = bend.bendGoal->position();
        goal.bendWeight = bend.weight * overall;
        const engine::LimbPose out = engine::SolveTwoBone(pose, goal);
        chain[1]->SetPosition(out.mid);
        // The end is written after the middle because a hand or foot hangs under it and would be
        // carried along by a later move.
        chain[2]->SetPosition(out.end);
        if (ee.rotationWeight > 0)
            chain[2]->SetRotation(glm::slerp(chain[2]->rotation(), ee.target->rotation(),
                                             std::clamp(ee.rotationWeight * overall, 0.f, 1.f)));
    }
}
