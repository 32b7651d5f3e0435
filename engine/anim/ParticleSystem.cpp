/*
 * Ages and moves the live particles by the frame's time, then turns the emission rate into whole
 * new ones. Both the rate and manual Emit end in Spawn, where the particle cap is kept. Two flags
 * steer it: playing_ runs the clock and emitting_ permits the rate, so a single run can stop
 * emitting yet count as playing until its last particle dies.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem);

namespace {
constexpr float kSlack = 1e-4f;
} // namespace

template <class F> void ParticleSystem::ForSubtree(bool withChildren, F&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (auto* ps : gameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}

void ParticleSystem::Play(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& ps) {
        // A system still emitting is left as it is; one that has ended its run but has live
        // particles starts again from time 0.
        if (ps.playing_ && ps.emitting_) return;
        ps.playing_ = true;
        ps.emitting_ = true;
        ps.time_ = 0;
        ps.emitCarry_ = 0;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSubtree(withChildren, [behavior](ParticleSystem& ps) {
        ps.emitting_ = false;
        // Particles left alive here still age and die, because Simulate moves them before it looks
        // at playing_.
        ps.playing_ = false;
        ps.time_ = 0;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSubtree(withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::Emit(int count) { Emit(EmitParams{}, count); }

void ParticleSystem::Emit(const EmitParams& params, int count) {
    if (count < 0) {
        Log::Warning("particle system on \"", gameObject().name(), "\": Emit(", count, ") refused");
        return;
    }
    Spawn(params, count);
}

void ParticleSystem::Spawn(const EmitParams& params, int count) {
    // Anything over the cap is dropped without a log: with maxParticles 1000 and 995 alive, a
    // count of 10 makes 5. The outer max covers a cap lowered below the live count.
    const int room = std::max(0, maxParticles - int(particles_.size()));
    const int n = std::min(count, room);
    const Vec3 origin = transform().position();
    const Vec3 forward = transform().forward();
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.position = params.position.value_or(origin);
        p.velocity = params.velocity.value_or(forward * startSpeed);
        p.startLifetime = std::max(0.f, params.startLifetime.value_or(startLifetime));
        p.remainingLifetime = p.startLifetime;
        p.startSize = params.startSize.value_or(startSize);
        p.startColor = params.startColor.value_or(startColor);
        p.rotation = params.rotation.value_or(0.f);
        p.angularVelocity = params.angularVelocity.value_or(0.f);
        particles_.push_back(p);
    }
    emitted_ += n;
}

void ParticleSystem::Simulate(float dt) {
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Dead particles go before new ones come, which frees room under the cap in the same step; new
    // ones first move in the next step.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.remainingLifetime <= 0; }),
                     particles_.end());
    if (!playing_) return;
    const float before = time_;
    time_ += dt;
    if (emitting_ && emissionEnabled && emissionRate > 0 && time_ > startDelay) {
        // Only the part of the step after the delay (and before the end of a single run) emits.
        const float from = std::max(before, startDelay);
        const float to = looping ? time_ : std::min(time_, startDelay + duration);
        if (to > from) {
            // The fraction is carried over: at rate 10, steps of 0.016 add 0.16 each, so the
            // seventh reaches 1.12, makes one particle and leaves 0.12.
            emitCarry_ += (to - from) * emissionRate;
            // A hair of slack so that float steps (0.1 s ten times) give the whole count.
            const int n = int(std::floor(emitCarry_ + kSlack));
            emitCarry_ -= float(n);
            Spawn(EmitParams{}, n);
        }
    }
    if (!looping && time_ >= startDelay + duration - kSlack) {
        emitting_ = false;
        if (particles_.empty()) {
            playing_ = false;
            time_ = 0;
        }
    }
}

void ParticleSystem::OnEnable() {
    // Starts this system alone, so that each one in a subtree follows its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    const float dt = Time::deltaTime();
    if (dt > 0) Simulate(dt);
}

void ParticleSystem::Fields(FieldVisitor& f) {
    f("playOnAwake", playOnAwake);
    f("looping", looping);
    f("duration", duration);
    f("startDelay", startDelay);
    f("startLifetime", startLifetime);
    f("startSpeed", startSpeed);
    f("startSize", startSize);
    f("startColor", startColor);
    f("maxParticles", maxParticles);
    f("emissionEnabled", emissionEnabled);
    f("emissionRate", emissionRate);
}

} // namespace engine
