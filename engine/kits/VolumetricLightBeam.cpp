/*
 * Counts the notices that the beam's properties changed and stamps the frame of the latest, which
 * reads -1 until the first; nothing is drawn here.
 */
#include "engine/kits/VolumetricLightBeam.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(VolumetricLightBeam);

void VolumetricLightBeam::UpdateAfterPropertiesChanged() {
    ++propertyUpdates_;
    lastUpdateFrame_ = Time::frameCount();
}

void VolumetricLightBeam::Fields(FieldVisitor& f) {
    f("color", color);
    f("intensityGlobal", intensityGlobal);
}

} // namespace engine
