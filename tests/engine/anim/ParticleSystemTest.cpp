// Particle systems: emission by rate and by hand, lifetimes, stopping, limits and children.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

namespace {
struct ParticleFixture : ::testing::Test {
    testsupport::TestEngine eng{0.1f};
    void SetUp() override {
        eng->scenes().LoadSceneFromJson({{"objects", json::array()}}, "fx", 60, LoadSceneMode::Single);
    }
    ParticleSystem* Make(const std::string& name, bool playOnAwake) {
        SceneObject* o = CreateObject(name);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        // The component exists before playOnAwake can be set, so a system that should start idle
        // is also stopped by hand.
        if (!playOnAwake) ps->Stop();
        return ps;
    }
};
} // namespace

TEST_F(ParticleFixture, RateEmitsWhilePlayingAndParticlesRunOutAfterStop) {
    ParticleSystem* smoke = Make("smoke", false);
    smoke->emissionRate = 10;
    smoke->startLifetime = 0.45f;
    smoke->startColor = {0.2f, 0.2f, 0.2f, 1};
    smoke->Play();
    eng->Step(10);  // one second
    EXPECT_EQ(smoke->emittedCount(), 10);
    // One particle appears per 0.1 s step. Those aged 0, 0.1, 0.2, 0.3 and 0.4 s are alive and the
    // one aged 0.5 s is gone. A lifetime halfway between two steps keeps rounding from changing
    // the count.
    EXPECT_EQ(smoke->particleCount(), 5) << "0.45 s of particles alive";
    EXPECT_EQ(smoke->particles()[0].startColor, Color(0.2f, 0.2f, 0.2f, 1));

    smoke->Stop();
    EXPECT_FALSE(smoke->isPlaying());
    EXPECT_FALSE(smoke->isStopped()) << "live particles remain";
    // Six steps are 0.6 s, longer than the 0.45 s that the youngest particle can still live.
    eng->Step(6);
    EXPECT_EQ(smoke->particleCount(), 0);
    EXPECT_TRUE(smoke->isStopped());
    EXPECT_EQ(smoke->emittedCount(), 10);

    smoke->Play();
    eng->Step(3);
    // Unlike the plain Stop above, this empties the system at once, without a step.
    smoke->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(smoke->particleCount(), 0);
}

TEST_F(ParticleFixture, EmitByHandWithOverridesAndTheLimit) {
    ParticleSystem* ps = Make("tyre", false);
    ps->emissionRate = 0;
    ps->maxParticles = 5;
    EmitParams p;
    p.position = Vec3(1, 2, 3);
    p.startLifetime = 4.f;
    p.angularVelocity = 90.f;
    ps->Emit(p, 3);
    EXPECT_EQ(ps->particleCount(), 3) << "emitting by hand needs no Play";
    EXPECT_EQ(ps->particles()[0].position, Vec3(1, 2, 3));
    EXPECT_EQ(ps->particles()[0].remainingLifetime, 4.f);
    // Three particles leave room for two, so eight of the ten are never made and emittedCount
    // leaves them out as well.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 5) << "never beyond maxParticles";
    EXPECT_EQ(ps->emittedCount(), 5);
    LogCapture log;
    ps->Emit(-1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    Time::SetTimeScale(0);
    // With the clock running, 50 steps would be 5 s and the three 4 s particles would be gone.
    eng->Step(50);
    EXPECT_EQ(ps->particleCount(), 5) << "a stopped clock holds the particles";
    Time::SetTimeScale(1);
    eng->Step(42);
    // The two survivors come from the plain Emit(10), which uses the system's own lifetime instead
    // of the override in p.
    EXPECT_EQ(ps->particleCount(), 2) << "after 4.2 s the 4 s ones are gone, the 5 s ones remain";
}

TEST_F(ParticleFixture, SingleRunWithDelayAndChildren) {
    ParticleSystem* flame = Make("flame", false);
    flame->looping = false;
    flame->duration = 0.5f;
    flame->startDelay = 0.3f;
    flame->emissionRate = 10;
    flame->startLifetime = 0.2f;
    ParticleSystem* spark = Make("spark", false);
    spark->transform().SetParent(&flame->transform(), false);

    flame->Play();  // with its children
    EXPECT_TRUE(spark->isPlaying());
    // The three steps use up the 0.3 s delay exactly. The next five cover the 0.5 s duration, and
    // the last three outlast the 0.2 s lifetime of the final particle.
    eng->Step(3);
    EXPECT_EQ(flame->emittedCount(), 0) << "nothing during the delay";
    eng->Step(5);
    EXPECT_EQ(flame->emittedCount(), 5) << "half a second at 10 a second";
    EXPECT_FALSE(flame->isEmitting());
    eng->Step(3);
    EXPECT_FALSE(flame->isPlaying()) << "a single run ends when its particles are gone";
    // The false argument leaves children out, so spark, which was started through flame's Play,
    // keeps playing.
    flame->Stop(false);
    EXPECT_TRUE(spark->isPlaying()) << "without children only itself";
}
