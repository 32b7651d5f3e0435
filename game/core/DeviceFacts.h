#pragma once
// Facts about the device the game runs on, read from the engine's device profile.
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"

namespace devicefacts {

inline bool IsIOS() { return engine::Engine::Current().device().platform == engine::DeviceProfile::Platform::IOS; }
inline bool IsAndroid() {
    return engine::Engine::Current().device().platform == engine::DeviceProfile::Platform::Android;
}
inline int SystemMemoryMB() { return engine::Engine::Current().device().systemMemoryMB; }

// Below this much memory the game runs in its low-memory mode.
constexpr int kLowMemoryMB = 1200;

} // namespace devicefacts
