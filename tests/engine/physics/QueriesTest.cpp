// Ray casts and overlaps: layer masks, triggers, materials, compound bodies,
// triangle hits with texture coordinates, and what the world looks like to them.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <span>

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

// A square grid of n x n quads, 1 m each, centred on the origin, with bumps of the
// given height and texture coordinates over the whole grid.
CollisionMesh BumpyGround(int n, float bump) {
    CollisionMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            m.vertices.push_back({float(i - n / 2), bump * std::sin(float(i) * 1.3f) * std::cos(float(j) * 0.7f),
                                  float(j - n / 2)});
            m.uv.push_back({float(i) / float(n), float(j) / float(n)});
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
        }
    return m;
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

// A batch of rays must give each ray exactly what its own cast gives, whether the
// rays are close enough to share one search of the world or not. The reference is
// RaycastAll's nearest hit, which walks Bullet's own ray test.
TEST_F(PhysicsTest, RayBatchGivesEachRayWhatItsOwnCastGives) {
    // A bumpy ground mesh, turned and moved, with texture coordinates.
    auto* ground = CreateObject("ground");
    ground->transform().SetPosition({3, -0.5f, -2});
    ground->transform().SetEulerAngles({4, 30, 0});
    ASSERT_TRUE(ground->AddComponent<MeshCollider>()->SetMesh(BumpyGround(24, 0.3f)));
    // A body of two boxes, one of them on layer 5; a trigger; a ball; a wall.
    auto* car = CreateObject("car");
    car->transform().SetPosition({0, 1, 0});
    car->AddComponent<Rigidbody>()->SetUseGravity(false);
    Box("chassis", {0, 1, 0}, {1.8f, 0.6f, 4}, 0, &car->transform());
    Box("roof", {0, 1.6f, -0.3f}, {1.4f, 0.5f, 2}, 0, &car->transform())->SetLayer(5);
    Box("zone", {2.5f, 0, 0}, {1, 3, 1})->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* ball = CreateObject("ball");
    ball->transform().SetPosition({-2.5f, 0.2f, 1});
    ball->AddComponent<SphereCollider>()->SetRadius(0.6f);
    Box("wall", {0, 0, 9}, {8, 4, 0.5f});
    // A second mesh under the rear wheels: a sloped plate with its own texture.
    auto* plate = CreateObject("plate");
    plate->transform().SetPosition({0, -0.2f, -1.3f});
    CollisionMesh pm;
    pm.vertices = {{-2, 0, -1}, {2, 0.3f, -1}, {2, 0.3f, 1}, {-2, 0, 1}};
    pm.triangles = {0, 2, 1, 0, 3, 2};
    pm.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    ASSERT_TRUE(plate->AddComponent<MeshCollider>()->SetMesh(pm));
    Steps(1);

    std::vector<RayQuery> rays;
    // Wheel-like rays under the car (from inside the chassis), and short rays around it.
    for (float x : {-0.8f, 0.8f})
        for (float z : {-1.3f, 1.3f}) rays.push_back({{x, 0.9f, z}, {0, -1, 0}, 2.f});
    rays.push_back({{2.5f, 2, 0}, {0, -1, 0}, 4});         // through the trigger
    rays.push_back({{-2.5f, 2, 1}, {0.1f, -1, 0}, 3});     // onto the ball
    rays.push_back({{0, 3, -0.3f}, {0, -1, 0}, 5});        // onto the roof (layer 5)
    rays.push_back({{1.1f, 1, 0.2f}, {-1, 0, 0}, 2});      // sideways into the chassis
    rays.push_back({{0.3f, 0.6f, 0}, {0, -2, 0}, 0.05f});  // too short to reach anything
    rays.push_back({{0, 5, 0}, {0, 0, 0}, 10});            // no direction
    rays.push_back({{0, 5, 0}, {0, -1, 0}, 0});            // no length
    // Far apart and long: these are searched one by one.
    rays.push_back({{-40, 10, -30}, {1, -0.2f, 0.9f}, 100});
    rays.push_back({{8, 1, 0}, {0, -1, 0}, 3});
    rays.push_back({{0, 1, -20}, {0, 0, 1}, 60});           // along the ground to the wall
    rays.push_back({{5, 40, 5}, {0, -1, 0}, 100});

    auto& world = PhysicsWorld::Current();
    for (auto [mask, triggers] : {std::pair{Physics::AllLayers, QueryTriggers::Ignore},
                                  std::pair{~(1u << 5), QueryTriggers::Collide}}) {
        std::vector<std::optional<RaycastHit>> hits(rays.size());
        world.RaycastBatch(rays, hits, mask, triggers);
        // The same rays split into cars' worth of four.
        std::vector<std::optional<RaycastHit>> inFours(rays.size());
        for (size_t i = 0; i < rays.size(); i += 4) {
            const size_t k = std::min<size_t>(4, rays.size() - i);
            world.RaycastBatch(std::span(rays).subspan(i, k), std::span(inFours).subspan(i, k), mask, triggers);
        }
        int hitCount = 0;
        for (size_t i = 0; i < rays.size(); ++i) {
            SCOPED_TRACE("ray " + std::to_string(i) + " mask " + std::to_string(mask));
            const RayQuery& r = rays[i];
            const auto all = world.RaycastAll(r.origin, r.direction, r.maxDistance, mask, triggers);
            const auto single = world.Raycast(r.origin, r.direction, r.maxDistance, mask, triggers);
            ASSERT_EQ(hits[i].has_value(), !all.empty());
            ASSERT_EQ(single.has_value(), !all.empty());
            ASSERT_EQ(inFours[i].has_value(), !all.empty());
            if (all.empty()) continue;
            ++hitCount;
            for (const RaycastHit* h : std::array<const RaycastHit*, 3>{&*hits[i], &*single, &*inFours[i]}) {
                EXPECT_EQ(h->collider, all[0].collider) << h->collider->gameObject().name();
                EXPECT_NEAR(h->distance, all[0].distance, 1e-5f);
                EXPECT_NEAR(glm::length(h->normal - all[0].normal), 0, 1e-5f);
                EXPECT_EQ(h->triangleIndex, all[0].triangleIndex);
                EXPECT_NEAR(glm::length(h->textureCoord - all[0].textureCoord), 0, 1e-5f);
            }
        }
        EXPECT_EQ(hitCount, 12);
        // The rear wheel rays stand on the plate, the front ones on the ground.
        EXPECT_EQ(hits[0]->gameObject(), plate);
        EXPECT_EQ(hits[2]->gameObject(), plate);
        EXPECT_EQ(hits[1]->gameObject(), ground);
    }
}

// A cache kept between batches must answer exactly as a fresh search does while
// the rays drive across the mesh and the mesh is moved, reshaped and replaced
// (the rays stand still around those changes, so the cached box would still fit).
TEST_F(PhysicsTest, RaySearchCacheAnswersAsAFreshSearchWhateverHappensToTheMesh) {
    auto* ground = CreateObject("ground");
    auto* mc = ground->AddComponent<MeshCollider>();
    ASSERT_TRUE(mc->SetMesh(BumpyGround(40, 0.3f)));
    Steps(1);
    auto& world = PhysicsWorld::Current();
    RaySearchCache cache;
    std::vector<RayQuery> rays(4);
    std::vector<std::optional<RaycastHit>> cached(4), fresh(4);
    int hits = 0;
    float travel = 0;
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step == 12) ground->transform().SetPosition({0, 0.4f, 0});          // moved up
        if (step == 24) {  // reshaped
            ASSERT_TRUE(mc->SetMesh(BumpyGround(40, 0.8f)));
        }
        if (step == 36) {                                                       // replaced
            Destroy(ground);
            Steps(1);
            ground = CreateObject("ground 2");
            mc = ground->AddComponent<MeshCollider>();
            ASSERT_TRUE(mc->SetMesh(BumpyGround(40, 0.1f)));
        }
        if (step == 48) ground->transform().SetEulerAngles({0, 15, 0});        // turned
        // Four wheels of a car driving 0.35 m a step along a slight curve.
        const bool standing = (step >= 20 && step < 28) || (step >= 32 && step < 40);
        if (!standing) travel += 1;
        const Vec3 at(-12 + 0.35f * travel, 1.2f, 0.002f * travel * travel);
        for (int k = 0; k < 4; ++k)
            rays[size_t(k)] = {at + Vec3(k < 2 ? 1.3f : -1.3f, 0, k % 2 ? 0.8f : -0.8f), {0, -1, 0}, 2.5f};
        Steps(1);
        world.RaycastBatch(rays, cached, Physics::AllLayers, QueryTriggers::Ignore, &cache);
        world.RaycastBatch(rays, fresh, Physics::AllLayers, QueryTriggers::Ignore);
        for (size_t k = 0; k < 4; ++k) {
            ASSERT_EQ(cached[k].has_value(), fresh[k].has_value());
            if (!fresh[k]) continue;
            ++hits;
            EXPECT_EQ(cached[k]->collider, fresh[k]->collider);
            EXPECT_EQ(cached[k]->distance, fresh[k]->distance);
            EXPECT_EQ(cached[k]->normal, fresh[k]->normal);
            EXPECT_EQ(cached[k]->triangleIndex, fresh[k]->triangleIndex);
            EXPECT_EQ(cached[k]->textureCoord, fresh[k]->textureCoord);
        }
    }
    EXPECT_EQ(hits, 4 * 60);
}

// A cache keeps the triangles of a few meshes and makes room for a new one by
// dropping the one it used longest ago: rays that wander over more mesh tiles than
// it keeps, come back, and straddle two tiles must find what a fresh search finds.
TEST_F(PhysicsTest, RaySearchCacheOverMoreMeshesThanItKeepsAnswersAsAFreshSearch) {
    constexpr int kTiles = 6;
    for (int k = 0; k < kTiles; ++k) {  // 6 m tiles side by side, each at its own height
        auto* tile = CreateObject("tile " + std::to_string(k));
        tile->transform().SetPosition({6.f * float(k), 0.1f * float(k), 0});
        ASSERT_TRUE(tile->AddComponent<MeshCollider>()->SetMesh(BumpyGround(6, 0.05f * float(k + 1))));
    }
    Steps(1);
    auto& world = PhysicsWorld::Current();
    RaySearchCache cache;
    std::vector<RayQuery> rays(4);
    std::vector<std::optional<RaycastHit>> cached(4), fresh(4);
    // Where the four rays stand, by tile: a half is on the boundary after that tile.
    const float visits[] = {0, 1, 0, 2, 3, 4, 5, 0, 1, 0.5f, 5, 4.5f, 1, 2, 0};
    int step = 0;
    for (float at : visits)
        for (int again = 0; again < 3; ++again, ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            const float x = 6 * at + 0.3f * float(again) - 0.3f;
            for (int k = 0; k < 4; ++k)
                rays[size_t(k)] = {{x + (k < 2 ? 1.2f : -1.2f), 2, k % 2 ? 0.7f : -0.7f}, {0, -1, 0}, 3};
            world.RaycastBatch(rays, cached, Physics::AllLayers, QueryTriggers::Ignore, &cache);
            world.RaycastBatch(rays, fresh, Physics::AllLayers, QueryTriggers::Ignore);
            for (size_t k = 0; k < 4; ++k) {
                ASSERT_TRUE(cached[k] && fresh[k]);
                EXPECT_EQ(cached[k]->collider, fresh[k]->collider);
                EXPECT_EQ(cached[k]->distance, fresh[k]->distance);
                EXPECT_EQ(cached[k]->normal, fresh[k]->normal);
                EXPECT_EQ(cached[k]->triangleIndex, fresh[k]->triangleIndex);
            }
            // The rays on the side of the higher x stand on the tile nearest them.
            const int tile = int(std::floor((x + 1.2f) / 6 + 0.5f));
            EXPECT_EQ(cached[0]->gameObject()->name(), "tile " + std::to_string(tile));
        }
}

// A cache also keeps the objects around standing rays: whatever joins, moves near,
// changes layer or leaves, the batch with it must find what a fresh search finds.
// Each row changes the world, then every ray gets a few steps of batches.
TEST_F(PhysicsTest, RaySearchCacheSeesObjectsJoinMoveChangeLayerAndLeave) {
    auto* ground = CreateObject("ground");
    ASSERT_TRUE(ground->AddComponent<MeshCollider>()->SetMesh(BumpyGround(40, 0.3f)));
    const Vec3 under(0.8f, 0.2f, 1.3f), far(12, 0.2f, 12);  // below ray 0; well outside the kept box
    SceneObject* crate = nullptr;
    SceneObject* mover = nullptr;
    auto makeMover = [&](int layer) {
        mover = Box("mover", far, {1, 0.4f, 1}, 5);
        mover->SetLayer(layer);
        mover->GetComponent<Rigidbody>()->SetKinematic(true);
    };
    struct Row {
        const char* what;
        std::function<void()> change;
        const char* ray0Hits;
    };
    const std::vector<Row> rows = {
        {"ground only", [] {}, "ground"},
        {"a crate joins under ray 0", [&] { crate = Box("crate", under, {1, 0.4f, 1}); }, "crate"},
        {"it leaves for a layer the mask skips", [&] { crate->SetLayer(5); }, "ground"},
        {"and comes back to a seen one", [&] { crate->SetLayer(0); }, "crate"},
        {"it moves far away", [&] { crate->transform().SetPosition(far); }, "ground"},
        {"and back under the ray", [&] { crate->transform().SetPosition(under); }, "crate"},
        {"it is destroyed", [&] { Destroy(crate); }, "ground"},
        {"a body on a skipped layer joins far away", [&] { makeMover(5); }, "ground"},
        {"and drives under ray 0", [&] { mover->transform().SetPosition(under); }, "ground"},
        {"then takes a seen layer", [&] { mover->SetLayer(0); }, "mover"},
        {"it leaves", [&] { Destroy(mover); }, "ground"},
        {"a body on a seen layer joins far away", [&] { makeMover(0); }, "ground"},
        {"and drives under the ray", [&] { mover->transform().SetPosition(under); }, "mover"},
    };
    Steps(1);
    auto& world = PhysicsWorld::Current();
    RaySearchCache cache;
    std::vector<RayQuery> rays;
    for (float x : {0.8f, -0.8f})
        for (float z : {1.3f, -1.3f}) rays.push_back({{x, 1.2f, z}, {0, -1, 0}, 2.5f});
    std::vector<std::optional<RaycastHit>> cached(4), fresh(4);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.change();
        for (int step = 0; step < 3; ++step) {
            Steps(1);
            world.RaycastBatch(rays, cached, ~(1u << 5), QueryTriggers::Ignore, &cache);
            world.RaycastBatch(rays, fresh, ~(1u << 5), QueryTriggers::Ignore);
            for (size_t k = 0; k < 4; ++k) {
                ASSERT_TRUE(cached[k] && fresh[k]);
                EXPECT_EQ(cached[k]->collider, fresh[k]->collider);
                EXPECT_EQ(cached[k]->distance, fresh[k]->distance);
            }
            EXPECT_EQ(cached[0]->gameObject()->name(), row.ray0Hits);
        }
    }
}

// On a triangle mesh the batch tests each triangle itself instead of through
// Bullet's ray test: its hits must be Bullet's to the bit (same triangle, distance,
// point and normal), including rays through a vertex or along an edge shared by two
// triangles of one plane, where both are hit at the same distance and the first of
// the mesh's own order counts. The reference is RaycastAll's nearest hit (Bullet's
// ray test); the single cast must give the batch's every field.
TEST_F(PhysicsTest, RayBatchOnAMeshHitsExactlyWhereBulletsOwnRayTestDoes) {
    // A flat grid (ties on every edge and vertex) and a bumpy one, turned and raised.
    auto* flat = CreateObject("flat");
    ASSERT_TRUE(flat->AddComponent<MeshCollider>()->SetMesh(BumpyGround(8, 0)));
    auto* bumpy = CreateObject("bumpy");
    bumpy->transform().SetPosition({30.3f, 0.7f, -0.45f});
    bumpy->transform().SetEulerAngles({3, 37, -2});
    ASSERT_TRUE(bumpy->AddComponent<MeshCollider>()->SetMesh(BumpyGround(16, 0.4f)));
    Steps(1);

    std::vector<RayQuery> rays;
    // Flat grid: every quarter metre over two quads, straight down and leaning, so
    // rays meet corners, edges, the quads' diagonals and the triangles' insides.
    for (float x = -1; x <= 1; x += 0.25f)
        for (float z = -1; z <= 1; z += 0.25f) {
            rays.push_back({{x, 1, z}, {0, -1, 0}, 2});
            rays.push_back({{x - 0.5f, 1.5f, z + 0.5f}, {0.5f, -1.5f, -0.5f}, 3});  // lands on (x, 0, z)
            rays.push_back({{x, 0, z}, {0, -1, 0}, 1});  // starts on the plane: Bullet finds no hit
        }
    // Bumpy grid: rays of a car's length at scattered points, some leaning.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int k = 0; k < 200; ++k) {
        const Vec3 at(30.3f + 12 * (next() - 0.5f), 2.5f, -0.45f + 12 * (next() - 0.5f));
        rays.push_back({at, {0.3f * (next() - 0.5f), -1, 0.3f * (next() - 0.5f)}, 1.5f + 2 * next()});
    }

    auto& world = PhysicsWorld::Current();
    // As the wheels of a car cast them: in fours, each four with its search kept.
    std::vector<std::optional<RaycastHit>> inFours(rays.size());
    std::vector<RaySearchCache> caches(rays.size() / 4 + 1);
    for (int round = 0; round < 2; ++round)  // the second round answers from the caches
        for (size_t i = 0; i < rays.size(); i += 4) {
            const size_t k = std::min<size_t>(4, rays.size() - i);
            world.RaycastBatch(std::span(rays).subspan(i, k), std::span(inFours).subspan(i, k), Physics::AllLayers,
                               QueryTriggers::Ignore, &caches[i / 4]);
        }
    int flatHits = 0, bumpyHits = 0;
    for (size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE("ray " + std::to_string(i));
        const RayQuery& r = rays[i];
        const auto all = world.RaycastAll(r.origin, r.direction, r.maxDistance, Physics::AllLayers, QueryTriggers::Ignore);
        const auto single = world.Raycast(r.origin, r.direction, r.maxDistance, Physics::AllLayers, QueryTriggers::Ignore);
        ASSERT_EQ(inFours[i].has_value(), !all.empty());
        ASSERT_EQ(single.has_value(), !all.empty());
        if (all.empty()) continue;
        const RaycastHit& h = *inFours[i];
        (h.gameObject() == flat ? flatHits : bumpyHits) += 1;
        EXPECT_EQ(h.collider, all[0].collider);
        EXPECT_EQ(h.triangleIndex, all[0].triangleIndex);
        EXPECT_EQ(h.distance, all[0].distance);
        EXPECT_EQ(h.point, all[0].point);
        EXPECT_EQ(h.normal, all[0].normal);
        // Bullet's walk leaves the weights to be worked out again in the world frame.
        EXPECT_NEAR(glm::length(h.textureCoord - all[0].textureCoord), 0, 1e-5f);
        EXPECT_EQ(single->triangleIndex, h.triangleIndex);
        EXPECT_EQ(single->distance, h.distance);
        EXPECT_EQ(single->normal, h.normal);
        EXPECT_EQ(single->barycentricCoordinate, h.barycentricCoordinate);
        EXPECT_EQ(single->textureCoord, h.textureCoord);
    }
    EXPECT_EQ(flatHits, 2 * 81);
    EXPECT_GT(bumpyHits, 150);
}

// A batch asked for the surface only reports where and what each ray hit as the full
// batch does, and leaves a mesh hit's triangle, weights and texture coordinate unset.
TEST_F(PhysicsTest, RayBatchForTheSurfaceOnlyReportsTheSameHitWithoutTheTriangle) {
    auto* ground = CreateObject("ground");
    ground->transform().SetEulerAngles({2, 20, 0});
    ASSERT_TRUE(ground->AddComponent<MeshCollider>()->SetMesh(BumpyGround(12, 0.3f)));
    Box("crate", {1.5f, 0.5f, 1.5f}, {1, 1, 1});
    Steps(1);
    std::vector<RayQuery> rays = {
        {{-1.2f, 2, 0.7f}, {0, -1, 0}, 4}, {{0.4f, 2, -1.1f}, {0.1f, -1, 0}, 4},  // on the mesh
        {{1.5f, 3, 1.5f}, {0, -1, 0}, 4},                                          // on the crate
        {{0, 2, 0}, {0, 1, 0}, 4},                                                 // up into nothing
    };
    auto& world = PhysicsWorld::Current();
    std::vector<std::optional<RaycastHit>> all(rays.size()), surface(rays.size());
    RaySearchCache cache;
    world.RaycastBatch(rays, all, Physics::AllLayers, QueryTriggers::Ignore);
    world.RaycastBatch(rays, surface, Physics::AllLayers, QueryTriggers::Ignore, &cache, RayHitFields::Surface);
    for (size_t i = 0; i < rays.size(); ++i) {
        SCOPED_TRACE("ray " + std::to_string(i));
        ASSERT_EQ(surface[i].has_value(), all[i].has_value());
        if (!all[i]) continue;
        EXPECT_EQ(surface[i]->collider, all[i]->collider);
        EXPECT_EQ(surface[i]->point, all[i]->point);
        EXPECT_EQ(surface[i]->normal, all[i]->normal);
        EXPECT_EQ(surface[i]->distance, all[i]->distance);
        EXPECT_EQ(surface[i]->triangleIndex, -1);
        EXPECT_EQ(surface[i]->barycentricCoordinate, Vec3(0, 0, 0));
        EXPECT_EQ(surface[i]->textureCoord, Vec2(0, 0));
    }
    EXPECT_GE(all[0]->triangleIndex, 0);
    EXPECT_GE(all[1]->triangleIndex, 0);
    EXPECT_EQ(all[2]->gameObject()->name(), "crate");
    EXPECT_FALSE(all[3]);
}
