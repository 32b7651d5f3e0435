#pragma once
// Device-wide picture settings: the quality level, the master texture limit, shadow
// distance, pixel lights, LOD bias, the target frame rate and the screen resolution.
//   engine::QualitySettings::SetQualityLevel(3);  engine::QualitySettings::SetShadowDistance(50);
// The values live in the current engine; the resolution starts at the device's screen.
// Changing the level changes only the level: every other setting keeps its value.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

struct QualitySettingsData : EngineSystem {
    QualitySettingsData();
    int level = 2;
    int masterTextureLimit = 0;  // 0 full size, 1 half, 2 quarter...
    float shadowDistance = 150.f;
    int pixelLightCount = 4;
    float lodBias = 1.f;
    int targetFrameRate = -1;  // -1: the platform default
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    bool fullScreen = true;
};

class QualitySettings {
public:
    static QualitySettingsData& Current() { return Engine::Current().system<QualitySettingsData>(); }

    // Level names, lowest first: "Very Low", "Low", "Medium", "High", "Very High", "Ultra".
    static const std::vector<std::string>& names();
    static int GetQualityLevel() { return Current().level; }
    // A level outside the names is refused with a log line.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

    static int masterTextureLimit() { return Current().masterTextureLimit; }
    // 0..3; other values are refused with a log line.
    static void SetMasterTextureLimit(int limit);
    static float shadowDistance() { return Current().shadowDistance; }
    static void SetShadowDistance(float d);
    static int pixelLightCount() { return Current().pixelLightCount; }
    static void SetPixelLightCount(int n);
    static float lodBias() { return Current().lodBias; }
    static void SetLodBias(float bias);
    static int targetFrameRate() { return Current().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { Current().targetFrameRate = fps; }

    // The drawing resolution (the device's screen until set).
    static int resolutionWidth() { return Current().resolutionWidth; }
    static int resolutionHeight() { return Current().resolutionHeight; }
    static bool fullScreen() { return Current().fullScreen; }
    // Sizes below 1 are refused with a log line.
    static void SetResolution(int width, int height, bool fullScreen);
};

} // namespace engine
