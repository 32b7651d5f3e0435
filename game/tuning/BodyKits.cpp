#include "game/tuning/BodyKits.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(BodyKits);

void BodyKits::Fields(engine::FieldVisitor& f) { f("newExhaustFoundCount", newExhaustFoundCount); }

// The slots and their installation come with the tuning screens.
void BodyKits::loadAllBodyTypes() {}
