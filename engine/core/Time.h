#pragma once
// Game time. `Time::` reads the one engine's clock; inside a physics step,
// time() advances by the step and deltaTime() is the step length.
namespace engine {

struct TimeState {
    double time = 0;            // scaled game time at the current phase
    double frameTime = 0;       // scaled time at the start of the frame's update
    double fixedTime = 0;       // scaled time of the last physics step
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 0.3333333f;
    float timeScale = 1;
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    // The reads are inline loads of the running engine's clock: a car's parts read the step
    // length some thirty times a step, and a call into the engine for each cost ten times the load.
    static float time() { return float(T().time); }
    static double timeAsDouble() { return T().time; }
    static float deltaTime() { return T().deltaTime; }
    static float unscaledDeltaTime() { return T().unscaledDeltaTime; }
    static float fixedDeltaTime() { return T().fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt);
    static float timeScale() { return T().timeScale; }
    static void SetTimeScale(float scale);
    static float unscaledTime() { return float(T().unscaledTime); }
    static float realtimeSinceStartup() { return float(T().realtimeSinceStartup); }
    static long frameCount() { return T().frameCount; }
    static bool inFixedTimeStep() { return T().inFixedStep; }

private:
    friend class Engine;
    static const TimeState& T() {
        if (!current_) [[unlikely]] NoEngine();
        return *current_;
    }
    [[noreturn]] static void NoEngine();
    // The clock of the engine that Engine::Current() returns (null while none runs); the
    // engine sets it as it becomes and stops being the current one.
    static inline const TimeState* current_ = nullptr;
};

} // namespace engine
