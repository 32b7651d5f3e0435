/*
 * Registers the component and exposes its five fields by name to whatever visitor the engine
 * passes in.
 */
#include "game/cars/SellCarValues.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(SellCarValues);

void SellCarValues::Fields(engine::FieldVisitor& f) {
    f("pos", pos);
    f("rot", rot);
    f("left", left);
    f("right", right);
    f("shadowSize", shadowSize);
}
