#pragma once
// Geometry of a mesh collider: vertices in the collider object's local space and
// triangles as three vertex indices each. Anything that holds vertex and index
// arrays (a render mesh, a generated shape, a dented body) can be handed over.
#include <string>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

class FieldVisitor;

struct CollisionMesh {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  // 3 indices per triangle
    std::vector<Vec2> uv;        // optional, one per vertex: texture coordinates of ray hits

    void Fields(FieldVisitor& f);

    // Why this mesh cannot make a collider ("" when it can): every vertex finite,
    // indices in range and a multiple of three, uv empty or one per vertex, at least
    // one triangle of non-zero area; a convex collider needs instead at least four
    // points that span a volume (triangles are then not needed).
    std::string Problem(bool convex) const;
};

} // namespace engine
