#pragma once
// The older walker: moves the person by a blend of its own smoothed velocity and
// the animation's root motion, turns it after the orbit camera's heading (never
// lagging more than `maxAngle` behind), feeds the animator and plays a footstep
// sound whose pitch follows the pace. It drives the orbit camera on the main
// camera object and reads the left stick.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"

namespace engine {
class Animator;
class AudioSource;
} // namespace engine
class PersonCameraControll;

class MovePlayer : public engine::Behaviour {
public:
    float rotateSpeed = 7;
    float blendSpeed = 10;
    float maxAngle = 90;
    float moveSpeed = 1.5f;
    float rootMotionWeight = 0;
    engine::Ref<PersonCameraControll> pcc;
    engine::Ref<engine::Transform> cam;
    engine::Ref<engine::Animator> animator;
    engine::Vec3 moveBlend{0, 0, 0};
    engine::Vec3 moveInput{0, 0, 0};
    engine::Vec3 velocity{0, 0, 0};
    engine::Vec3 input{0, 0, 0};
    int Y = 0;
    engine::Ref<engine::AudioSource> stepAudioSource;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    virtual void Move(engine::Vec3 moveInput, bool isMoving, engine::Vec3 faceDirection, engine::Vec3 aimTarget);
    void PlayStepSounds(engine::Vec3 moveVector);
    // The left stick, scaled by 1.3, on the ground plane.
    engine::Vec3 inputVector() const;
    engine::Vec3 inputVectorRaw() const { return inputVector(); }
};
