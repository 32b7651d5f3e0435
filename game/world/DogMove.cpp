/*
 * Moves the dog in two rhythms: a half-second timer sets state and Speed from the distance to the
 * person, and the frame update carries the dog toward Target with them, then draws an idle once it
 * is near. The two work together through state, Speed, Target and canMove. A hold on canMove ends
 * with an animation event or when the frame update draws the plain idle.
 */
#include "game/world/DogMove.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(DogMove);

namespace {

int RandomRange(int first, int last) { return engine::Engine::Current().random().Range(first, last); }

const engine::Vec3 kEyes{0, 0.3f, 0};
const engine::Vec3 kPersonChest{0, 0.5f, 0};

} // namespace

void DogMove::Fields(engine::FieldVisitor& f) {
    f("middlePoint", middlePoint);
    f("Target", Target);
    f("Speed", Speed);
    f("canMove", canMove);
    f("state", state);
    f("barkSound", barkSound);
    f("soundPlayed", soundPlayed);
}

void DogMove::Start() {
    animator = GetComponentInChildren<engine::Animator>();
    if (animator) {
        animator->AddEventHandler("PissingDone", [this] { PissingDone(); });
        animator->AddEventHandler("CanMove", [this] { CanMove(); });
    }
    InvokeRepeating("DistanceStep", 1.f, 0.5f, [this] { DistanceStep(); });
}

void DogMove::DistanceStep() {
    Target = middlePoint;
    engine::SceneObject* person = V::driverPerson.get();
    const engine::Vec3 here = transform().position();
    // Without a person there is nobody to look at or to be far from: only the ground step runs.
    if (person) {
        Target = &person->transform();
        const engine::Vec3 there = person->transform().position();
        const float d = glm::length(there - here);
        // Between kSightRange and kHomeBeyond nothing is decided: at 50 m a running dog keeps its
        // state and Speed, and a resting one goes on resting.
        if (d < kSightRange) {
            const engine::Vec3 from = here + kEyes;
            const engine::Vec3 dir = there + kPersonChest - from;
            // The ray stops a metre short, so that the person's own collider does not count as an
            // obstacle: at 10 m it is 9 m long.
            if (engine::Physics::Raycast(from, dir, d - 1.f)) {
                ChangeStateWithBark(kIdle);
                Speed = 0;
            } else if (d > kRunBeyond) {
                ChangeStateWithBark(kRun);
                Speed = kRunSpeed;
            } else if (d < kStopWithin) {
                // Speed is already 0 once Update has drawn an idle. Without this test each step
                // near the person would cut kPiss or kSniff short with kIdle.
                if (Speed != 0) ChangeStateWithBark(kIdle);
                Speed = 0;
            } else {
                ChangeStateWithBark(kWalk);
                Speed = kWalkSpeed;
            }
        }
        if (d > kHomeBeyond && middlePoint) {
            transform().SetPosition(middlePoint->position());
            ChangeState(kPiss, false);
        }
    }
    // The position is read again because the jump home may have changed it. Update moves straight
    // at Target, height included, so this ray from 0.3 m up keeps a moving dog on the ground.
    if (Speed > 0) {
        engine::RaycastHit hit;
        const engine::Vec3 at = transform().position();
        if (engine::Physics::Raycast(at + kEyes, -transform().up(), hit))
            transform().SetPosition({at.x, hit.point.y, at.z});
    }
}

void DogMove::Update() {
    if (!Target) return;
    const engine::Vec3 here = transform().position();
    const engine::Vec3 to = Target->position() - here;
    const bool moving = state == kWalk || state == kRun;
    if (glm::length(to) > kStopWithin && moving && canMove && V::OutOfCar) {
        const float step = Speed * engine::Time::deltaTime();
        transform().SetPosition(here + glm::normalize(to) * step);
        // Yaw only, measured from +z: a target straight along +x gives atan2(1, 0), which is 90
        // degrees.
        if (Speed != 0) transform().SetEulerAngles({0, glm::degrees(std::atan2(to.x, to.z)), 0});
        return;
    }
    if (!moving) return;
    // Also reached short of the target, when canMove is false or the player is in the car. The
    // state is kWalk or kRun here, so each ChangeState below takes effect and the next frame
    // returns above.
    switch (RandomRange(0, 3)) {
    case 1: ChangeState(kPiss, false); break;
    case 2: ChangeState(kSniff, false); break;
    default: ChangeState(kIdle, true); break;
    }
    Speed = 0;
}

void DogMove::ChangeStateWithBark(int newState) {
    if (state != newState) {
        state = newState;
        SetAnimatorState();
    }
    // Tried even when the state stays the same, so a dog that keeps walking barks again once
    // soundPlayed is cleared.
    Bark();
}

void DogMove::ChangeState(int newState, bool move) {
    if (state == newState) return;
    state = newState;
    SetAnimatorState();
    canMove = move;
}

void DogMove::SetAnimatorState() {
    if (animator) animator->SetInteger("state", state);
}

void DogMove::Bark() {
    if (soundPlayed) return;
    if (barkSound && !barkSound->isPlaying()) barkSound->Play();
    soundPlayed = true;
    Invoke("ResetSoundPlayed", float(RandomRange(10, 19)), [this] { ResetSoundPlayed(); });
    // Heard from the next bark on.
    if (barkSound) barkSound->SetPitch(float(RandomRange(5, 14)) / 10.f);
}

void DogMove::ResetSoundPlayed() { soundPlayed = false; }

void DogMove::PissingDone() { ChangeState(kIdle, true); }

// Leaves the state alone: the dog sets off only when DistanceStep next chooses kWalk or kRun.
void DogMove::CanMove() { canMove = true; }
