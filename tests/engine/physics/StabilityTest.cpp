// Long runs: identical results from identical inputs, and parked bodies that stay parked.
#include <cstring>

#include "PhysicsFixture.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/MeshCollider.h"

using namespace physicstest;

namespace {

// Ten seconds of a busy scene: a stack, bodies thrown at it, a jointed pair, a
// spinning body pushed at a point every step, and a trigger.
std::vector<float> RunScene() {
    testsupport::TestEngine e(1.f / 60.f);
    Ground();
    std::vector<SceneObject*> bodies;
    for (int i = 0; i < 8; ++i) bodies.push_back(Box("stack", {0.01f * float(i), 0.5f + float(i), 0}, {1, 1, 1}, 5));
    for (int i = 0; i < 6; ++i) {
        auto* b = Box("thrown", {-8.f + float(i), 3, 4}, {0.6f, 0.6f, 0.6f}, 2);
        b->GetComponent<Rigidbody>()->SetVelocity({6, 1, -3});
        bodies.push_back(b);
    }
    auto* a = Box("a", {5, 4, 0}, {1, 1, 1}, 3);
    auto* b = Box("b", {5, 2, 0}, {1, 1, 1}, 3);
    auto* j = b->AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(a->GetComponent<Rigidbody>());
    j->yMotion = JointMotion::Limited;
    j->linearLimit = 0.5f;
    bodies.push_back(a);
    bodies.push_back(b);
    auto* spinner = Box("spinner", {-5, 1, -5}, {2, 0.5f, 1}, 10);
    bodies.push_back(spinner);
    Box("zone", {0, 1, 0}, {4, 2, 4})->GetComponent<Collider>()->SetTrigger(true);
    for (int frame = 0; frame < 600; ++frame) {
        spinner->GetComponent<Rigidbody>()->AddForceAtPosition({0, 60, 0}, spinner->transform().TransformPoint({1, 0, 0}));
        e->Step(1);
    }
    std::vector<float> out;
    for (auto* o : bodies) {
        const Vec3 p = o->transform().position();
        const Quat q = o->transform().rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

} // namespace

TEST(PhysicsStability, TheSameTenSecondSceneRunTwiceGivesIdenticalPoses) {
    const std::vector<float> first = RunScene();
    const std::vector<float> second = RunScene();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    // The scene did move: the thrown boxes are no longer where they started.
    EXPECT_NE(first[8 * 7], -8.f);
}

TEST_F(PhysicsTest, ACarSizedBoxParkedOnACrossSlopeDoesNotCreep) {
    // A 5 % cross-slope: the ground is rolled by atan(0.05) about the driving direction.
    const float roll = std::atan(0.05f) * 57.2957795f;
    for (bool meshGround : {false, true}) {
        testsupport::TestEngine e(0.02f);
        SceneObject* ground = nullptr;
        if (meshGround) {
            ground = CreateObject("road");
            CollisionMesh m;
            m.vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
            m.triangles = {0, 2, 1, 0, 3, 2};
            ground->AddComponent<MeshCollider>()->SetMesh(m);
        } else {
            ground = Box("road", {0, -0.5f, 0}, {100, 1, 100});
        }
        ground->transform().SetEulerAngles({0, 0, roll});
        auto* car = Box("car", {0, 0.72f, 0}, {1.8f, 1.4f, 4.5f}, 1200);
        car->transform().SetEulerAngles({0, 0, roll});
        auto* rb = car->GetComponent<Rigidbody>();
        rb->SetSleepThreshold(0);  // like a car with wheels: it never sleeps
        e->Step(50);
        const Vec3 parked = car->transform().position();
        e->Step(750);  // 15 s
        SCOPED_TRACE(meshGround ? "mesh ground" : "box ground");
        EXPECT_LT(glm::length(car->transform().position() - parked), 0.01f);
        EXPECT_FALSE(rb->IsSleeping());
    }
}
