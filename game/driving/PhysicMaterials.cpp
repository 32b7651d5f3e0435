/*
 * Registers the surface table as a component and lists its settings for the field visitor, each
 * under a key spelled like its member.
 */
#include "game/driving/PhysicMaterials.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(PhysicMaterials);

void PhysicMaterials::Fields(engine::FieldVisitor& f) {
    f("track", track);
    f("grass", grass);
    f("sand", sand);
    f("offRoad", offRoad);
    // Each surface gives three numbers in the same order: grip, rolling friction, static friction.
    f("trackGrip", trackGrip);
    f("trackRollingFriction", trackRollingFriction);
    f("trackStaticFriction", trackStaticFriction);
    f("grassGrip", grassGrip);
    f("grassRollingFriction", grassRollingFriction);
    f("grassStaticFriction", grassStaticFriction);
    f("sandGrip", sandGrip);
    f("sandRollingFriction", sandRollingFriction);
    f("sandStaticFriction", sandStaticFriction);
    f("offRoadGrip", offRoadGrip);
    f("offRoadRollingFriction", offRoadRollingFriction);
    f("offRoadStaticFriction", offRoadStaticFriction);
}
