/*
 * Registers the Skybox component and passes its material to field visitors.
 */
#include "engine/render/Skybox.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Skybox);

void Skybox::Fields(FieldVisitor& f) { f("material", material); }

} // namespace engine
