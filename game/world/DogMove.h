#pragma once
// The home's dog: it follows the player's person on foot, running when the person
// is far, walking nearer and stopping close by; it waits when something blocks its
// view of the person and goes back to its home spot when the person is very far.
// Arrived, it picks one of its idles, two of which hold it still until their
// animation ends. It barks on each state change of its distance step, at most once
// every 10 to 19 s.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class AudioSource;
class Transform;
} // namespace engine

class DogMove : public engine::Behaviour {
public:
    static constexpr int kIdle = 0, kWalk = 1, kRun = 2, kPiss = 3, kSniff = 4;
    static constexpr float kSightRange = 20, kRunBeyond = 6, kStopWithin = 4, kHomeBeyond = 100;  // m
    static constexpr float kRunSpeed = 3, kWalkSpeed = 1;  // m/s

    engine::Ref<engine::Transform> middlePoint, Target;
    float Speed = 0;
    bool canMove = true;
    int state = kIdle;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::AudioSource> barkSound;
    bool soundPlayed = false;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    // Timed call by name, every 0.5 s: follow, stop or go home by the person's distance.
    void DistanceStep();
    // Animation events: the first still idle ends / the second lets the dog move again.
    void PissingDone();
    void CanMove();
    // Timed call by name: the bark may sound again.
    void ResetSoundPlayed();

private:
    void ChangeStateWithBark(int newState);
    void ChangeState(int newState, bool move);
    void Bark();
    void SetAnimatorState();
};
