/*
 * Splits the hue circle into six sectors and blends one channel within each. For h = 0.25, s = v =
 * 1, h6 is 1.5: sector 1, f 0.5, giving (0.5, 1, 0).
 */
#include "engine/math/ColorHsv.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Color HSVToRGB(float h, float s, float v) {
    if (s <= 0.f) return {v, v, v, 1.f};
    const float h6 = mathf::Repeat(h, 1.f) * 6.f;
    int sector = int(std::floor(h6));
    // Taken before the sector wraps: h6 == 6 must give f = 0, not 6.
    const float f = h6 - float(sector);
    sector %= 6;  // h6 == 6 only when h wraps to exactly 1
    const float p = v * (1.f - s);
    const float q = v * (1.f - s * f);
    const float t = v * (1.f - s * (1.f - f));
    switch (sector) {
    case 0: return {v, t, p, 1.f};
    case 1: return {q, v, p, 1.f};
    case 2: return {p, v, t, 1.f};
    case 3: return {p, q, v, 1.f};
    case 4: return {t, p, v, 1.f};
    default: return {v, p, q, 1.f};
    }
}

} // namespace engine
