/*
 * Builds the cylinders that stand for tyres, rims and brake discs, and adds them to the render
 * assets under fixed names. AddCarMeshes supplies the sizes and side counts, and MakeCylinderMesh
 * turns each set into vertices, normals, UVs and triangles. Other code finds the results by name
 * alone, so a changed name or radius has to be matched where it is used.
 */
#include "game/cars/CarMeshes.h"

#include <cmath>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderAssets.h"

// `sides` must be at least 3 for a solid shape, and zero would divide by zero. With 24 sides the
// side takes 50 vertices and each cap 26, 102 in all, for 96 triangles.
std::shared_ptr<engine::Mesh> MakeCylinderMesh(const std::string& name, float radius, float width, int sides) {
    using engine::Vec2;
    using engine::Vec3;
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    std::vector<uint32_t> tri;
    const float half = width * 0.5f;
    const float step = 6.2831853f / float(sides);
    // The side: two rings with their own normals, so the edges stay sharp.
    for (int i = 0; i <= sides; ++i) {
        // The loop runs one step past the last side: the first pair is repeated at the full turn,
        // so the texture ends at 1 instead of running back to 0.
        const float a = step * float(i);
        const Vec3 dir(0, std::cos(a), std::sin(a));
        for (float x : {-half, half}) {
            v.push_back(Vec3(x, 0, 0) + dir * radius);
            n.push_back(dir);
            uv.push_back({x < 0 ? 0.f : 1.f, float(i) / float(sides)});
        }
    }
    for (int i = 0; i < sides; ++i) {
        // a and b are the left and right points of one step, c and d those of the next.
        const uint32_t a = uint32_t(2 * i), b = a + 1, c = a + 2, d = a + 3;
        tri.insert(tri.end(), {a, c, b, b, c, d});
    }
    // The two caps, each a fan round its centre.
    for (float sign : {-1.f, 1.f}) {
        // Cap indices count on from what is already there: with 24 sides the first centre is 50
        // and its ring 51 to 75.
        const uint32_t centre = uint32_t(v.size());
        v.push_back({sign * half, 0, 0});
        n.push_back({sign, 0, 0});
        uv.push_back({0.5f, 0.5f});
        for (int i = 0; i <= sides; ++i) {
            const float a = step * float(i);
            v.push_back({sign * half, std::cos(a) * radius, std::sin(a) * radius});
            n.push_back({sign, 0, 0});
            uv.push_back({0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
        }
        for (int i = 0; i < sides; ++i) {
            const uint32_t p = centre + 1 + uint32_t(i), q = p + 1;
            // The two caps list their points in opposite orders, so that both face outwards.
            if (sign > 0) tri.insert(tri.end(), {centre, p, q});
            else tri.insert(tri.end(), {centre, q, p});
        }
    }
    auto mesh = std::make_shared<engine::Mesh>(name);
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateBounds();
    return mesh;
}

void AddCarMeshes(const int* rimSides, int rimSideCount) {
    auto& meshes = engine::RenderAssets::Current().meshes();
    // The 0.34 radius is repeated as kTyreMeshRadius in CarResources::TrailerNode, which scales
    // this tyre to the trailer's wheel; change both together.
    meshes.Add(MakeCylinderMesh("Car Tyre", 0.34f, 0.22f, 24));
    meshes.Add(MakeCylinderMesh("Car Tyre Low", 0.34f, 0.22f, 8));
    meshes.Add(MakeCylinderMesh("Car Rim Low", 0.25f, 0.16f, 6));
    meshes.Add(MakeCylinderMesh("Car Disc", 0.18f, 0.03f, 16));
    for (int i = 0; i < rimSideCount; ++i)
        meshes.Add(MakeCylinderMesh("Car Rim " + std::to_string(rimSides[i]), 0.25f, 0.16f, rimSides[i]));
}
