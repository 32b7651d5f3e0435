#pragma once
// Scrolling water: the offsets of the water material's two textures, two bump maps
// and distortion map all move together, `scrollSpeed` hundredths per second.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Material;
} // namespace engine

class waterAnimation : public engine::Behaviour {
public:
    float scrollSpeed = 0.5f;
    float offset = 0;
    std::shared_ptr<engine::Material> m;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
};
