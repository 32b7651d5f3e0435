/*
 * Holds a collider's own triangle mesh and tells the Collider base how far each change reaches:
 * VerticesChanged when only positions moved, GeometryChanged otherwise. The SetMesh overloads all
 * end in the one taking a CollisionMesh, so the check and the choice of notice sit in one place.
 * geometry() then describes the stored mesh by pointer.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshCollider);

void MeshCollider::SetConvex(bool convex) {
    if (convex == convex_) return;
    convex_ = convex;
    GeometryChanged();
}

// The check uses the current convex flag and runs before anything is stored.
bool MeshCollider::SetMesh(CollisionMesh mesh) {
    const std::string problem = mesh.Problem(convex_);
    if (!problem.empty()) {
        Log::Error("MeshCollider on \"", gameObject().Path(), "\": new mesh refused (", problem, "); the old one stays");
        return false;
    }
    // Has to be worked out before the move below replaces the old mesh. Four vertices with indices
    // 0 1 2 0 2 3 both before and after count as moved vertices; a fifth vertex makes it new
    // geometry.
    const bool sameTriangles = mesh.vertices.size() == mesh_.vertices.size() && mesh.triangles == mesh_.triangles;
    mesh_ = std::move(mesh);
    if (sameTriangles) VerticesChanged();
    else GeometryChanged();
    return true;
}

bool MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    CollisionMesh m;
    m.vertices = std::move(vertices);
    m.triangles = std::move(triangles);
    return SetMesh(std::move(m));
}

bool MeshCollider::SetMesh(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& triangles) {
    CollisionMesh m;
    m.vertices = vertices;
    m.triangles.reserve(triangles.size());
    // An index too large for int becomes -1, which no vertex has, instead of wrapping: 7 stays 7,
    // 4294967295 becomes -1.
    for (uint32_t i : triangles) m.triangles.push_back(i > uint32_t(INT32_MAX) ? -1 : int(i));
    return SetMesh(std::move(m));
}

bool MeshCollider::SetVertices(std::vector<Vec3> vertices) {
    if (vertices.size() != mesh_.vertices.size()) {
        Log::Error("MeshCollider on \"", gameObject().Path(), "\": ", vertices.size(), " vertices for ",
                   mesh_.vertices.size(), " refused; the old ones stay");
        return false;
    }
    // Every vertex is checked before the move, so one bad value cannot leave a half-changed mesh.
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            Log::Error("MeshCollider on \"", gameObject().Path(), "\": a vertex is not finite; the old ones stay");
            return false;
        }
    mesh_.vertices = std::move(vertices);
    VerticesChanged();
    return true;
}

void MeshCollider::SetMeshName(std::string name) {
    meshName_ = std::move(name);
    if (mesh_.vertices.empty()) GeometryChanged();
}

ColliderGeometry MeshCollider::geometry() const {
    ColliderGeometry g;
    g.kind = ColliderGeometry::Kind::Mesh;
    // Points at the member without copying it, so the result must not outlive this collider.
    g.mesh = &mesh_;
    g.convex = convex_;
    return g;
}

void MeshCollider::Fields(FieldVisitor& f) {
    Collider::Fields(f);
    f("convex", convex_);
    f("sharedMesh", meshName_);
    f("meshData", mesh_);
}

} // namespace engine
