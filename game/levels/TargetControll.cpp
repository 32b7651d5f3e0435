/*
 * Keeps a scene's target paths and hands them out by index, logging an index past the end.
 */
#include "game/levels/TargetControll.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/kits/PathManager.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(TargetControll);

void TargetControll::Fields(engine::FieldVisitor& f) {
    f("targets1V3", targets1V3);
    f("pathWaypoints", pathWaypoints);
}

const std::vector<engine::Vec3>& TargetControll::Path(size_t i) const {
    // Static, so the returned reference stays valid after the call.
    static const std::vector<engine::Vec3> none;
    if (i < targets1V3.size()) return targets1V3[i];
    engine::Log::Error("TargetControll: the scene has no target path ", i);
    return none;
}
