#pragma once
// The tints of the performance-item buttons: cyan while chosen, green when bought,
// grey otherwise. Tinting also switches the button's sprite on.
#include "engine/math/Vec.h"

namespace engine {
class SceneObject;
}

namespace TuningColors {

inline const engine::Color kChosen{0, 1, 1, 1};
inline const engine::Color kBought{0, 1, 0, 1};
inline const engine::Color kNotBought{0.5f, 0.5f, 0.5f, 1};
inline const engine::Color kTabShown{1, 0.92f, 0.016f, 1};
inline const engine::Color kTabHidden{1, 1, 1, 1};

// Enables the object's sprite and gives it the colour (nothing without a sprite).
void TintItem(engine::SceneObject& item, const engine::Color& c);

} // namespace TuningColors
