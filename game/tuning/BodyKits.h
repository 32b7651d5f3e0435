#pragma once
// The per-car installer of body-kit parts (spoilers, bumpers, skirts, hoods, air
// intakes, fenders). Cars that can wear parts carry it; the car assembly calls
// loadAllBodyTypes() when it rebuilds a car's body.
#include "engine/core/Component.h"

class BodyKits : public engine::Behaviour {
public:
    // How many new exhaust points the installed kit brought.
    int newExhaustFoundCount = 0;

    void Fields(engine::FieldVisitor& f) override;
    // Installs every body-kit part chosen for the car.
    void loadAllBodyTypes();
};
