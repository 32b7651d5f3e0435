#pragma once
// Conversion from hue, saturation and value to an RGB colour.
#include "engine/math/Vec.h"

namespace engine {

// h, s, v in [0, 1]; h wraps (1 is red again, like 0). Alpha is 1.
// HSVToRGB(0, 1, 1) is red, (1/3, 1, 1) green, (2/3, 1, 1) blue; s == 0 gives grey v.
Color HSVToRGB(float h, float s, float v);

} // namespace engine
