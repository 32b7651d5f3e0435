/*
 * Drives the rigid body from Input, whose look and run parts come from NewMove and whose Emotion
 * comes from EmotionController. Update measures the resulting velocity for the animator and
 * decides whether the person moves; FixedUpdate applies heading, jump and velocity.
 * RotateCameraAroundPerson links the two: while the person stands, the heading is left alone and
 * the camera can circle. Both work only for the player's own person on foot.
 */
#include "game/person/NewMoveController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"
#include "game/person/NewMove.h"

ENGINE_REGISTER_COMPONENT(NewMoveController);

void NewMoveController::Fields(engine::FieldVisitor& f) {
    f("Speed", Speed);
    f("CameraPositionArray", CameraPositionArray);
    f("CameraDistanceArray", CameraDistanceArray);
}

void NewMoveController::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    animator = GetComponent<engine::Animator>();
}

bool NewMoveController::OwnOnFoot() const { return V::OutOfCar && V::driverPerson.get() == &gameObject(); }

// One index is used for both lists, so unequal lengths would let it run past the shorter one.
bool NewMoveController::PresetsValid() const {
    return !CameraPositionArray.empty() && CameraPositionArray.size() == CameraDistanceArray.size();
}

void NewMoveController::Update() {
    if (OwnOnFoot()) SetLocalVelocity();
}

void NewMoveController::SetLocalVelocity() {
    if (!rb) rb = GetComponent<engine::Rigidbody>();
    engine::Vec3 local(0);
    // Velocity in the person's own axes as a share of Speed: 6 straight ahead gives Z = 1. Moving
    // thus begins above 0.6 units per second at the default speed.
    if (rb) local = transform().InverseTransformDirection(rb->velocity() / Speed);
    const bool moving = std::fabs(local.x) > 0.1f || std::fabs(local.z) > 0.1f;
    if (moving) {
        // Walking ends an emotion, but the jump is itself the emotion that moves.
        if (Input.Emotion != 1) Input.Emotion = 0;
        RotateCameraAroundPerson = false;
    } else {
        RotateCameraAroundPerson = true;
    }
    if (animator) {
        animator->SetBool("IsMoving", moving);
        animator->SetFloat("X", local.x);
        animator->SetFloat("Z", local.z);
        // Sent after the clearing above, so an emotion ended by walking leaves the animator in the
        // same frame.
        animator->SetInteger("Y", Input.Emotion);
    }
}

void NewMoveController::JumpAddForce() {
    if (rb) rb->AddForce(transform().forward() * kJumpForce, engine::ForceMode::Force);
}

void NewMoveController::FixedUpdate() {
    if (!OwnOnFoot()) return;
    const float dt = engine::Time::fixedDeltaTime();
    // The jump pushes once per physics step from 0.2 s after it began for as long as
    // it lasts, so it goes as far whatever the frame rate.
    if (Input.Emotion == 1) {
        // Loads the delay once per jump; the flag is cleared when the emotion ends, so the next
        // jump waits again.
        if (!jumping_) {
            jumping_ = true;
            jumpStartIn_ = kJumpDelay;
        }
        // At 0.02 s ten steps count down and the eleventh pushes. The small tolerance keeps a
        // rounding remainder from costing one more step.
        if (jumpStartIn_ > 1e-4f) jumpStartIn_ -= dt;
        else JumpAddForce();
    } else {
        jumping_ = false;
    }
    if (!RotateCameraAroundPerson) {
        const engine::Vec3 look = engine::mathf::ClampMagnitude({Input.LookX, 0, Input.LookZ}, 1);
        // A nearly zero look vector has no usable angle, so the last heading is kept.
        if (glm::length(look) > 0.03f) {
            const float yaw = glm::degrees(std::atan2(look.x, look.z));
            LookRotation = engine::AngleAxis(yaw, engine::vec::Up);
        }
        transform().SetRotation(glm::slerp(transform().rotation(), LookRotation, std::min(1.f, dt * Speed)));
    }
    // Limits keys plus stick to length 1, so neither their sum nor a diagonal runs faster.
    const engine::Vec3 run = engine::mathf::ClampMagnitude({Input.RunX, 0, Input.RunZ}, 1);
    if (!rb) {
        rb = GetComponent<engine::Rigidbody>();
        if (!rb) {
            rb = gameObject().AddComponent<engine::Rigidbody>();
            // Contacts cannot tip the person over; the heading is set by the code above. A newly
            // added body gets its first velocity in the next step.
            rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
            return;
        }
    }
    // Starts slower: from rest the speed is 4, the next step measures 0.67 and gives 6. Running
    // sideways or backwards stays below 0.2 and so keeps the lower speed.
    const float v = transform().InverseTransformDirection(rb->velocity()).z / Speed;
    const float s = v < 0.2f ? Speed / 1.5f : Speed;
    // The vertical part is passed through, so falling goes on while walking.
    rb->SetVelocity({run.x * s, rb->velocity().y, run.z * s});
    Grounded = true;
}

void NewMoveController::ChangeCameraPosition() {
    if (!PresetsValid()) {
        engine::Log::Warning("person camera presets: ", CameraPositionArray.size(), " pivots and ",
                             CameraDistanceArray.size(), " distances; the preset stays");
        return;
    }
    // Steps 0, 1, 2, 3 and back to 0 with four presets; the stored index is what NewMove::Start
    // restores.
    CurrentCameraPosition = (CurrentCameraPosition + 1) % int(CameraPositionArray.size());
    if (auto* nm = GetComponent<NewMove>()) nm->ApplyPreset(CurrentCameraPosition);
    engine::Prefs::SetInt("lastPersonCamIndex", CurrentCameraPosition);
}
