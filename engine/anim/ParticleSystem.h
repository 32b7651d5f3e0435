#pragma once
// A particle system as data: emission by rate while playing, by hand with Emit, and
// the live particles with their remaining life, so that the game and the tests can
// see what would be drawn. Particles live on game time (a stopped clock holds them).
//   Play() starts emitting (after startDelay); a non-looping system stops emitting
//   after `duration` seconds. Stop() stops emitting and by default lets the live
//   particles run out; StopEmittingAndClear also removes them. Emit(n) adds n particles
//   at once, playing or not. Live particles never exceed maxParticles.
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

struct Particle {
    Vec3 position{0, 0, 0};
    Vec3 velocity{0, 0, 0};
    float startLifetime = 1;
    float remainingLifetime = 1;
    float startSize = 1;
    Color startColor = Color::White();
    float rotation = 0;         // degrees
    float angularVelocity = 0;  // degrees per second
};

// Values for particles emitted by hand; those left unset come from the system.
struct EmitParams {
    std::optional<Vec3> position;  // world space; default: the system's position
    std::optional<Vec3> velocity;  // default: startSpeed along the system's forward
    std::optional<float> startLifetime;
    std::optional<float> startSize;
    std::optional<Color> startColor;
    std::optional<float> rotation;
    std::optional<float> angularVelocity;
};

class ParticleSystem : public Component {
public:
    // Main settings.
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.f;
    float startDelay = 0.f;
    float startLifetime = 5.f;
    float startSpeed = 5.f;
    float startSize = 1.f;
    Color startColor = Color::White();
    int maxParticles = 1000;
    // Emission.
    bool emissionEnabled = true;
    float emissionRate = 10.f;  // particles per second while playing

    // With children, the particle systems of the whole subtree act too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds since Play (0 when stopped).
    float time() const { return time_; }
    // Particles made so far, by the rate and by hand.
    long emittedCount() const { return emitted_; }

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void Update() override;

private:
    template <class F> void ForSubtree(bool withChildren, F&& fn);
    void Spawn(const EmitParams& params, int count);
    void Simulate(float dt);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    long emitted_ = 0;
};

} // namespace engine
