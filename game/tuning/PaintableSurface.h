#pragma once
// Makes a body or body-kit part hittable by the sticker painter's rays: an enabled
// triangle-mesh collider built from the part's drawn mesh, with its texture
// coordinates, so that a hit reports the point of the body texture it touched.
namespace engine {
class MeshCollider;
class SceneObject;
} // namespace engine

struct PaintableSurface {
    // The part's mesh collider, added (from its MeshFilter) when missing; `added`
    // tells whether it was. Always enabled on return.
    static engine::MeshCollider& EnsureMeshCollider(engine::SceneObject& part, bool* added = nullptr);
};
