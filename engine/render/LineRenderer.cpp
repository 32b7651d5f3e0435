/*
 * Turns a list of world-space points into a mesh of thin boxes on the object's MeshFilter. Awake
 * and the setters all end in Rebuild, which makes the whole mesh anew, so each SetPosition call
 * costs a full rebuild.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::Awake() { Rebuild(); }

void LineRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("startWidth", startWidth);
    f("endWidth", endWidth);
    f("positions", positions_);
}

void LineRenderer::SetPositionCount(int count) {
    // A negative count becomes 0, and added points start at the world origin.
    positions_.resize(size_t(std::max(0, count)), Vec3(0));
    Rebuild();
}

Vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[size_t(index)] : Vec3(0);
}

void LineRenderer::SetPosition(int index, const Vec3& world) {
    if (index < 0 || index >= positionCount()) return;
    positions_[size_t(index)] = world;
    Rebuild();
}

// Assigning the width fields directly leaves the mesh unchanged until the next rebuild.
void LineRenderer::SetWidths(float start, float end) {
    startWidth = start;
    endWidth = end;
    Rebuild();
}

void LineRenderer::Rebuild() {
    MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<MeshFilter>();
    std::vector<Vec3> vertices;
    std::vector<uint32_t> triangles;
    const Transform& t = transform();
    const int n = positionCount();
    for (int i = 0; i + 1 < n; ++i) {
        // Points are converted with the transform as it is now; moving the object later does not
        // recompute them.
        const Vec3 a = t.InverseTransformPoint(positions_[size_t(i)]);
        const Vec3 b = t.InverseTransformPoint(positions_[size_t(i + 1)]);
        const Vec3 along = b - a;
        // Coinciding points give no direction to normalize, so the segment is left out.
        if (glm::length(along) < 1e-6f) continue;
        const Vec3 dir = glm::normalize(along);
        // Two directions across the segment give the box its four long edges.
        Vec3 side = glm::cross(dir, std::abs(dir.y) < 0.99f ? vec::Up : vec::Right);
        // The cross product is shorter than 1 unless the two directions are perpendicular. Near
        // the vertical, Right replaces Up, as the product would almost vanish.
        side = glm::normalize(side);
        const Vec3 up = glm::cross(side, dir);
        // The loop runs only with n of 2 or more, so the divisor is at least 1.
        const float k0 = float(i) / float(n - 1), k1 = float(i + 1) / float(n - 1);
        // Half the width, as corners lie on both sides of the line. Three points with widths 0.1
        // to 0.3 give the first segment 0.05 and 0.1.
        const float w0 = 0.5f * (startWidth + (endWidth - startWidth) * k0);
        const float w1 = 0.5f * (startWidth + (endWidth - startWidth) * k1);
        // Each box owns eight vertices, four at a and then four at b, and shares none with its
        // neighbours.
        const uint32_t base = uint32_t(vertices.size());
        const Vec3 corners[4] = {side + up, side - up, -side - up, -side + up};
        for (const Vec3& c : corners) vertices.push_back(a + c * w0);
        for (const Vec3& c : corners) vertices.push_back(b + c * w1);
        for (uint32_t k = 0; k < 4; ++k) {
            // Wraps round to close the box: side 3 joins corners 3 and 0. The ends stay open.
            const uint32_t k2 = (k + 1) % 4;
            triangles.insert(triangles.end(), {base + k, base + k2, base + 4 + k, base + k2, base + 4 + k2, base + 4 + k});
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("line");
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    // With fewer than two points the new mesh is empty, which replaces the old line.
    filter->SetMesh(mesh);
}

} // namespace engine
