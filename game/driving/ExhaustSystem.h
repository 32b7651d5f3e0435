#pragma once
// An animated exhaust part of a body model: it shakes (the animator's bool
// "vibrationOn") for 2 s after each Play. It registers itself with the car's
// sound controller, which plays it with backfire shots, as do hard contacts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

class ExhaustSystem : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    // Shakes, and schedules one more Stop 2 s later (earlier ones stay pending).
    void Play();
    void Stop();
};
