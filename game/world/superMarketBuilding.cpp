/*
 * Holds a list of lights, puts them out at Start and switches them together through EnableLights,
 * passing over empty references.
 */
#include "game/world/superMarketBuilding.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Light.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(superMarketBuilding);

void superMarketBuilding::Fields(engine::FieldVisitor& f) { f("lights", lights); }

void superMarketBuilding::Start() { EnableLights(false); }

void superMarketBuilding::EnableLights(bool enable) {
    for (auto& light : lights)
        if (light) light->SetEnabled(enable);
}
