/*
 * Registers the component and hands its screen reference to field visitors as "display".
 */
#include "game/cars/InteriorParent.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(InteriorParent);

void InteriorParent::Fields(engine::FieldVisitor& f) { f("display", display); }
