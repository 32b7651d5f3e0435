/*
 * Keeps one mesh pointer and a flag telling whether that mesh is the object's own, so that mesh()
 * copies a shared mesh only on the first request.
 */
#include "engine/render/MeshFilter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshFilter);

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owned_ = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        owned_ = true;
    } else if (!owned_) {
        auto copy = std::make_shared<Mesh>(*mesh_);
        copy->SetName(mesh_->name() + " Instance");
        mesh_ = copy;
        owned_ = true;
    }
    return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    owned_ = true;
}

void MeshFilter::Fields(FieldVisitor& f) {
    // Ownership ends only if the visitor replaced the pointer; otherwise mesh() would copy again.
    auto before = mesh_;
    f("mesh", mesh_);
    if (mesh_ != before) owned_ = false;
}

} // namespace engine
