/*
 * Registers the decal component and exposes its material and size to field visitors by name.
 */
#include "engine/kits/Decal.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Decal);

void Decal::Fields(FieldVisitor& f) {
    f("material", material);
    f("size", size);
}

} // namespace engine
