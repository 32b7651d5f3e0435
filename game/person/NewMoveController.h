#pragma once
// Walking of a person: turns the walking input (look direction and world-space
// run vector) into the rigid body's velocity and the person's heading, sets the
// animator's values, and steps the person camera's presets.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Rigidbody;
class Animator;
} // namespace engine

class NewMoveController : public engine::Behaviour {
public:
    struct InputStr {
        float LookX = 0, LookZ = 0, RunX = 0, RunZ = 0;
        int Emotion = 0;
        bool Jump = false;
    };
    // Pushing force of the jump (continuous, for one physics step) and how long it pushes.
    static constexpr float kJumpForce = 300.f;
    static constexpr float kJumpDelay = 0.2f;

    InputStr Input;
    float Speed = 6;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Animator> animator;
    engine::Quat LookRotation{1, 0, 0, 0};
    bool Grounded = true;
    int CurrentCameraPosition = 1;
    std::vector<engine::Vec3> CameraPositionArray{{0, 1.7f, 0}, {0, 1.9f, 0}, {0.6f, 1.7f, 0}, {0, 3.f, 0}};
    std::vector<int> CameraDistanceArray{3, 4, 5, 8};
    bool RotateCameraAroundPerson = true;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void SetLocalVelocity();
    void JumpAddForce();
    void ChangeCameraPosition();
    // Whether the two preset lists are usable together (equally long, not empty).
    bool PresetsValid() const;

private:
    bool OwnOnFoot() const;
    // Physics steps left in which the jump pushes, counted from 0.2 s after the jump began.
    float jumpStartIn_ = -1;
    bool jumping_ = false;
};
