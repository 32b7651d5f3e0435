/*
 * Builds and repairs gear ratio lists that hold reverse at index 0, zero at the neutral index and
 * the forward gears after it. NineFromModel fits a model's list to the fixed length, Stored looks
 * up each entry for a car with the given list as defaults, and KeepOneNeutral edits a list in
 * place.
 */
#include "game/cars/GearRatios.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/cars/CarPrefs.h"

namespace GearRatios {

namespace {
// Step between neighbouring forward gears where no neighbour gives one.
constexpr float kGearStep = 0.8f;
// Forward gears of a car that has none at all.
constexpr float kFallbackFirstGear = 3.f;
} // namespace

std::vector<float> NineFromModel(const std::vector<float>& model) {
    std::vector<float> out(CarPrefs::kGearCount, 0.f);
    for (size_t i = 0; i < out.size() && i < model.size(); ++i) out[i] = model[i];
    // Short models are padded with zeros; only the last place is filled here, other zeros remain.
    if (out.back() == 0) out.back() = 0.45f;
    return out;
}

std::vector<float> Stored(const std::vector<float>& defaults, int carId) {
    std::vector<float> out(defaults.size());
    for (size_t n = 0; n < defaults.size(); ++n) out[n] = CarPrefs::GearRatio(int(n), carId, defaults[n]);
    return out;
}

void KeepOneNeutral(std::vector<float>& r, float reverseRatio, const std::string& carName) {
    const int neutral = CarPrefs::kNeutralIndex;
    if (int(r.size()) <= neutral) return;
    r[size_t(neutral)] = 0;
    if (r[0] == 0) {
        r[0] = reverseRatio != 0 ? reverseRatio : -5.f;
        engine::Log::Warning("PlayerDatas: \"", carName, "\" had no reverse ratio; reverse takes ", r[0]);
    }
    // Gaps fill from left to right, so each filled gear serves as prev for the next: 4, 0, 0, 0.5
    // becomes 4, 2, 1, 0.5.
    for (size_t i = size_t(neutral) + 1; i < r.size(); ++i) {
        if (r[i] != 0) continue;
        const float prev = i > size_t(neutral) + 1 ? r[i - 1] : 0.f;
        size_t next = i + 1;
        while (next < r.size() && r[next] == 0) ++next;
        const bool hasNext = next < r.size();
        // The quotient must be positive, since a fractional power of a negative number is NaN.
        // With no gear before the gap the step is applied backwards: a following 2.4 gives 2.4 /
        // 0.8 = 3.
        if (prev != 0 && hasNext && r[next] / prev > 0)
            r[i] = prev * std::pow(r[next] / prev, 1.f / float(next - i + 1));
        else if (prev != 0)
            r[i] = prev * kGearStep;
        else if (hasNext)
            r[i] = r[next] / std::pow(kGearStep, float(next - i));
        else
            r[i] = kFallbackFirstGear;
        engine::Log::Warning("PlayerDatas: gear index ", i, " of \"", carName, "\" was 0 (a second neutral); it takes ",
                             r[i]);
    }
}

} // namespace GearRatios
