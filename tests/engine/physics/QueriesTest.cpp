// Ray casts and overlaps: layer masks, triggers, materials, compound bodies,
// triangle hits with texture coordinates, and what the world looks like to them.
#include <algorithm>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

using namespace physicstest;

namespace {

SceneObject* Wall(const std::string& name, float x, int layer, const std::string& material, bool trigger = false) {
    SceneObject* o = Box(name, {x, 0, 0}, {1, 4, 4});
    o->SetLayer(layer);
    auto* c = o->GetComponent<BoxCollider>();
    c->SetMaterial(material);
    c->SetTrigger(trigger);
    return o;
}

std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_F(PhysicsTest, RayStopsAtTheFirstNonTriggerColliderOfTheMask) {
    Wall("trigger", 2, 0, "", true);
    Wall("grass wall", 4, 5, "grass");
    Wall("track wall", 6, 0, "track");
    Steps(1);
    struct Case {
        uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        const char* hit;  // null: no hit
        float distance;
        const char* material;
    } cases[] = {
        {Physics::AllLayers, QueryTriggers::UseGlobal, 100, "grass wall", 3.5f, "grass"},
        {Physics::AllLayers, QueryTriggers::Ignore, 100, "grass wall", 3.5f, "grass"},
        {~(1u << 5), QueryTriggers::Ignore, 100, "track wall", 5.5f, "track"},
        {Physics::AllLayers, QueryTriggers::Collide, 100, "trigger", 1.5f, ""},
        {1u << 7, QueryTriggers::Collide, 100, nullptr, 0, ""},
        {Physics::AllLayers, QueryTriggers::Ignore, 3, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        const bool got = Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit, c.maxDistance, c.mask, c.triggers);
        SCOPED_TRACE(c.hit ? c.hit : "none");
        ASSERT_EQ(got, c.hit != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name(), c.hit);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(hit.point - Vec3(c.distance, 0, 0)), 0, 1e-3f);
        EXPECT_NEAR(glm::length(hit.normal - Vec3(-1, 0, 0)), 0, 1e-3f);
        EXPECT_EQ(hit.materialName(), c.material);
        EXPECT_EQ(hit.collider, hit.gameObject()->GetComponent<Collider>());
    }
    const auto all = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100, Physics::AllLayers, QueryTriggers::Collide);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->name(), "trigger");
    EXPECT_EQ(all[1].gameObject()->name(), "grass wall");
    EXPECT_EQ(all[2].gameObject()->name(), "track wall");
}

TEST_F(PhysicsTest, RayStartingInsideAColliderDoesNotReportIt) {
    Box("around", {0, 0, 0}, {2, 2, 2});
    Box("beyond", {5, 0, 0}, {1, 1, 1});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "beyond");
}

TEST_F(PhysicsTest, RayFindsTheChildColliderOfABodyByItsLayer) {
    auto* car = CreateObject("Car");
    car->AddComponent<Rigidbody>()->SetUseGravity(false);
    auto* main = Box("Collider", {0, 0, 0}, {2, 1, 4}, 0, &car->transform());
    main->SetLayer(31);
    auto* bumper = Box("bumper", {0, 0, 2.5f}, {2, 0.5f, 0.5f}, 0, &car->transform());
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject(), main);
    ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit, 100, ~(1u << 31)));
    EXPECT_EQ(hit.gameObject(), bumper);
    EXPECT_NEAR(hit.distance, 12.25f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), car->GetComponent<Rigidbody>());
    EXPECT_EQ(hit.transform(), &car->transform());
}

TEST_F(PhysicsTest, RayOnATriangleMeshReportsTheTriangleAndItsTextureCoordinate) {
    auto* floor = CreateObject("floor");
    floor->transform().SetPosition({10, 0, 0});
    auto* mc = floor->AddComponent<MeshCollider>();
    CollisionMesh m;
    m.vertices = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
    m.triangles = {0, 2, 1, 0, 3, 2};
    m.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_TRUE(mc->SetMesh(m));
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10.5f, 5, 0.25f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.triangleIndex, 0);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, 0.625f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({9.5f, 5, 0.5f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-4f);
    // From below the normal faces the ray.
    ASSERT_TRUE(Physics::Raycast({10, -5, 0}, {0, 1, 0}, hit));
    EXPECT_NEAR(hit.normal.y, -1, 1e-4f);
}

TEST_F(PhysicsTest, QueriesSeeTheWorldAsOfTheLastStep) {
    auto* wall = Box("wall", {5, 0, 0}, {1, 1, 1});
    Steps(1);
    wall->transform().SetPosition({8, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // A body moved by the step is seen where the step put it.
    auto* ball = Box("ball", {0, 10, 0}, {1, 1, 1}, 1);
    Steps(10);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, ball->transform().position().y + 0.5f, 1e-3f);
    // Destroyed colliders are gone once destroyed.
    Destroy(wall);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}));
}

TEST_F(PhysicsTest, OverlapsFindCollidersByShapeLayerAndTriggerFlag) {
    Box("near", {1, 0, 0}, {1, 1, 1});
    Box("far", {10, 0, 0}, {1, 1, 1});
    Box("car", {0, 0, 1.2f}, {1, 1, 1})->SetLayer(31);
    Box("zone", {-1, 0, 0}, {1, 1, 1})->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* body = Box("body", {0, -1.2f, 0}, {1, 1, 1}, 1);
    body->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(1);
    using V = std::vector<std::string>;
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, Physics::AllLayers, QueryTriggers::Ignore)), (V{"body", "car", "near"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, Physics::AllLayers, QueryTriggers::Collide)),
              (V{"body", "car", "near", "zone"}));
    EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 1, 1u << 31)), (V{"car"}));
    // The box of the car lift: half extents (2, 0.3, 1) against layer 31.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 1.5f}, {2, 0.3f, 1}, Quat(1, 0, 0, 0), 1u << 31)), (V{"car"}));
    EXPECT_TRUE(Physics::OverlapBox({0, 0, 5}, {2, 0.3f, 1}, Quat(1, 0, 0, 0), 1u << 31).empty());
    // A thin box along z reaches along x only when turned by 90 degrees about y.
    EXPECT_TRUE(Physics::OverlapBox({5, 0, 0}, {0.1f, 0.1f, 5}, Quat(1, 0, 0, 0)).empty());
    EXPECT_EQ(Names(Physics::OverlapBox({5, 0, 0}, {0.1f, 0.1f, 5}, AngleAxis(90, {0, 1, 0}))), (V{"far", "near"}));
}

TEST_F(PhysicsTest, BoundsAndClosestPointsOfEachShape) {
    auto* box = Box("box", {0, 0, 0}, {2, 2, 2});
    box->transform().SetEulerAngles({0, 45, 0});
    box->transform().SetLocalScale({1, 2, 1});
    const Bounds b = box->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.max().x, std::sqrt(2.f), 1e-4f);
    EXPECT_NEAR(b.max().y, 2, 1e-4f);
    EXPECT_EQ(box->GetComponent<Collider>()->localBounds().max(), Vec3(1, 1, 1));

    auto* sphere = CreateObject("sphere");
    sphere->transform().SetPosition({10, 0, 0});
    auto* sc = sphere->AddComponent<SphereCollider>();
    sc->SetRadius(1);
    auto* capsule = CreateObject("capsule");
    capsule->transform().SetPosition({20, 0, 0});
    auto* cc = capsule->AddComponent<CapsuleCollider>();
    cc->SetRadius(0.5f);
    cc->SetHeight(3);
    cc->SetDirection(2);
    auto* hull = CreateObject("hull");
    hull->transform().SetPosition({30, 0, 0});
    auto* mc = hull->AddComponent<MeshCollider>();
    mc->SetConvex(true);
    ASSERT_TRUE(mc->SetMesh({{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}},
                            std::vector<int>{}));
    struct Case {
        Collider* c;
        Vec3 p, expected;
    } cases[] = {
        {sc, {13, 0, 0}, {11, 0, 0}},
        {sc, {10.5f, 0, 0}, {10.5f, 0, 0}},  // inside: the point itself
        {cc, {20, 3, 1}, {20, 0.5f, 1}},
        {cc, {20, 0, 5}, {20, 0, 1.5f}},
        {mc, {35, 0, 0}, {31, 0, 0}},
        {mc, {30.2f, 0.1f, 0}, {30.2f, 0.1f, 0}},
        {box->GetComponent<Collider>(), {0, 10, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c->gameObject().name());
        EXPECT_NEAR(glm::length(c.c->ClosestPoint(c.p) - c.expected), 0, 2e-3f);
    }
    EXPECT_NEAR(cc->bounds().max().z, 1.5f, 1e-4f);
    EXPECT_NEAR(cc->bounds().max().x, 20.5f, 1e-4f);
}
