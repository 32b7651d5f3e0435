/*
 * Registers the PostProcessing component with the engine's component registry.
 */
#include "engine/render/PostProcessing.h"

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(PostProcessing);

} // namespace engine
