/*
 * Gives a part a mesh collider on demand, copying the drawn mesh into a collision shape only when
 * the part has none yet.
 */
#include "game/tuning/PaintableSurface.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/CollisionMesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

// An existing collider keeps its shape and is only enabled. A part without a drawn mesh still gets
// a collider, but with no shape set.
engine::MeshCollider& PaintableSurface::EnsureMeshCollider(engine::SceneObject& part, bool* added) {
    auto* collider = part.GetComponent<engine::MeshCollider>();
    if (added) *added = collider == nullptr;
    if (!collider) {
        collider = part.AddComponent<engine::MeshCollider>();
        auto* filter = part.GetComponent<engine::MeshFilter>();
        if (filter && filter->sharedMesh()) {
            const engine::Mesh& mesh = *filter->sharedMesh();
            engine::CollisionMesh shape;
            shape.vertices = mesh.vertices();
            for (uint32_t i : mesh.triangles()) shape.triangles.push_back(int(i));
            // Texture coordinates are copied only when there is exactly one per vertex, as the two
            // lists are matched by index.
            if (mesh.uv().size() == mesh.vertices().size()) shape.uv = mesh.uv();
            collider->SetMesh(std::move(shape));
        }
    }
    collider->SetEnabled(true);
    return *collider;
}
