/*
 * Exposes a light's settings as named fields and keeps the light in the render registry from
 * OnEnable until OnDisable.
 */
#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Light);

void Light::Fields(FieldVisitor& f) {
    f("type", type);
    f("color", color);
    f("intensity", intensity);
    f("range", range);
    f("spotAngle", spotAngle);
    f("shadows", shadows);
    f("shadowStrength", shadowStrength);
    f("renderMode", renderMode);
    f("cullingMask", cullingMask);
}

// Drawn (or lighting) while enabled on an active object.
void Light::OnEnable() { RenderRegistry::Current().Add(this); }

// Looks the registry up and skips the removal when the engine has none.
void Light::OnDisable() {
    if (auto* r = Engine::Current().findSystem<RenderRegistry>()) r->Remove(this);
}

} // namespace engine
