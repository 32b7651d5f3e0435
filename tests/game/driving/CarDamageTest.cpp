// Body deformation (dents within maxDeform, the spring-back of a repair, the
// collider dented and restored with it) and engine damage and repair.
#include <gtest/gtest.h>

#include <cmath>

#include "TestEngine.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarResources.h"
#include "game/core/V.h"
#include "game/driving/CarDamage.h"
#include "game/driving/Drivetrain.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"

namespace {

// A flat grid of vertices in the z = 1 plane (the car's front face), 0.05 m apart.
std::vector<engine::Vec3> FrontGrid() {
    // The order is fixed: x runs over 41 columns from -1 to 1 and y over 21 rows from 0 to 1, so
    // vertex (i, j) sits at index (i + 20) * 21 + j. The point (0, 0.5), for instance, is 20 * 21
    // + 10 = 430. The triangles in DentFixture rely on this layout.
    std::vector<engine::Vec3> v;
    for (int i = -20; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) v.push_back({i * 0.05f, j * 0.05f, 1.f});
    return v;
}

// Builds a car whose visible part and collider start from the same vertex list, so one index names
// the same point in the mesh, the collider and `rest`. It creates scene objects and steps the
// current engine, so a TestEngine has to exist before it is constructed.
struct DentFixture {
    engine::SceneObject* car = nullptr;
    CarDamage* damage = nullptr;
    engine::MeshFilter* filter = nullptr;
    engine::MeshCollider* collider = nullptr;
    std::vector<engine::Vec3> rest = FrontGrid();

    DentFixture() {
        car = engine::CreateObject("car");
        car->SetActive(false);  // the component's first run waits for its fields
        // Kinematic, so gravity does not pull the car away during the hundreds of steps a repair
        // may take.
        car->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        damage = car->AddComponent<CarDamage>();
        engine::SceneObject* part = engine::CreateObject("part");
        part->transform().SetParent(&car->transform(), false);
        filter = part->AddComponent<engine::MeshFilter>();
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->SetVertices(rest);
        filter->SetSharedMesh(mesh);
        engine::SceneObject* shell = engine::CreateObject("shell");
        shell->transform().SetParent(&car->transform(), false);
        collider = shell->AddComponent<engine::MeshCollider>();
        std::vector<int> triangles;
        // Nineteen triangles join the first column to the second, from {0, 1, 21} to {18, 19, 39};
        // 21 is the distance between neighbours in x. The other vertices belong to no triangle,
        // which is enough here because the tests compare collider vertices, not contacts.
        for (int k = 0; k + 2 < 21; ++k) triangles.insert(triangles.end(), {k, k + 1, k + 21});
        collider->SetMesh(rest, triangles);
        damage->meshFilters = {filter};
        damage->meshCollider = collider;
        damage->isON = true;
        car->SetActive(true);
        engine::Engine::Current().Step(1);  // the first run
    }
    // A wall straight ahead hit at `speed`, touching the front at (0, 0.5, 1).
    engine::Collision Wall(float speed, const engine::Vec3& normal = {0, 0, -1}) const {
        engine::Collision c;
        // With the default normal, velocity and normal both point along -z, which makes the hit
        // head on. Passing another normal changes the angle while the speed and the contact point
        // stay the same.
        c.relativeVelocity = {0, 0, -speed};
        engine::ContactPoint p;
        p.point = {0, 0.5f, 1};
        p.normal = normal;
        c.contacts.push_back(p);
        return c;
    }
    // Reads through the filter at each call, so the checks see the mesh as it is after the latest
    // hit or step.
    const std::vector<engine::Vec3>& now() const { return filter->sharedMesh()->vertices(); }
    // The farthest any vertex has moved from rest, in any direction. Vertices are paired by index,
    // so the mesh must keep their number and order.
    float MaxOffset() const {
        float m = 0;
        for (size_t k = 0; k < rest.size(); ++k) m = std::max(m, glm::distance(now()[k], rest[k]));
        return m;
    }
    size_t IndexAt(float x, float y) const {
        // The tolerance absorbs the rounding of i * 0.05f and is far below the grid spacing, so at
        // most one vertex matches.
        for (size_t k = 0; k < rest.size(); ++k)
            if (std::fabs(rest[k].x - x) < 1e-4f && std::fabs(rest[k].y - y) < 1e-4f) return k;
        // A point off the grid gives index 0, the corner (-1, 0), without any error; callers must
        // pass multiples of 0.05 within the grid.
        return 0;
    }
};

} // namespace

TEST(CarDamage, WallHitDentsTheFrontInwardsAndARepairRestoresIt) {
    testsupport::TestEngine eng(0.02f);
    DentFixture f;
    f.damage->OnCollisionEnter(f.Wall(10));
    // vec = v in the car's frame x 0.1 x 0.1 = (0, 0, -0.1); c = 1 head on.
    const size_t centre = f.IndexAt(0, 0.5f), quarter = f.IndexAt(0.25f, 0.5f), edge = f.IndexAt(0.5f, 0.5f);
    EXPECT_NEAR(f.now()[centre].z, 0.9f, 0.006f) << "full dent at the contact point";
    EXPECT_NEAR(f.now()[quarter].z, 0.95f, 0.006f) << "half the dent a quarter metre away";
    EXPECT_EQ(f.now()[edge], f.rest[edge]) << "nothing at the radius";
    for (size_t k = 0; k < f.rest.size(); ++k) EXPECT_LE(f.now()[k].z, 1.f + 0.005f) << "inwards only";
    EXPECT_LT(f.collider->sharedMesh().vertices[f.IndexAt(0, 0.5f)].z, 0.95f) << "the collider is dented too";
    EXPECT_FALSE(f.damage->sleep);

    // Many hard hits: never farther than maxDeform from rest.
    f.damage->maxDeform = 0.4f;
    // By the same formula a hit at 30 would push 0.3 deep, so together with the first dent of 0.1
    // the limit is reached almost at once and the remaining hits press against it.
    for (int i = 0; i < 20; ++i) f.damage->OnCollisionEnter(f.Wall(30));
    EXPECT_LE(f.MaxOffset(), 0.4f + 1e-4f);
    // The lower bound shows that the hits really came up to the limit; without it the check above
    // would also pass on a mesh that hardly moved.
    EXPECT_GT(f.MaxOffset(), 0.39f);

    // The repair springs the mesh back and puts the collider's rest shape back at once.
    f.damage->repair = true;
    eng->Step(1);
    const auto& shell = f.collider->sharedMesh().vertices;
    // Stops the test on a size mismatch, since the loop below indexes `rest` with the collider's
    // count.
    ASSERT_EQ(shell.size(), f.rest.size());
    float shellOffset = 0;
    for (size_t k = 0; k < shell.size(); ++k) shellOffset = std::max(shellOffset, glm::distance(shell[k], f.rest[k]));
    EXPECT_LT(shellOffset, 1e-6f) << "the collider is back at once";
    // The cap of 500 steps, 10 s at 0.02 s each, turns a repair that never finishes into a failed
    // check instead of an endless loop.
    for (int i = 0; i < 500 && f.damage->repair; ++i) eng->Step(1);
    EXPECT_FALSE(f.damage->repair) << "the repair ends by itself";
    EXPECT_LT(f.MaxOffset(), 0.002f);
}

TEST(CarDamage, SoftOrVerticalOrStillContactsDoNotDent) {
    // Each row spoils one condition of a denting hit and leaves the others as they were: too
    // little speed, a normal across the direction of travel, or no motion at all.
    struct Case {
        const char* what;
        float speed;
        engine::Vec3 normal;
    } cases[] = {
        {"below minForce", 4.9f, {0, 0, -1}},
        {"a normal along the car's up axis", 20, {0, 1, 0}},
        {"no relative velocity", 0, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh engine and car for each row, so nothing left by one contact can hide or cause a
        // change in the next.
        testsupport::TestEngine eng;
        DentFixture f;
        f.damage->OnCollisionEnter(f.Wall(c.speed, c.normal));
        EXPECT_EQ(f.now(), f.rest);
        // A zero velocity has no direction, and normalising it would give NaN. Checking every
        // coordinate names that failure directly.
        for (const auto& v : f.now()) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        EXPECT_TRUE(f.damage->sleep);
    }
}

TEST(CarDamage, RepairWithoutDentsStaysPending) {
    testsupport::TestEngine eng(0.02f);
    DentFixture f;
    f.damage->repair = true;
    eng->Step(10);
    // With nothing to spring back the request is not used up, even after ten steps, so it is still
    // waiting when the next dent arrives.
    EXPECT_TRUE(f.damage->repair);
    f.damage->OnCollisionEnter(f.Wall(10));
    const float dented = f.now()[f.IndexAt(0, 0.5f)].z;
    eng->Step(1);
    // Rest is at z = 1 and a dent lowers z, so a larger value after one step means the vertex is
    // on its way back.
    EXPECT_GT(f.now()[f.IndexAt(0, 0.5f)].z, dented) << "the next dent springs back at once";
}

TEST(CarDamage, EngineDamageSmokesAndCutsPowerAndARepairUndoesIt) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "free drive", 13,
                                    engine::LoadSceneMode::Single);
    V::isFreeDriveMode = true;
    // Has to come before the car template is loaded by name further down.
    CarResources::Ensure();
    engine::SceneObject* smoke = engine::CreateObject("smoke");
    smoke->AddComponent<engine::ParticleSystem>();
    V::damagedExhaustParticle = smoke;
    V::windowBrokenTextue = std::make_shared<engine::Texture2D>(2, 2);
    engine::SceneObject* car = engine::Instantiate(*eng->resources().Load("car13"), {0, 1, 0}, {1, 0, 0, 0});
    CarDatas& d = *car->GetComponent<CarDatas>();
    d.WindowMat = std::make_shared<engine::Material>();
    auto& drivetrain = *car->GetComponent<Drivetrain>();
    eng->Step(1);
    size_t exhausts = 0;
    for (const auto& e : d.exhausts) exhausts += e ? 1 : 0;
    // Slots in the list may be empty, so only the filled ones count. At least one is required, or
    // the later comparison of smokes with exhausts could pass as 0 == 0.
    ASSERT_GT(exhausts, 0u);

    // This test has not yet made the car V::car, so the request really damages it; the last part
    // of the test shows the other outcome.
    d.DamageCar(true);
    EXPECT_TRUE(d.Damaged);
    EXPECT_FLOAT_EQ(drivetrain.powerMultiplier, 0.4f);
    EXPECT_EQ(d.WindowMat->mainTexture(), V::windowBrokenTextue);
    size_t smokes = 0;
    for (const auto& s : d.exhaust1) smokes += s ? 1 : 0;
    EXPECT_EQ(smokes, exhausts);
    // A copy of the list, not a reference, so a second request that replaced the smoke objects
    // would show up as a difference.
    const auto first = d.exhaust1;
    d.DamageCar(true);
    EXPECT_EQ(d.exhaust1, first) << "no new smoke while it smokes";
    eng->RunFor(0.6f);
    for (const auto& s : d.exhaust1) {
        if (s) {
            EXPECT_TRUE(s->GetComponent<engine::ParticleSystem>()->isPlaying());
        }
    }

    // A non-zero bonus tells a real recalculation from a plain reset to 1: the repaired engine
    // must come out at 1 + 0.25 = 1.25.
    drivetrain.addMultiplier = 0.25f;
    d.DamageCar(false);
    EXPECT_FALSE(d.Damaged);
    EXPECT_TRUE(d.exhaust1.empty());
    EXPECT_FLOAT_EQ(drivetrain.powerMultiplier, 1.25f);
    EXPECT_FALSE(d.WindowMat->mainTexture());

    // On the player's car a damage request repairs; in drift mode the repair gives
    // drift power (1.5 above 500 hp).
    V::car = car;
    d.driftModeOn = true;
    // 600 is above the 500 hp limit. addMultiplier still holds 0.25, yet the expected result is
    // 1.5 in total.
    drivetrain.maxPower = 600;
    d.DamageCar(true);
    EXPECT_FALSE(d.Damaged);
    EXPECT_FLOAT_EQ(drivetrain.powerMultiplier, 1.5f);
}

TEST(CarDamage, OnlineRepairTellsTheRoomAndTheCarsCopiesFollow) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "free drive", 13,
                                    engine::LoadSceneMode::Single);
    V::isFreeDriveMode = V::isMultiFree = true;
    V::isMainMenu = false;
    CarResources::Ensure();
    std::vector<MultiPlayer::ValueStr> sent;
    // Stands in for the network: messages are only recorded, so nothing reaches the copy by itself
    // and the test hands it messages by hand below.
    engine::CreateObject("online")->AddComponent<MultiPlayer>()->transport = [&](const MultiPlayer::ValueStr& v) {
        sent.push_back(v);
    };
    // Each car gets its own view id, and they stand 10 m apart so that they do not touch.
    auto spawn = [&](int view, float x) {
        engine::SceneObject* car = engine::Instantiate(*eng->resources().Load("car13"), {x, 1, 0}, {1, 0, 0, 0});
        car->AddComponent<MultiPlayerPosControl>()->viewID = view;
        return car;
    };
    engine::SceneObject* own = spawn(7, 0);
    engine::SceneObject* copy = spawn(8, 10);
    V::car = own;
    eng->Step(1);
    own->GetComponent<CarDatas>()->DamageCar(false);
    // Exactly one message. Its `b` field carries the view id as text and its `name` field the new
    // state, "0" for repaired.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MessageCode::CarDamaged);
    EXPECT_EQ(sent[0].b, "7");
    EXPECT_EQ(sent[0].name, "0");
    // The other player's car as this client sees it: damaged, then repaired, by its own id only.
    auto& net = *copy->GetComponent<MultiPlayerPosControl>();
    CarDatas& seen = *copy->GetComponent<CarDatas>();
    // The copy has id 8, so a message for 9 must leave it alone; the same message with "8" then
    // takes effect.
    net.SendValueStr(MessageCode::CarDamaged, "9", "1");
    EXPECT_FALSE(seen.Damaged);
    net.SendValueStr(MessageCode::CarDamaged, "8", "1");
    EXPECT_TRUE(seen.Damaged);
    net.SendValueStr(MessageCode::CarDamaged, "8", "0");
    EXPECT_FALSE(seen.Damaged);
}
