/*
 * Exposes mesh data to a field visitor and decides whether it can form a collider. Problem returns
 * the first reason it finds, or an empty string, and its checks build on each other: finite
 * vertices come before any measuring, and index ranges before any lookup. The convex path returns
 * before triangles are considered.
 */
#include "engine/physics/CollisionMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldVisitor.h"

namespace engine {

void CollisionMesh::Fields(FieldVisitor& f) {
    f("vertices", vertices);
    f("triangles", triangles);
    f("uv", uv);
}

std::string CollisionMesh::Problem(bool convex) const {
    for (const Vec3& v : vertices)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return "a vertex is not finite";
    if (!uv.empty() && uv.size() != vertices.size()) return "uv needs one entry per vertex";
    if (vertices.empty()) return "it has no vertices";
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    const float size = glm::length(hi - lo);
    // The tolerance follows the mesh's size: a bounding diagonal of 2 gives 2e-6. The inner floor
    // keeps it above zero when all vertices coincide.
    const float eps = 1e-6f * std::max(size, 1e-6f);
    if (convex) {
        if (vertices.size() < 4) return "a convex mesh needs at least four vertices";
        // Four points that span a volume: the farthest from the first, then from the
        // line through both, then from the plane through all three.
        const Vec3 p0 = vertices[0];
        Vec3 p1 = p0;
        for (const Vec3& v : vertices)
            if (glm::length(v - p0) > glm::length(p1 - p0)) p1 = v;
        if (glm::length(p1 - p0) <= eps) return "all its vertices coincide";
        const Vec3 d = glm::normalize(p1 - p0);
        Vec3 p2 = p0;
        float best = 0;
        for (const Vec3& v : vertices) {
            // Since d has unit length, the length of this cross product is the vertex's distance
            // from the line through p0 and p1.
            const float dist = glm::length(glm::cross(v - p0, d));
            if (dist > best) {
                best = dist;
                p2 = v;
            }
        }
        if (best <= eps) return "all its vertices lie on a line";
        const Vec3 n = glm::normalize(glm::cross(p1 - p0, p2 - p0));
        float height = 0;
        for (const Vec3& v : vertices) height = std::max(height, std::abs(glm::dot(v - p0, n)));
        if (height <= eps) return "all its vertices lie in a plane";
        return "";
    }
    if (triangles.empty()) return "it has no triangles";
    if (triangles.size() % 3) return "its triangle list is not a multiple of three";
    const int count = int(vertices.size());
    for (int i : triangles)
        if (i < 0 || i >= count) return "a triangle index is out of range";
    for (size_t t = 0; t < triangles.size(); t += 3) {
        const Vec3& a = vertices[size_t(triangles[t])];
        const Vec3& b = vertices[size_t(triangles[t + 1])];
        const Vec3& c = vertices[size_t(triangles[t + 2])];
        // One triangle with area is enough, so degenerate ones may sit beside it. The cross
        // product is an area, twice the triangle's, hence the squared tolerance.
        if (glm::length(glm::cross(b - a, c - a)) > eps * eps) return "";
    }
    return "none of its triangles has an area";
}

} // namespace engine
