/*
 * Registers the ColorGrading component, whose own data is its gain.
 */
#include "engine/render/ColorGrading.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ColorGrading);

} // namespace engine
