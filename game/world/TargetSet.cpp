/*
 * Passes the four settings of a road trigger to the field visitor and has no behaviour of its own.
 */
#include "game/world/TargetSet.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(TargetSet);

void TargetSet::Fields(engine::FieldVisitor& f) {
    f("targetIndexToSetMainRoad", targetIndexToSetMainRoad);
    f("targetIndexToSetMountain", targetIndexToSetMountain);
    f("setSpeed", setSpeed);
    f("targetArrayToSet", targetArrayToSet);
}
