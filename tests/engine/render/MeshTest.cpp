// Meshes: combining under transforms, run-time writes and bad geometry.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;

namespace {

// Builds, combines and edits meshes on the CPU and compares the results with geometry worked out
// another way, through transforms, cross products or counts from the 24-vertex box. The combining
// test drives the longest path: scene parts become CombineInstances grouped by material, each
// group merges into one mesh, and those meshes become sub-meshes of the last. The other tests give
// a mesh bad or changed data and read back its arrays, version and log lines. The two helpers here
// carry the repeated geometric checks, with a tolerance of 1e-4 for float error.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what, size_t i) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what << " " << i;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what << " " << i;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what << " " << i;
}

// Every triangle of a sub-mesh faces the way its vertices' normals point.
void ExpectFacesOut(const Mesh& m, int sub) {
    const auto& t = m.GetTriangles(sub);
    // Adding 2 to i, rather than subtracting from the unsigned size, keeps an empty list from
    // wrapping round. An empty list passes without a check, so callers test the index count as
    // well.
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec3 a = m.vertices()[t[i]], b = m.vertices()[t[i + 1]], c = m.vertices()[t[i + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise in a
        // right-handed drawing; swapping two corners flips its sign. Comparing the first corner's
        // normal is enough for a box, whose faces are flat and share no vertices.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m.normals()[t[i]]), 0.f) << "triangle " << i / 3;
    }
}

} // namespace

TEST(Mesh, FiveBoxesOnTwoMaterialsCombineIntoTwoSubMeshesAtWorldPositions) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "combine", 60, LoadSceneMode::Single);
    auto red = std::make_shared<Material>(nullptr, "red");
    auto blue = std::make_shared<Material>(nullptr, "blue");
    auto box = Mesh::CreateBox();

    SceneObject* root = CreateObject("Root");
    // The root is both moved and turned, so its space differs from the world's and a merge that
    // left out the conversion to root space would miss the expected positions.
    root->transform().SetPosition({10, 0, -4});
    root->transform().SetEulerAngles({0, 90, 0});
    struct Part {
        Vec3 position, euler, scale;
        std::shared_ptr<Material> material;
    } parts[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, red},    {{3, 1, 0}, {0, 45, 0}, {2, 1, 1}, blue},
        {{-2, 0, 5}, {30, 0, 0}, {1, 1, 1}, red},  {{0, 4, 0}, {0, 0, 0}, {-1, 1, 1}, blue},  // mirrored
        {{1, 1, 1}, {0, 0, 90}, {1, 3, 1}, red},
    };
    std::vector<MeshFilter*> filters;
    for (auto& p : parts) {
        SceneObject* o = CreateObject("part");
        o->transform().SetParent(&root->transform(), false);
        o->transform().SetLocalPosition(p.position);
        o->transform().SetLocalEulerAngles(p.euler);
        o->transform().SetLocalScale(p.scale);
        o->AddComponent<MeshFilter>()->SetSharedMesh(box);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(p.material);
        filters.push_back(o->GetComponent<MeshFilter>());
    }

    // Group by first material, each part moved into the root's space, one merged mesh per material,
    // then the two put together as sub-meshes.
    const Mat4 toRoot = root->transform().worldToLocalMatrix();
    std::map<Material*, std::vector<CombineInstance>> groups;
    // A map keyed by pointer iterates in address order, which can change between runs. This list
    // keeps the order in which materials are first met, so red is always sub-mesh 0 and blue
    // sub-mesh 1.
    std::vector<Material*> order;
    for (auto* f : filters) {
        Material* m = f->GetComponent<MeshRenderer>()->sharedMaterial().get();
        if (!groups.count(m)) order.push_back(m);
        // The rightmost matrix acts first: a vertex goes from the part's space to the world, then
        // into the root's space. Reversing the product would give wrong positions.
        groups[m].push_back({f->sharedMesh(), 0, toRoot * f->transform().localToWorldMatrix()});
    }
    std::vector<CombineInstance> perMaterial;
    for (auto* m : order) {
        auto merged = std::make_shared<Mesh>(m->name());
        // Merging is on here, so the group's boxes share a single sub-mesh; that is why the next
        // step can refer to sub-mesh 0 alone.
        merged->CombineMeshes(groups[m], true, true);
        // The vertices already lie in the root's space after the first merge, so the identity
        // keeps them from being transformed twice.
        perMaterial.push_back({merged, 0, Mat4(1.f)});
    }
    Mesh combined("Combined mesh");
    // With merging off, each instance keeps a sub-mesh of its own, one for each material.
    combined.CombineMeshes(perMaterial, false, true);

    ASSERT_EQ(combined.subMeshCount(), 2);
    // Combining joins no vertices: five boxes of 24 give 120. Each box has 12 triangles, so red
    // has 3 * 36 = 108 indices and blue 2 * 36 = 72.
    EXPECT_EQ(combined.vertexCount(), 5 * 24);
    EXPECT_EQ(combined.GetTriangles(0).size(), 3u * 36);
    EXPECT_EQ(combined.GetTriangles(1).size(), 2u * 36);
    // Vertices in the order red 0, 2, 4 then blue 1, 3: each the part's own box corner seen from the root.
    const size_t partOrder[] = {0, 2, 4, 1, 3};
    for (size_t k = 0; k < 5; ++k) {
        const Transform& t = filters[partOrder[k]]->transform();
        for (size_t i = 0; i < 24; ++i) {
            // The expected point comes straight from the part's own transform, without the combine
            // matrices. Block k starts at k * 24: for k = 3, vertex 72 must be corner 0 of part 1,
            // the first blue box.
            const Vec3 world = t.TransformPoint(box->vertices()[i]);
            ExpectNear(root->transform().TransformPoint(combined.vertices()[k * 24 + i]), world, "vertex", k * 24 + i);
        }
    }
    ExpectFacesOut(combined, 0);
    // A scale of -1 on one axis reverses the winding of every triangle. Unless combining turns the
    // index order back, the cross products of that box point inward and this check fails.
    ExpectFacesOut(combined, 1);  // the mirrored box included
    EXPECT_EQ(combined.indexFormat(), IndexFormat::UInt16);
    const Bounds& b = combined.bounds();
    // This proves only that the bounds contain every vertex, not that they fit tightly.
    for (auto& v : combined.vertices())
        EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v - b.center), b.extents + Vec3(1e-4f))));
}

TEST(Mesh, CombineSkipsBadInstancesAndWidensIndicesForLargeMeshes) {
    testsupport::TestEngine eng;
    LogCapture log;
    auto box = Mesh::CreateBox();
    Mesh m;
    // The instances fail for different reasons, a null mesh and a sub-mesh the box lacks, and each
    // logs one warning. With merging off, a skipped instance that still left an empty sub-mesh
    // would show in the count.
    m.CombineMeshes({{nullptr, 0, Mat4(1.f)}, {box, 3, Mat4(1.f)}, {box, 0, Mat4(1.f)}}, false);
    EXPECT_EQ(m.subMeshCount(), 1) << "only the good instance";
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);

    std::vector<CombineInstance> many(2800, {box, 0, Mat4(1.f)});  // 67200 vertices
    Mesh big;
    big.CombineMeshes(many);
    EXPECT_EQ(big.indexFormat(), IndexFormat::UInt32);
    // The last index must be 67199. Cut to 16 bits it would become 67199 - 65536 = 1663, so this
    // also shows that the values themselves were widened, not just the format flag.
    EXPECT_EQ(big.GetTriangles(0).back(), uint32_t(big.vertexCount() - 1));
}

TEST(Mesh, BadGeometryIsRefusedWithALogLineAndLeavesTheMeshAsItWas) {
    testsupport::TestEngine eng;
    auto box = Mesh::CreateBox();
    // A copy, not a reference, so it still holds the old indices if a refused call were to alter
    // the mesh.
    const auto before = box->GetTriangles(0);
    // Each case breaks one rule only. With 24 vertices the highest valid index is 23, so 24 is the
    // nearest bad one.
    struct Case {
        const char* what;
        std::vector<uint32_t> tris;
        int sub;
    } cases[] = {
        {"index beyond the vertices", {0, 1, 24}, 0},
        {"not whole triangles", {0, 1}, 0},
        {"sub-mesh out of range", {0, 1, 2}, 1},
        {"negative sub-mesh", {0, 1, 2}, -1},
    };
    for (auto& c : cases) {
        // A new capture for each case starts the count at zero, so one warning means one for this
        // call.
        LogCapture log;
        EXPECT_FALSE(box->SetTriangles(c.tris, c.sub)) << c.what;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1) << c.what;
        EXPECT_EQ(box->GetTriangles(0), before) << c.what;
    }
    LogCapture log;
    // Reading a missing sub-mesh gives an empty list and a warning instead of failing; the refused
    // normals add the second warning counted below.
    EXPECT_TRUE(box->GetTriangles(7).empty());
    EXPECT_FALSE(box->SetNormals(std::vector<Vec3>(3))) << "one normal per vertex";
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);

    // 16-bit indices cannot reach vertex 70000.
    Mesh wide;
    // With 70001 vertices, index 70000 is itself valid, so only the index format can cause the
    // refusal. The same triangle passes once the format is widened, and from then on narrowing is
    // refused because a stored index would no longer fit.
    wide.SetVertices(std::vector<Vec3>(70001));
    EXPECT_FALSE(wide.SetTriangles({0, 1, 70000}, 0));
    ASSERT_TRUE(wide.SetIndexFormat(IndexFormat::UInt32));
    EXPECT_TRUE(wide.SetTriangles({0, 1, 70000}, 0));
    EXPECT_FALSE(wide.SetIndexFormat(IndexFormat::UInt16));
}

TEST(Mesh, RunTimeWritesGoToTheObjectsOwnCopy) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "dent", 61, LoadSceneMode::Single);
    auto shared = Mesh::CreateBox();
    auto* a = CreateObject("A")->AddComponent<MeshFilter>();
    auto* b = CreateObject("B")->AddComponent<MeshFilter>();
    a->SetSharedMesh(shared);
    b->SetSharedMesh(shared);

    // The first call to mesh() gives this filter a copy of its own and later calls return that
    // same copy. Filter B, which is only asked for sharedMesh(), stays on the original.
    auto own = a->mesh();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->mesh(), own) << "made once";
    const uint64_t version = own->version();
    // This is a copy of the array, so the edit reaches the mesh only through SetVertices, which
    // also raises the version.
    auto verts = own->vertices();
    verts[0] += Vec3(0, -0.2f, 0);
    own->SetVertices(verts);
    EXPECT_GT(own->version(), version);
    EXPECT_EQ(own->vertices()[0], shared->vertices()[0] + Vec3(0, -0.2f, 0));
    EXPECT_EQ(b->sharedMesh(), shared);
    EXPECT_EQ(own->normals().size(), 24u) << "same vertex count keeps the normals";

    LogCapture log;
    // Going from 24 vertices to 4 breaks the one-to-one match with the normals, so they are
    // cleared, while the equal-sized write above kept them.
    own->SetVertices(std::vector<Vec3>(4));
    EXPECT_TRUE(own->normals().empty());
    EXPECT_TRUE(own->GetTriangles(0).empty()) << "indices beyond 4 vertices dropped";
    EXPECT_TRUE(log.Contains("dropped"));
}

TEST(Mesh, RecalculatedNormalsOfTheBoxAreItsFaceNormals) {
    auto box = Mesh::CreateBox({2, 4, 6});
    // Copied before the recalculation overwrites the mesh's own array. The results can match
    // because box faces share no vertices; averaging across a shared corner would tilt the
    // normals.
    const auto given = box->normals();
    box->RecalculateNormals();
    for (size_t i = 0; i < given.size(); ++i) ExpectNear(box->normals()[i], given[i], "normal", i);
    EXPECT_EQ(box->bounds().size(), Vec3(2, 4, 6));
    auto quad = Mesh::CreateQuad();
    const auto q = quad->normals();
    quad->RecalculateNormals();
    ExpectNear(quad->normals()[0], q[0], "quad normal", 0);
}

// An atlas box scaled to its proportions (a car body's box): on every face one
// texture unit covers the same length across and up, so a square sticker painted
// into the texture stays square on every face, and each face keeps to its own cell.
TEST(Mesh, AtlasBoxKeepsSquarePicturesSquareOnEveryFaceOfItsScaledBox) {
    testsupport::TestEngine eng;
    const Vec3 shapes[] = {{1, 1, 1}, {1.8f, 0.8f, 4.5f}, {2.5f, 2.3f, 6.8f}, {4, 0.5f, 1}, {0.5f, 4, 1}};  // the last: tall
    for (const Vec3& p : shapes) {
        SCOPED_TRACE(Mesh::AtlasName(p));
        // Equal proportions use the plain name; the others carry their three numbers in the name.
        auto box = p == Vec3(1, 1, 1) ? Mesh::LoadByName("AtlasBox") : Mesh::LoadByName(Mesh::AtlasName(p));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->bounds().size(), Vec3(1, 1, 1)) << "the geometry stays a unit box";
        const auto& v = box->vertices();
        const auto& uv = box->uv();
        ASSERT_EQ(v.size(), 24u);
        float density = 0, widest = 0;
        for (size_t f = 0; f < 6; ++f) {
            SCOPED_TRACE("face " + std::to_string(f));
            // Corners 0, 1, 3 of a face: 0 to 1 runs along u, 0 to 3 along v.
            const size_t b = f * 4;
            // The mesh is a unit box whatever its name, so edges are multiplied by p to get their
            // lengths on the scaled box.
            const float acrossLen = glm::length((v[b + 1] - v[b]) * p), upLen = glm::length((v[b + 3] - v[b]) * p);
            const float acrossUv = glm::length(uv[b + 1] - uv[b]), upUv = glm::length(uv[b + 3] - uv[b]);
            EXPECT_NEAR(acrossUv / acrossLen, upUv / upLen, 1e-4f) << "a square picture is stretched";
            if (f == 0) density = acrossUv / acrossLen;
            EXPECT_NEAR(acrossUv / acrossLen, density, 1e-4f) << "the faces differ in texture density";
            // A cell is a third of the texture wide and half of it high, so times 3 and times 2
            // turn UV lengths into shares of a cell. Without this, a layout shrunk evenly on all
            // faces would pass the ratio checks.
            widest = std::max({widest, acrossUv * 3, upUv * 2});
            // Faces fill three columns and two rows: face 4 has column 1, row 1, so u lies between
            // 1/3 and 2/3 and v between 1/2 and 1. The strict comparisons below also reject a
            // corner on the border between cells.
            const float col = float(f % 3), row = float(f / 3);
            for (size_t k = 0; k < 4; ++k) {
                EXPECT_TRUE(uv[b + k].x > col / 3 && uv[b + k].x < (col + 1) / 3) << "outside its cell";
                EXPECT_TRUE(uv[b + k].y > row / 2 && uv[b + k].y < (row + 1) / 2) << "outside its cell";
            }
        }
        EXPECT_GT(widest, 0.95f) << "the longest face spans its cell";
    }
    // Any spelling of the same proportions gives the same mesh; a malformed name none.
    EXPECT_EQ(Mesh::LoadByName("AtlasBox 1.80 0.8 4.50"), Mesh::LoadByName("AtlasBox 1.8 0.8 4.5"));
    for (const char* bad : {"AtlasBox 1 2", "AtlasBox -1 1 1", "AtlasBox 1 -1 1", "AtlasBox 1 1 0", "AtlasBox 1 1 1 1", "AtlasBox a b c"})
        EXPECT_EQ(Mesh::LoadByName(bad), nullptr) << bad;
}
