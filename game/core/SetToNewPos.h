#pragma once
// Moves its object to a fixed place, in the main menu only.
#include "engine/core/Component.h"
#include "engine/math/Vec.h"

class SetToNewPos : public engine::Behaviour {
public:
    engine::Vec3 pos{0, 0, 0};
    engine::Vec3 euler{0, 0, 0};
    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
};
