#pragma once
// A volumetric light beam (the police light bar at the highest quality): its colour
// and global intensity. A drawing back end rebuilds the beam when told that its
// properties changed; the count of those calls is kept.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class VolumetricLightBeam : public Component {
public:
    Color color = Color::White();
    float intensityGlobal = 1.f;
    void UpdateAfterPropertiesChanged();
    int propertyUpdates() const { return propertyUpdates_; }
    long lastUpdateFrame() const { return lastUpdateFrame_; }

    void Fields(FieldVisitor& f) override;

private:
    int propertyUpdates_ = 0;
    long lastUpdateFrame_ = -1;
};

} // namespace engine
