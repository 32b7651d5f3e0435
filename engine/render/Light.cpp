#include "engine/render/Light.h"

#include "engine/core/ComponentRegistry.h"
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

} // namespace engine
