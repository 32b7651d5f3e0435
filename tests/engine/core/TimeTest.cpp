// The clock reads: each gives its own clock (scaled, unscaled, real, the physics step's),
// the real clock may step back without the game clocks going back, and the reads follow
// whichever engine is the current one.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ScratchFolder.h"
#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

struct Reads {
    double time = 0;
    float dt = 0, unscaledDt = 0, fixedDt = 0, scale = 0, unscaledTime = 0, realtime = 0;
    long frame = 0;
    bool inFixed = false;
};

Reads ReadNow() {
    return {Time::timeAsDouble(), Time::deltaTime(),    Time::unscaledDeltaTime(),    Time::fixedDeltaTime(),
            Time::timeScale(),    Time::unscaledTime(), Time::realtimeSinceStartup(), Time::frameCount(),
            Time::inFixedTimeStep()};
}

struct ClockProbe : Behaviour {
    Reads update, fixed;
    int fixedSteps = 0;
    void Update() override { update = ReadNow(); }
    void FixedUpdate() override {
        fixed = ReadNow();
        ++fixedSteps;
    }
};

} // namespace

TEST(Time, EachReadGivesItsOwnClock) {
    // Frames of 0.05 s at half speed: 0.025 s of game time a frame, physics steps of 0.02 s.
    testsupport::TestEngine eng(0.05f);
    Time::SetTimeScale(0.5f);
    auto* probe = CreateObject("probe")->AddComponent<ClockProbe>();
    eng->Step(2);
    const Reads a = probe->update;
    const int stepsBefore = probe->fixedSteps;
    eng->Step(4);
    const Reads& b = probe->update;
    EXPECT_FLOAT_EQ(b.dt, 0.025f);
    EXPECT_FLOAT_EQ(b.unscaledDt, 0.05f);
    EXPECT_FLOAT_EQ(b.fixedDt, 0.02f);
    EXPECT_FLOAT_EQ(b.scale, 0.5f);
    EXPECT_FALSE(b.inFixed);
    EXPECT_NEAR(b.time - a.time, 0.1, 1e-6);
    EXPECT_NEAR(b.unscaledTime - a.unscaledTime, 0.2f, 1e-5f);
    EXPECT_NEAR(b.realtime - a.realtime, 0.2f, 1e-5f);
    EXPECT_EQ(b.frame - a.frame, 4);
    // Five physics steps in the 0.1 s of game time; each reads its own step.
    EXPECT_EQ(probe->fixedSteps - stepsBefore, 5);
    EXPECT_TRUE(probe->fixed.inFixed);
    EXPECT_FLOAT_EQ(probe->fixed.dt, 0.02f);
    EXPECT_FLOAT_EQ(probe->fixed.unscaledDt, 0.05f);
}

TEST(Time, ARealClockSteppingBackHoldsTheGameClocks) {
    // A real clock that jumps back half a second (a device's clock set back) between
    // frames: the real-time read follows it, the unscaled and scaled clocks stand still.
    const std::vector<double> clock = {10, 10.1, 10.2, 9.7, 9.8};
    size_t at = 0;
    testsupport::ScratchFolder data("timetest");
    EngineOptions o;
    o.dataDir = data.Path();
    o.realClock = [&] { return clock[std::min(at, clock.size() - 1)]; };
    Engine eng(o);
    std::vector<Reads> reads;
    for (at = 1; at < clock.size(); ++at) {
        eng.Step(1);
        reads.push_back(ReadNow());
    }
    const float real[] = {0.1f, 0.2f, -0.3f, -0.2f}, unscaled[] = {0.1f, 0.2f, 0.2f, 0.3f};
    for (size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_NEAR(reads[i].realtime, real[i], 1e-5f);
        EXPECT_NEAR(reads[i].unscaledTime, unscaled[i], 1e-5f);
        EXPECT_NEAR(reads[i].time, unscaled[i], 1e-5f);
    }
    EXPECT_FLOAT_EQ(reads[2].unscaledDt, 0);
}

TEST(Time, ReadsFollowTheCurrentEngineThroughANestedOne) {
    testsupport::TestEngine outer(0.05f);
    outer->Step(3);
    {
        testsupport::TestEngine inner(0.01f);
        inner->Step(1);
        EXPECT_EQ(Time::frameCount(), 1);
        EXPECT_FLOAT_EQ(Time::deltaTime(), 0.01f);
    }
    // The outer engine is current again, and so is its clock.
    EXPECT_EQ(&Engine::Current(), &outer.get());
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
}
