#pragma once
// A projected decal (the car's bottom shadow): a material projected down the
// object's y axis over a box of `size`. Drawn while the component is enabled.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/render/Material.h"

namespace engine {

class Decal : public Component {
public:
    std::shared_ptr<Material> material;
    Vec3 size{1, 1, 1};
    void Fields(FieldVisitor& f) override;
};

} // namespace engine
