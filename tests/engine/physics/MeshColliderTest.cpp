// Mesh colliders: convex hulls on dynamic bodies, static triangle meshes, a mesh
// replaced at run time, refusal of meshes that cannot make a collider, and the
// world's mesh source, and vertices moved in place.
#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"

using namespace physicstest;

namespace {

// A flat square ground of triangles (a grid, like a road mesh) at height 0.
CollisionMesh Grid(float size, int cells) {
    CollisionMesh m;
    const float step = size / float(cells);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) m.vertices.push_back({-size / 2 + x * step, 0, -size / 2 + z * step});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    return m;
}

MeshCollider* HullBody(const std::string& name, const Vec3& pos, const CollisionMesh& mesh, float mass) {
    auto* o = CreateObject(name);
    o->transform().SetPosition(pos);
    auto* mc = o->AddComponent<MeshCollider>();
    mc->SetConvex(true);
    EXPECT_TRUE(mc->SetMesh(mesh));
    o->AddComponent<Rigidbody>()->SetMass(mass);
    return mc;
}

} // namespace

TEST_F(PhysicsTest, ConvexHullBodyRestsOnATriangleMeshGround) {
    auto* ground = CreateObject("road");
    ASSERT_TRUE(ground->AddComponent<MeshCollider>()->SetMesh(Grid(40, 8)));
    auto* mc = HullBody("car", {0.3f, 3, 0.7f}, CubeMesh(0.5f), 100);
    auto* rec = mc->gameObject().AddComponent<Recorder>();
    Steps(150);
    EXPECT_NEAR(mc->transform().position().y, 0.5f, 0.015f);
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
    EXPECT_EQ(rec->collisions.front().gameObject, ground);
}

TEST_F(PhysicsTest, ReplacingTheMeshRebuildsTheHullAndMassButKeepsASetCentreOfMass) {
    Ground();
    auto* mc = HullBody("body", {0, 0.5f, 0}, CubeMesh(0.5f), 60);
    auto* rb = mc->gameObject().GetComponent<Rigidbody>();
    Steps(30);
    EXPECT_NEAR(rb->inertiaTensor().x, 60 / 6.f, 1e-2f);
    // A dented body: the same mass in a bigger hull.
    ASSERT_TRUE(mc->SetMesh(CubeMesh(1.f)));
    EXPECT_NEAR(rb->inertiaTensor().x, 60 * 4 / 6.f, 1e-2f);
    Steps(80);
    EXPECT_NEAR(mc->transform().position().y, 1.f, 0.015f);  // pushed up to stand on the bigger hull

    rb->SetCenterOfMass({0, -0.4f, 0.1f});
    ASSERT_TRUE(mc->SetMesh(CubeMesh(1.f, {0, 0, 0.5f})));
    EXPECT_EQ(rb->centerOfMass(), Vec3(0, -0.4f, 0.1f));
    rb->ResetCenterOfMass();
    EXPECT_NEAR(glm::length(rb->centerOfMass() - Vec3(0, 0, 0.5f)), 0, 1e-4f);
}

TEST_F(PhysicsTest, MeshesThatCannotMakeAColliderAreRefusedAndTheOldOneStays) {
    auto* mc = HullBody("body", {0, 5, 0}, CubeMesh(0.5f), 6);
    mc->gameObject().GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* rb = mc->gameObject().GetComponent<Rigidbody>();
    Steps(1);
    const Vec3 inertia = rb->inertiaTensor();
    CollisionMesh flat = CubeMesh(0.5f);
    for (auto& v : flat.vertices) v.y = 0;
    CollisionMesh nan = CubeMesh(0.5f);
    nan.vertices[3].x = std::nanf("");
    CollisionMesh three;
    three.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    CollisionMesh badUv = CubeMesh(0.5f);
    badUv.uv = {{0, 0}};
    const CollisionMesh convexCases[] = {flat, nan, three, badUv, CollisionMesh{}};
    for (const CollisionMesh& m : convexCases) {
        LogCapture log;
        EXPECT_FALSE(mc->SetMesh(m));
        EXPECT_TRUE(log.Contains("refused"));
        EXPECT_EQ(mc->sharedMesh().vertices.size(), 8u);
        Steps(1);
        EXPECT_EQ(rb->inertiaTensor(), inertia);
    }
    // A triangle mesh needs triangles with area and indices in range.
    auto* ground = CreateObject("ground");
    auto* tm = ground->AddComponent<MeshCollider>();
    CollisionMesh outOfRange = Grid(10, 1);
    outOfRange.triangles[2] = 99;
    CollisionMesh noArea;
    noArea.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    noArea.triangles = {0, 1, 2};
    CollisionMesh ragged = Grid(10, 1);
    ragged.triangles.pop_back();
    for (const CollisionMesh& m : {outOfRange, noArea, ragged}) {
        LogCapture log;
        EXPECT_FALSE(tm->SetMesh(m));
        EXPECT_TRUE(log.Contains("refused"));
    }
}

TEST_F(PhysicsTest, ANonConvexMeshOnADynamicBodyMovesAsItsHull) {
    Ground();
    auto* o = CreateObject("prop");
    o->transform().SetPosition({0, 3, 0});
    auto* mc = o->AddComponent<MeshCollider>();
    ASSERT_TRUE(mc->SetMesh(CubeMesh(0.5f)));
    LogCapture log;
    o->AddComponent<Rigidbody>();
    Steps(100);
    EXPECT_TRUE(log.Contains("convex hull is used"));
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.015f);
}

TEST_F(PhysicsTest, AMeshColliderWithoutVerticesAsksTheMeshSource) {
    std::string asked;
    PhysicsWorld::Current().SetMeshSource([&](MeshCollider& c, CollisionMesh& out) {
        asked = c.meshName();
        out = Grid(20, 2);
        return true;
    });
    auto* o = CreateObject("terrain");
    o->AddComponent<MeshCollider>()->SetMeshName("terrain01");
    auto* box = Box("box", {0, 2, 0}, {1, 1, 1}, 1);
    Steps(100);
    EXPECT_EQ(asked, "terrain01");
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.015f);
}

TEST_F(PhysicsTest, MovedVerticesOfATriangleMeshAreMetWhereTheyMovedTo) {
    // A 40 m road of 8 x 8 cells (5 m apart): a bump of 0.3 m raised round one point,
    // then its middle vertex lifted 5 m, beyond the bounds its tree was made for.
    auto* mc = CreateObject("road")->AddComponent<MeshCollider>();
    const CollisionMesh road = Grid(40, 8);
    ASSERT_TRUE(mc->SetMesh(road));
    Steps(1);
    auto heightAt = [](float x, float z) {
        RaycastHit hit;
        return Physics::Raycast({x, 20, z}, {0, -1, 0}, hit, 40) ? hit.point.y : -100.f;
    };
    EXPECT_NEAR(heightAt(10.01f, 10.01f), 0, 1e-4f);
    std::vector<Vec3> moved = road.vertices;
    for (Vec3& v : moved)
        if (glm::distance(v, Vec3(10, 0, 10)) < 6) v.y += 0.3f;
    ASSERT_TRUE(mc->SetVertices(moved));
    EXPECT_NEAR(heightAt(10.01f, 10.01f), 0.3f, 1e-4f);
    EXPECT_NEAR(heightAt(-10.01f, -10.01f), 0, 1e-4f) << "the rest of the road stays";
    // A ball dropped on the bump rests on it.
    auto* ball = CreateObject("ball");
    ball->transform().SetPosition({10.5f, 2, 10.5f});
    ball->AddComponent<SphereCollider>()->SetRadius(0.25f);
    ball->AddComponent<Rigidbody>()->SetMass(1);
    Steps(100);
    EXPECT_NEAR(ball->transform().position().y, 0.3f + 0.25f, 0.02f);
    moved[4 * 9 + 4].y = 5;  // the vertex at (0, 0)
    ASSERT_TRUE(mc->SetMesh(moved, road.triangles));
    EXPECT_GT(heightAt(0.01f, 0.01f), 4.9f);
    // Another number of vertices, or a non-finite one, is refused and the road stays.
    EXPECT_FALSE(mc->SetVertices(std::vector<Vec3>(road.vertices.begin(), road.vertices.end() - 1)));
    moved[0].x = std::nanf("");
    EXPECT_FALSE(mc->SetVertices(moved));
    EXPECT_NEAR(heightAt(10.01f, 10.01f), 0.3f, 1e-4f);
}
