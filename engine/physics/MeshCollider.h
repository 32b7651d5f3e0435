#pragma once
// A collider made from a mesh: convex (its convex hull; may move with a dynamic
// body) or a static triangle mesh (exact triangles; static or kinematic only — on a
// dynamic body its convex hull is used, with a warning). The mesh may be replaced at
// run time: the hull is rebuilt and the body's mass properties follow (a centre of
// mass set by code stays where it was set).
#include <functional>

#include "engine/physics/Collider.h"
#include "engine/physics/CollisionMesh.h"

namespace engine {

class MeshCollider : public Collider {
public:
    bool convex() const { return convex_; }
    void SetConvex(bool convex);

    const CollisionMesh& sharedMesh() const { return mesh_; }
    // Replaces the mesh. A mesh that cannot make a collider (see
    // CollisionMesh::Problem) is refused with a log line and the old one kept.
    bool SetMesh(CollisionMesh mesh);
    bool SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    bool SetMesh(const std::vector<Vec3>& vertices, const std::vector<uint32_t>& triangles);
    // Moves the vertices, keeping the triangles (a deformed mesh): as many as before
    // and finite, else refused with a log line. A triangle mesh refits its tree.
    bool SetVertices(std::vector<Vec3> vertices);

    // Name of a mesh asset. When the collider has no vertices of its own, the
    // world's mesh source (PhysicsWorld::SetMeshSource) is asked for a mesh by this
    // name, or by the collider's object when the name is empty.
    const std::string& meshName() const { return meshName_; }
    void SetMeshName(std::string name);

    ColliderGeometry geometry() const override;
    void Fields(FieldVisitor& f) override;

private:
    bool convex_ = false;
    CollisionMesh mesh_;
    std::string meshName_;
};

} // namespace engine
