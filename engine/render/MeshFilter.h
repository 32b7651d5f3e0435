#pragma once
// The mesh of an object, drawn by its MeshRenderer.
//   sharedMesh: the mesh as assigned (possibly shared with other objects);
//   mesh(): this object's own copy, made from the shared one on first use, for
//   code that writes vertices (dents, skid marks) without touching the others.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    // This object's own mesh (an empty new one when there was none).
    std::shared_ptr<Mesh> mesh();
    // Puts a mesh in as this object's own (no copy is made).
    void SetMesh(std::shared_ptr<Mesh> mesh);

    void Fields(FieldVisitor& f) override;

private:
    std::shared_ptr<Mesh> mesh_;
    bool owned_ = false;
};

} // namespace engine
