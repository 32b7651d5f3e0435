#pragma once
// Running road arrows: the arrow material's main texture slides by `xSpeed` every
// frame (not per second), starting over past 500, and stands while the game is paused.
#include <memory>

#include "engine/core/Component.h"

namespace engine {
class Material;
} // namespace engine

class arrowOffsetMove : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> arrowMat;
    float xSpeed = 0.1f;
    float scaleX = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Update() override;
};
