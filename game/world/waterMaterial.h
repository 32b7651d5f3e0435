#pragma once
// Breathing water: the main texture's scale sways around its own scale, by
// `xSpeed` and `ySpeed` on a cosine and a sine of the game time.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Material;
} // namespace engine

class waterMaterial : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> waterMat;  // none: the renderer's
    float xSpeed = 0.1f, ySpeed = 0.1f;
    float x = 1, y = 1;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
};
