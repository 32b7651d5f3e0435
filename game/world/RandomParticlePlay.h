#pragma once
// A particle burst now and then: every 5 s from 2 s after start, one chance in 12
// that the object's particle system plays (with its children) and its sound, when
// it has one.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
class ParticleSystem;
} // namespace engine

class RandomParticlePlay : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> particles;
    engine::Ref<engine::AudioSource> _AudioSource;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    // Timed call by name, every 5 s.
    void PlayParticle();
};
