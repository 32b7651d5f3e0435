/*
 * Shared range check for UI values, returning the value to use and logging through the owner's
 * path at most once per `warned` flag.
 */
#include "engine/ui/RangeCheck.h"

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace ui {

float CheckedRange(float value, float lo, float hi, float previous, std::string_view what,
                   const engine::Component& owner, bool& warned) {
    if (std::isfinite(value) && value >= lo && value <= hi) return value;
    // In 0..1 with previous 0.4, 1.5 gives 1, but infinity gives 0.4 like NaN.
    const float result = !std::isfinite(value) ? previous : value < lo ? lo : hi;
    if (!warned) {
        warned = true;
        engine::Log::Warning("UI \"", owner.gameObject().Path(), "\": ", what, " ", value, " is outside ", lo, "..",
                             hi, "; using ", result);
    }
    return result;
}

} // namespace ui
