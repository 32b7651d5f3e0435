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
    static float time();
    static double timeAsDouble();
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float dt);
    static float timeScale();
    static void SetTimeScale(float scale);
    static float unscaledTime();
    static float realtimeSinceStartup();
    static long frameCount();
    static bool inFixedTimeStep();
};

} // namespace engine
