// The player's car driven into a wall: its body meshes dent at the front, inwards,
// within the player's car's 0.4 m, and the repair button's request springs them back.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/driving/CarDamage.h"

// One simulated drive runs from spawn to repair: the car settles, a test driver holds full
// throttle until the damage component wakes, and vertex copies taken before, after the hit and
// after the repair are compared index by index. That comparison relies on the mesh filters and
// their vertices keeping their number and order throughout.
TEST(CarDamageDrive, WallHitDentsTheFrontAndTheRepairRestoresIt) {
    testsupport::TestEngine eng(0.02f);
    assembly::EnterScene({.buildIndex = 5, .level = true, .quality = 2});  // deformation on at quality 2
    assembly::MakeGround();
    engine::SceneObject* wall = engine::CreateObject("wall");
    wall->transform().SetPosition({0, 1, 30});
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 2, 1});
    assembly::WithDriver(13);
    PlayerDatas::LoadCarFromResource(13, {0, 0.6f, 0});
    ASSERT_TRUE(V::car);
    engine::SceneObject& car = *V::car;
    TestDriver* driver = assembly::TakeWheel(car);
    auto* damage = car.GetComponent<CarDamage>();
    ASSERT_TRUE(driver && damage);
    // Damage is switched on, and its limit lowered from 0.5 to 0.4, only 1 s after start, so 1.5 s
    // gets past that timed step before anything is checked.
    eng->RunFor(1.5f);
    ASSERT_TRUE(damage->enabled() && damage->isON);
    EXPECT_FLOAT_EQ(damage->maxDeform, 0.4f);
    ASSERT_FALSE(damage->meshFilters.empty());

    // Rest shapes of the body meshes, in the car's frame.
    auto shapes = [&] {
        std::vector<std::vector<engine::Vec3>> out;
        for (auto& mf : damage->meshFilters) {
            std::vector<engine::Vec3> v;
            for (const auto& p : mf->sharedMesh()->vertices()) v.push_back(p);
            out.push_back(v);
        }
        return out;
    };
    const auto rest = shapes();
    auto& body = *car.GetComponent<engine::Rigidbody>();
    driver->throttlePedal = 1;
    float impact = 0;
    for (int i = 0; i < 500 && damage->sleep; ++i) {
        // Sampled before the step, so when the hit clears sleep this still holds the approach
        // speed, not the speed left after the crash.
        impact = glm::length(body.velocity());
        eng->Step(1);
    }
    driver->throttlePedal = 0;
    ASSERT_FALSE(damage->sleep) << "the car never dented";
    EXPECT_GT(impact, 8.f);
    const auto dented = shapes();
    float deepest = 0, farthest = 0;
    for (size_t m = 0; m < rest.size(); ++m)
        for (size_t k = 0; k < rest[m].size(); ++k) {
            const engine::Vec3 move = dented[m][k] - rest[m][k];
            farthest = std::max(farthest, glm::length(move));
            // Starting from 0, the minimum picks up only backward movement, so a dent pushed
            // outwards along z leaves it at 0 and fails the check below.
            deepest = std::min(deepest, move.z);  // the meshes' z is the car's length
        }
    EXPECT_LT(deepest, -0.01f) << "dented inwards at the front";
    EXPECT_LE(farthest, 0.4f + 1e-4f);

    damage->repair = true;
    // The component clears the flag itself when the springing back is done; the 600 steps only
    // bound the wait.
    for (int i = 0; i < 600 && damage->repair; ++i) eng->Step(1);
    EXPECT_FALSE(damage->repair);
    const auto repaired = shapes();
    for (size_t m = 0; m < rest.size(); ++m)
        for (size_t k = 0; k < rest[m].size(); ++k) EXPECT_LT(glm::distance(repaired[m][k], rest[m][k]), 0.002f);
}
