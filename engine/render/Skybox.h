#pragma once
// A camera's own sky: drawn instead of the scene's sky material while enabled.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

class Skybox : public Component {
public:
    std::shared_ptr<Material> material;
    void Fields(FieldVisitor& f) override;
};

} // namespace engine
