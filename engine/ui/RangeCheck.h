#pragma once
// Values the UI takes from game code and scene data are checked here: a value
// outside its range is clamped, a non-finite one keeps the old value, and either
// gives one log line per widget so that a value written every frame does not
// flood the log.
#include <string_view>

namespace engine {
class Component;
}

namespace ui {

// Returns the value to use for `what` on `owner`; `warned` remembers that this
// widget has logged already.
float CheckedRange(float value, float lo, float hi, float previous, std::string_view what,
                   const engine::Component& owner, bool& warned);

} // namespace ui
