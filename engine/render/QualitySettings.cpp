/*
 * Checks new picture settings before storing them in the current engine's QualitySettingsData. A
 * refused value is logged and the stored one stays; the setters return nothing, so a caller learns
 * the outcome by reading the setting back.
 */
#include "engine/render/QualitySettings.h"

#include <cmath>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Log.h"

namespace engine {

QualitySettingsData::QualitySettingsData() {
    // Without a current engine the resolution stays at its 0 x 0 default.
    if (Engine::HasCurrent()) {
        resolutionWidth = Engine::Current().device().screenWidth;
        resolutionHeight = Engine::Current().device().screenHeight;
    }
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> kNames = {"Very Low", "Low", "Medium", "High", "Very High", "Ultra"};
    return kNames;
}

// The second argument is ignored. Six names make 0 to 5 the valid levels.
void QualitySettings::SetQualityLevel(int level, bool) {
    if (level < 0 || level >= int(names().size())) {
        Log::Warning("quality level ", level, " refused (0..", names().size() - 1, ")");
        return;
    }
    Current().level = level;
}

void QualitySettings::SetMasterTextureLimit(int limit) {
    if (limit < 0 || limit > 3) {
        Log::Warning("master texture limit ", limit, " refused (0..3)");
        return;
    }
    Current().masterTextureLimit = limit;
}

void QualitySettings::SetShadowDistance(float d) {
    // NaN < 0 is false, so the range test alone would let NaN through.
    if (!std::isfinite(d) || d < 0) {
        Log::Warning("shadow distance ", d, " refused");
        return;
    }
    Current().shadowDistance = d;
}

void QualitySettings::SetPixelLightCount(int n) {
    if (n < 0) {
        Log::Warning("pixel light count ", n, " refused");
        return;
    }
    Current().pixelLightCount = n;
}

void QualitySettings::SetLodBias(float bias) {
    // Zero is refused here, though it is a valid shadow distance.
    if (!std::isfinite(bias) || bias <= 0) {
        Log::Warning("LOD bias ", bias, " refused");
        return;
    }
    Current().lodBias = bias;
}

void QualitySettings::SetResolution(int width, int height, bool fullScreen) {
    // Both sizes are checked before either is stored, so a refused call changes nothing.
    if (width < 1 || height < 1) {
        Log::Warning("resolution ", width, "x", height, " refused");
        return;
    }
    auto& q = Current();
    q.resolutionWidth = width;
    q.resolutionHeight = height;
    q.fullScreen = fullScreen;
}

} // namespace engine
