/*
 * Keeps a renderer's material slots and tells shared materials from its own. The flags in owned_
 * run parallel to materials_; Own copies a shared material the first time it is asked for, so
 * edits to the result do not reach other renderers. Enabling and disabling adds the renderer to
 * and takes it from RenderRegistry.
 */
#include "engine/render/Renderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshRenderer);

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.assign(1, false);
        return;
    }
    materials_[0] = std::move(material);
    owned_.resize(materials_.size(), false);
    owned_[0] = false;
}

// The index must be below materials_.size(). A null slot returns null and stays unowned; an owned
// slot returns the same copy again, so " (Instance)" is not added twice.
std::shared_ptr<Material> Renderer::Own(size_t i) {
    owned_.resize(materials_.size(), false);
    if (!materials_[i] || owned_[i]) return materials_[i];
    auto copy = std::make_shared<Material>(*materials_[i]);
    copy->SetName(materials_[i]->name() + " (Instance)");
    materials_[i] = copy;
    owned_[i] = true;
    return copy;
}

std::shared_ptr<Material> Renderer::material() { return materials_.empty() ? nullptr : Own(0); }

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    SetSharedMaterial(std::move(material));
    // Must follow SetSharedMaterial, which makes sure that slot 0 exists and clears its flag.
    owned_[0] = true;
}

std::vector<std::shared_ptr<Material>> Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) Own(i);
    return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), true);
}

int Renderer::layer() const { return gameObject().layer(); }

void Renderer::Fields(FieldVisitor& f) {
    // The visitor may replace the materials through the reference. New ones count as shared, while
    // a visit that changes nothing leaves the renderer's own copies marked as owned.
    const auto before = materials_;
    f("materials", materials_);
    if (materials_ != before) owned_.assign(materials_.size(), false);
    f("shadowCastingMode", shadowCastingMode);
    f("receiveShadows", receiveShadows);
}

// Drawn (or lighting) while enabled on an active object.
void Renderer::OnEnable() { RenderRegistry::Current().Add(this); }

void Renderer::OnDisable() {
    // Looks for the registry without requiring one; when there is none, there is nothing to leave.
    if (auto* r = Engine::Current().findSystem<RenderRegistry>()) r->Remove(this);
}

} // namespace engine
