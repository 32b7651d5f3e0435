#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

static TimeState& T() { return Engine::Current().time(); }

float Time::time() { return float(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        Log::Error("fixed step ", dt, " refused");
        return;
    }
    T().fixedDeltaTime = dt;
}
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Error("time scale ", scale, " refused");
        return;
    }
    T().timeScale = scale;
}
float Time::unscaledTime() { return float(T().unscaledTime); }
float Time::realtimeSinceStartup() { return float(T().realtimeSinceStartup); }
long Time::frameCount() { return T().frameCount; }
bool Time::inFixedTimeStep() { return T().inFixedStep; }

} // namespace engine
