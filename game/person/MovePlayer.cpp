/*
 * Walks a person in two halves. LateUpdate, for the player's person on foot, advances the orbit
 * camera, reads the stick and calls Move, which turns the person, feeds the animator and stores
 * moveInput. Update turns moveInput into smoothed velocity and shifts the transform, so a stick
 * change moves the person one frame later.
 */
#include "game/person/MovePlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/V.h"
#include "game/person/PersonCameraControll.h"

ENGINE_REGISTER_COMPONENT(MovePlayer);

void MovePlayer::Fields(engine::FieldVisitor& f) {
    f("rotateSpeed", rotateSpeed);
    f("blendSpeed", blendSpeed);
    f("maxAngle", maxAngle);
    f("moveSpeed", moveSpeed);
    f("rootMotionWeight", rootMotionWeight);
}

// With the 1.3 gain and the clamp in Update, full speed is reached at about 0.77 of the stick's
// travel.
engine::Vec3 MovePlayer::inputVector() const { return {V::leftJoyInputX * 1.3f, 0, V::leftJoyInputY * 1.3f}; }

void MovePlayer::Start() {
    animator = GetComponent<engine::Animator>();
    // Without a main controller pcc stays null and LateUpdate returns at once.
    if (V::mainController) {
        pcc = V::mainController->GetComponent<PersonCameraControll>();
        cam = &V::mainController->transform();
    }
    // The sound sits on a child at the person's origin and is fully spatial, so steps are heard
    // from where the person is.
    auto* source = engine::CreateObject("source step");
    source->transform().SetParent(&transform(), false);
    source->transform().SetLocalPosition(engine::Vec3(0));
    auto* audio = source->AddComponent<engine::AudioSource>();
    audio->SetClip(V::stepSound);
    audio->SetLoop(false);
    audio->SetSpatialBlend(1);
    audio->SetVolume(0.6f);
    stepAudioSource = audio;
}

void MovePlayer::Update() {
    const float dt = engine::Time::deltaTime();
    // Clamped before scaling, so a diagonal (1.3, 1.3) walks no faster than straight ahead:
    // moveSpeed in both cases.
    const engine::Vec3 wanted = transform().rotation() * engine::mathf::ClampMagnitude(moveInput, 1) * moveSpeed;
    velocity = engine::mathf::Lerp(velocity, wanted, dt * blendSpeed);
    const engine::Vec3 root = animator ? animator->deltaPosition : engine::Vec3(0);
    // deltaPosition is already a displacement of this frame, so only the velocity is multiplied by
    // dt. Weight 0 uses the velocity alone, 1 the root motion alone.
    transform().SetPosition(transform().position() + engine::mathf::Lerp(velocity * dt, root, rootMotionWeight));
}

void MovePlayer::LateUpdate() {
    if (!pcc || V::driverPerson.get() != &gameObject() || !V::OutOfCar) return;
    // The camera goes first, because the facing direction below is read from it.
    pcc->UpdateInput();
    pcc->UpdateTransform();
    const engine::Vec3 iv = inputVector();
    input = {iv.x, float(Y), iv.z};
    const bool isMoving = iv != engine::Vec3(0);
    const engine::Vec3 face = cam ? cam->forward() : transform().forward();
    const engine::Vec3 aim = (cam ? cam->position() : transform().position()) + face * 10.f;
    if (isMoving) {
        input.y = 0;
        Y = 0;
        if (animator) animator->SetInteger("Y", 0);
    }
    Move(input, isMoving, face, aim);
}

void MovePlayer::Move(engine::Vec3 in, bool isMoving, engine::Vec3 faceDirection, engine::Vec3 aimTarget) {
    (void)aimTarget;
    const float dt = engine::Time::deltaTime();
    moveInput = {in.x, 0, in.z};
    const engine::Vec3 local = transform().InverseTransformDirection(faceDirection);
    // Signed heading error in degrees, positive to the right; the factor converts from radians.
    const float a = std::atan2(local.x, local.z) * 57.29578f;
    // At 0.02 s and speed 7 this takes 14% of the error. For an error of 120 that is 16.8 degrees,
    // which the limit raises to 30, leaving exactly 90.
    float turn = a * dt * rotateSpeed;
    // The heading never lags the camera by more than maxAngle.
    if (a > maxAngle) turn = std::max(turn, a - maxAngle);
    if (a < -maxAngle) turn = std::min(turn, a + maxAngle);
    transform().SetRotation(transform().rotation() * engine::AngleAxis(turn, engine::vec::Up));
    moveBlend = engine::mathf::Lerp(moveBlend, moveInput, dt * blendSpeed);
    if (animator) {
        animator->SetFloat("X", moveBlend.x);
        animator->SetFloat("Z", moveBlend.z);
        animator->SetBool("IsMoving", isMoving);
    }
    PlayStepSounds(moveBlend);
}

void MovePlayer::PlayStepSounds(engine::Vec3 moveVector) {
    // A step starts only after the last one has ended, so the clip's length and pitch set the
    // rhythm.
    if (!stepAudioSource || stepAudioSource->isPlaying()) return;
    // A blend up to 0.4 is silent. At 1 the pitch is 0.7, and it rises to 1 at the full 1.3;
    // slower audible paces are held at 0.7.
    const float pitch = std::max(std::fabs(moveVector.x), std::fabs(moveVector.z)) - 0.3f;
    if (pitch > 0.1f) {
        stepAudioSource->SetPitch(std::clamp(pitch, 0.7f, 1.f));
        stepAudioSource->Play();
    } else {
        stepAudioSource->Stop();
    }
}
