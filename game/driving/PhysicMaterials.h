#pragma once
// The grip of the four surface kinds a wheel recognises by the physic material
// name of the collider under it. A wheel on a material with no row here keeps
// the values of the last surface it recognised.
#include <string>

#include "engine/core/Component.h"

class PhysicMaterials : public engine::Behaviour {
public:
    // Physic material names of the four surfaces.
    std::string track = "track";
    std::string grass = "grass";
    std::string sand = "sand";
    std::string offRoad = "offRoad";

    float trackGrip = 1, trackRollingFriction = 0.018f, trackStaticFriction = 1;
    float grassGrip = 0.6f, grassRollingFriction = 0.05f, grassStaticFriction = 0.6f;
    float sandGrip = 0.6f, sandRollingFriction = 0.15f, sandStaticFriction = 0.8f;
    float offRoadGrip = 0.6f, offRoadRollingFriction = 0.05f, offRoadStaticFriction = 0.9f;

    void Fields(engine::FieldVisitor& f) override;
};
