// The painted body of every car type maps its texture so that a picture on the
// body texture (a sticker) reads the right way from outside on every face: u grows
// to the right of a viewer facing the face and v grows upward (world up on the
// upright faces, the car's front on the roof and the floor), as on a quad facing
// the viewer, which is how the sticker canvas lays pictures into the texture.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Transform.h"
#include "engine/scene/ResourceStore.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/cars/AllCarDataTable.h"
#include "game/cars/CarBodyParts.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarResources.h"

using engine::Vec2;
using engine::Vec3;

namespace {

engine::SceneObject* Model(const std::string& path) { return engine::Engine::Current().resources().Load(path); }

std::string FaceName(const Vec3& n) {
    const char* names[] = {"right side (+x)", "left side (-x)", "roof (+y)", "floor (-y)", "front (+z)", "rear (-z)"};
    const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
        if (glm::dot(n, axes[i]) > 0.99f) return names[i];
    return "slanted face";
}

// Checks every triangle of one painted part; adds the faces it saw to `faces`.
void ExpectReadableFromOutside(const engine::MeshFilter& filter, std::set<std::string>& faces) {
    const engine::Mesh& mesh = *filter.sharedMesh();
    const engine::Mat4 toModel = filter.transform().localToWorldMatrix();
    const auto& verts = mesh.vertices();
    const auto& uv = mesh.uv();
    ASSERT_EQ(uv.size(), verts.size()) << mesh.name() << " has no texture point per vertex";
    const Vec3 centre = Vec3(toModel * engine::Vec4(mesh.bounds().center, 1.f));
    const auto tris = mesh.triangles();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        Vec3 p[3];
        Vec2 q[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = Vec3(toModel * engine::Vec4(verts[tris[t + k]], 1.f));
            q[k] = uv[tris[t + k]];
        }
        const Vec3 e1 = p[1] - p[0], e2 = p[2] - p[0];
        const Vec2 d1 = q[1] - q[0], d2 = q[2] - q[0];
        const Vec3 n = glm::normalize(glm::cross(e1, e2));
        const std::string face = FaceName(n);
        SCOPED_TRACE(face);
        EXPECT_GT(glm::dot(n, (p[0] + p[1] + p[2]) / 3.f - centre), 0) << "the triangle faces inward";
        const float det = d1.x * d2.y - d2.x * d1.y;
        ASSERT_GT(std::abs(det), 1e-9f) << "the triangle has no texture area";
        // Where the surface goes as u and as v grow.
        const Vec3 alongU = glm::normalize((e1 * d2.y - e2 * d1.y) / det);
        const Vec3 alongV = glm::normalize((e2 * d1.x - e1 * d2.x) / det);
        // A viewer outside looks along -n; right = up x forward (y up, z forward, x right).
        const Vec3 up = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
        const Vec3 right = glm::cross(up, -n);
        EXPECT_GT(glm::dot(alongU, right), 0.99f) << "u does not grow to the viewer's right";
        EXPECT_GT(glm::dot(alongV, up), 0.99f) << "v does not grow upward";
        EXPECT_LT(glm::dot(glm::cross(alongU, alongV), n), 0) << "the picture is mirrored";
        faces.insert(face);
    }
}

} // namespace

TEST(BodyTextureLayout, EveryCarTypesPaintedBodyReadsUprightAndUnmirroredOnEveryFace) {
    testsupport::TestEngine eng;
    auto& content = CarResources::Ensure();
    std::set<std::string> types;
    for (const CarCatalogueRow& row : CarCatalogueRows()) {
        const CarResources::CarEntry* entry = content.Car(row.car);
        ASSERT_TRUE(entry);
        if (!types.insert(entry->type).second) continue;
        SCOPED_TRACE(entry->type + " (car " + std::to_string(row.car) + ")");
        engine::SceneObject* car = Model("car" + std::to_string(row.car));
        ASSERT_TRUE(car);
        auto* datas = car->GetComponent<CarDatas>();
        ASSERT_TRUE(datas && datas->StockMaterial);
        const std::string paint = TrimName(datas->StockMaterial->name());
        engine::SceneObject* body = Model("body/b" + std::to_string(row.car));
        ASSERT_TRUE(body);
        std::set<std::string> faces;
        for (auto* renderer : body->GetComponentsInChildren<engine::MeshRenderer>(true)) {
            const auto m = renderer->sharedMaterial();
            if (!m || TrimName(m->name()) != paint) continue;
            auto* filter = renderer->gameObject().GetComponent<engine::MeshFilter>();
            ASSERT_TRUE(filter && filter->sharedMesh());
            ExpectReadableFromOutside(*filter, faces);
        }
        EXPECT_EQ(faces.size(), 6u) << "the painted body shows all six faces of its box";
    }
    EXPECT_EQ(types.size(), 5u);
}
