/*
 * Start finds the particle system and sets up a repeating timer; each tick draws a random number
 * and plays the effects only on a 0.
 */
#include "game/world/RandomParticlePlay.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(RandomParticlePlay);

void RandomParticlePlay::Fields(engine::FieldVisitor& f) { f("_AudioSource", _AudioSource); }

void RandomParticlePlay::Start() {
    // Fields does not list particles, so it is looked up on this object.
    particles = GetComponent<engine::ParticleSystem>();
    InvokeRepeating("PlayParticle", 2.f, 5.f, [this] { PlayParticle(); });
}

void RandomParticlePlay::PlayParticle() {
    if (engine::Engine::Current().random().Range(0, 11) != 0) return;
    if (particles) particles->Play(true);
    if (_AudioSource) _AudioSource->Play();
}
