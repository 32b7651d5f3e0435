#pragma once
// What draws an object: its materials (one per sub-mesh), shadow flags and the
// object's layer. Drawn while the component is enabled and its object active.
//   sharedMaterials: the materials as assigned (shared with other renderers);
//   material() / materials(): this renderer's own instances, copied from the
//   shared ones on first use (named "<name> (Instance)") and kept afterwards.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
public:
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    // The first material (null without one).
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // The renderer's own copy of the first material; null without one.
    std::shared_ptr<Material> material();
    // Puts a material in the first slot as this renderer's own (no copy is made).
    void SetMaterial(std::shared_ptr<Material> material);
    // Own copies of every material.
    std::vector<std::shared_ptr<Material>> materials();
    // Puts the materials in as this renderer's own.
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials);

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int layer() const;

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Material> Own(size_t i);
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;
};

} // namespace engine
