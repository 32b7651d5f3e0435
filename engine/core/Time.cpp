/*
 * Checks a new fixed step or time scale before storing it in the current Engine; a refused value
 * changes nothing.
 */
#include "engine/core/Time.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void Time::NoEngine() {
    Engine::Current();  // logs and aborts: no engine is running
    std::abort();
}

void Time::SetFixedDeltaTime(float dt) {
    if (!(dt > 0) || !std::isfinite(dt)) {
        Log::Error("fixed step ", dt, " refused");
        return;
    }
    Engine::Current().time().fixedDeltaTime = dt;
}

void Time::SetTimeScale(float scale) {
    // Zero passes here but not as a step; NaN fails both comparisons and is refused.
    if (!(scale >= 0) || !std::isfinite(scale)) {
        Log::Error("time scale ", scale, " refused");
        return;
    }
    Engine::Current().time().timeScale = scale;
}

} // namespace engine
