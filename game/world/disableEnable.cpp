/*
 * Switches the listed objects on or off together, passing over entries whose object is empty or
 * gone.
 */
#include "game/world/disableEnable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(disableEnable);

void disableEnable::Fields(engine::FieldVisitor& f) { f("obj", obj); }

void disableEnable::enableDis(bool enable) {
    for (auto& o : obj)
        if (o) o->SetActive(enable);
}
