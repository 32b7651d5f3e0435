#pragma once
// The colour of one traffic body: when the body starts it gets its own copy of the
// body material in a random colour of `Colors`; recycling picks another.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Material;
class SceneObject;
} // namespace engine

class TraffiCarDataBody : public engine::Behaviour {
public:
    std::vector<engine::Color> Colors;
    std::shared_ptr<engine::Material> bodyMat;
    engine::Ref<engine::SceneObject> body;  // the body's mesh object (by default its first child with a renderer)

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void ChangeColor();
};
