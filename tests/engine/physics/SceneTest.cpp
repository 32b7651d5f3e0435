// Physics components in scene files and prefabs: fields load, templates stay out of
// the world, copies join it, and bodies form from the colliders below them.
#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace physicstest;
using nlohmann::json;

namespace {
// Reads the body's mass properties while the prefab copy is being created, before
// the Rigidbody's own OnEnable has run.
struct EarlyReader : Behaviour {
    Vec3 centerOfMass{-1, -1, -1};
    // The prefab lists Rigidbody after EarlyReader and the result is used unchecked, so the
    // object's components must already exist when the first Awake is called.
    void Awake() override { centerOfMass = GetComponent<Rigidbody>()->centerOfMass(); }
};
ENGINE_REGISTER_COMPONENT_ORDER(EarlyReader, -100);
} // namespace

// Fields are checked through getters, then by where things come to rest. Ground's top face is at
// -0.5 + 0.5 = 0. The car's box spans local y 0 to 1 and the bumper capsule, lying along x,
// reaches down to -0.2, so the bumper touches first.
TEST_F(PhysicsTest, ComponentsLoadTheirFieldsFromASceneFile) {
    const json doc = json::parse(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [50, 1, 50], "material": "track"}}]},
      {"name": "Anchor", "position": [6, 4, 0],
       "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]},
      {"name": "Car", "position": [0, 3, 0], "layer": 31,
       "components": [
         {"type": "Rigidbody", "fields": {"mass": 1200, "drag": 0.1, "angularDrag": 0.5, "constraints": 18,
                                          "maxAngularVelocity": 20, "sleepThreshold": 0}},
         {"type": "BoxCollider", "fields": {"size": [2, 1, 4], "center": [0, 0.5, 0]}}],
       "children": [
         {"name": "OnTowCar", "position": [0, 0, -3],
          "components": [{"type": "SphereCollider", "fields": {"radius": 1.5, "isTrigger": true}}]},
         {"name": "Bumper", "position": [0, 0, 2.5],
          "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 2, "direction": 0}}]}]},
      {"name": "Trailer", "position": [6, 2.5, 0],
       "components": [
         {"type": "Rigidbody", "fields": {"mass": 10}},
         {"type": "MeshCollider", "fields": {"convex": true, "meshData": {
            "vertices": [[-0.5,-0.5,-0.5],[0.5,-0.5,-0.5],[-0.5,0.5,-0.5],[0.5,0.5,-0.5],
                         [-0.5,-0.5,0.5],[0.5,-0.5,0.5],[-0.5,0.5,0.5],[0.5,0.5,0.5]]}}},
         {"type": "ConfigurableJoint", "fields": {"connectedBody": "Anchor", "xMotion": 0, "zMotion": 0,
                                                  "yMotion": 1, "linearLimit": 0.25}}]}
    ]})");
    ASSERT_NE(eng->scenes().LoadSceneFromJson(doc, "test", 7, LoadSceneMode::Single), nullptr);
    auto& scene = eng->scenes().activeScene();
    auto* car = scene.Find("Car");
    ASSERT_NE(car, nullptr);
    auto* rb = car->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 1200);
    EXPECT_FLOAT_EQ(rb->drag(), 0.1f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.5f);
    // The field is a bit mask: 18 is 16 + 2, which must equal these two flags combined. The frozen
    // x rotation also keeps the car level later, as the bumper at z 2.5 holds it up at one end
    // only.
    EXPECT_EQ(rb->constraints(), RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationX);
    EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 20);
    EXPECT_EQ(car->Find("OnTowCar")->GetComponent<Collider>()->attachedRigidbody(), rb);
    // A trigger must add no mass. Spread by volume, the box (8 at y 0.5) and the bumper (about
    // 0.23 at y 0) put the centre near 0.49; counting the sphere too (about 14.1 at y 0) would
    // pull it to about 0.18, under the 0.3 checked below.
    EXPECT_TRUE(car->Find("OnTowCar")->GetComponent<Collider>()->isTrigger());
    EXPECT_EQ(car->Find("Bumper")->GetComponent<CapsuleCollider>()->direction(), 0);
    EXPECT_EQ(scene.Find("Ground")->GetComponent<Collider>()->material(), "track");
    // The box centre lifts the centre of mass; trigger and bumper count as they should.
    EXPECT_GT(rb->centerOfMass().y, 0.3f);
    eng->Step(100);
    EXPECT_NEAR(car->transform().position().y, 0.2f, 0.02f);  // standing on the bumper's capsule
    // The joint to the kinematic Anchor allows 0.25 of travel in y, so gravity takes the trailer
    // from 2.5 to 2.25. Its cube then ends at 1.75, well above the ground, so only the joint holds
    // it.
    EXPECT_NEAR(scene.Find("Trailer")->transform().position().y, 2.25f, 0.02f);
    RaycastHit hit;
    // The car stands under the ray, so its layer 31 is cleared from the mask; otherwise its box,
    // with its top near 1.2, would be hit before the ground.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, ~(1u << 31)));
    EXPECT_EQ(hit.materialName(), "track");
}

TEST_F(PhysicsTest, PrefabTemplatesStayOutOfTheWorldAndTheirCopiesJoinIt) {
    eng->resources().RegisterDocument("crate", json::parse(R"({"name": "crate",
        "components": [{"type": "Rigidbody", "fields": {"mass": 3}}, {"type": "BoxCollider"}],
        "children": [{"name": "handle", "position": [0, 0.6, 0],
                      "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}}]}]})"));
    SceneObject* templ = eng->resources().Load("crate");
    ASSERT_NE(templ, nullptr);
    auto& world = PhysicsWorld::Current();
    EXPECT_EQ(world.bodyCount(), 0);
    EXPECT_EQ(world.colliderCount(), 0);
    Ground();
    auto* a = Instantiate(*templ, {0, 1, 0}, QuatIdentity());
    auto* b = Instantiate(*templ, {3, 1, 0}, QuatIdentity());
    EXPECT_EQ(world.bodyCount(), 2);
    // Two colliders in each copy plus the ground's make 5. The ground has no Rigidbody, so it adds
    // a collider but no body.
    EXPECT_EQ(world.colliderCount(), 5);
    EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody>()->mass(), 3);
    eng->Step(60);
    EXPECT_NEAR(a->transform().position().y, 0.5f, 0.02f);
    Destroy(a);
    eng->Step(1);
    EXPECT_EQ(world.bodyCount(), 1);
    // The template is unloaded while the copy b is still alive, and the step after it runs b
    // without its template.
    EXPECT_EQ(eng->resources().UnloadUnusedAssets(), 1);
    eng->Step(1);
}

// The only collider sits on the child, so the centre of mass must equal the child's offset (0,
// 0.5, 0.25). That requires the child's collider to be counted before the root's Awake.
TEST_F(PhysicsTest, MassPropertiesAreReadyForTheFirstAwakeOfACopy) {
    eng->resources().RegisterDocument("car", json::parse(R"({"name": "car",
        "components": [{"type": "EarlyReader"}, {"type": "Rigidbody", "fields": {"mass": 1000}}],
        "children": [{"name": "Collider", "position": [0, 0.5, 0.25],
                      "components": [{"type": "BoxCollider", "fields": {"size": [2, 1, 4]}}]}]})"));
    auto* car = Instantiate(*eng->resources().Load("car"), {0, 0, 0}, QuatIdentity());
    EXPECT_NEAR(glm::length(car->GetComponent<EarlyReader>()->centerOfMass - Vec3(0, 0.5f, 0.25f)), 0, 1e-5f);
}

TEST_F(PhysicsTest, BodiesFormAndReformFromTheCollidersBelowThem) {
    Ground();
    // Colliders first, body later: the body takes its children's colliders.
    auto* root = CreateObject("root");
    root->transform().SetPosition({0, 3, 0});
    // Positions given to Box are in world space even with a parent: this one ends up at local (-1,
    // 0, 0).
    auto* left = Box("left", {-1, 3, 0}, {1, 1, 1}, 0, &root->transform());
    Box("right", {1, 3, 0}, {1, 1, 1}, 0, &root->transform());
    eng->Step(1);
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    auto* rb = root->AddComponent<Rigidbody>();
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), rb);
    // Each box weighs 0.5 kg: its own inertia is 0.5 * (1 + 1) / 12 = 1/12, and its 1 m offset
    // adds 0.5. Twice that is 1/6 + 1.
    EXPECT_NEAR(rb->inertiaTensor().y, 1.f / 6 + 1, 1e-3f);  // two unit boxes 2 m apart, 1 kg
    eng->Step(80);
    EXPECT_NEAR(root->transform().position().y, 0.5f, 0.02f);
    // Without its body the colliders stay where they are, static.
    rb->SetEnabled(false);
    EXPECT_EQ(left->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    // The top of "right" is at 0.5 + 0.5 = 1, so a half-metre box rests at 1.25. Had the colliders
    // vanished with the body, it would reach the ground at 0.25.
    auto* box = Box("box", {1, 3, 0}, {0.5f, 0.5f, 0.5f}, 1);
    eng->Step(80);
    EXPECT_NEAR(box->transform().position().y, 1.25f, 0.02f);  // rests on "right"
    // A collider moved under a body joins it.
    auto* loose = Box("loose", {10, 0.5f, 0}, {1, 1, 1});
    rb->SetEnabled(true);
    loose->transform().SetParent(&root->transform(), true);
    eng->Step(2);
    EXPECT_EQ(loose->GetComponent<Collider>()->attachedRigidbody(), rb);
    // The centre of mass is in the body's local space and the root may have moved, so the offset
    // is measured here. At x near 10 the three equal boxes average about 3.33.
    const float x = root->transform().InverseTransformPoint(loose->transform().position()).x;
    EXPECT_NEAR(rb->centerOfMass().x, (-1 + 1 + x) / 3, 0.01f);
}
