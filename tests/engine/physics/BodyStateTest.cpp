// What game code reads of a body (velocities, world centre of mass, point velocities)
// follows every change at once: setters, moves of the centre, kinematic switches, sleep,
// leaving and rejoining the world, and each step.
#include "PhysicsFixture.h"

using namespace physicstest;

namespace {

Rigidbody* Floating(const Vec3& pos) {
    auto* rb = Box("Body", pos, {2, 1, 4}, 10)->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    return rb;
}

} // namespace

TEST_F(PhysicsTest, VelocityAndCentreReadsFollowEveryChangeAtOnce) {
    Rigidbody* rb = Floating({0, 10, 0});
    Steps(1);

    rb->SetVelocity({1, 2, 3});
    EXPECT_EQ(rb->velocity(), Vec3(1, 2, 3));
    rb->SetAngularVelocity({0, 0.5f, 0});
    EXPECT_EQ(rb->angularVelocity(), Vec3(0, 0.5f, 0));
    EXPECT_EQ(rb->worldCenterOfMass(), Vec3(0, 10, 0));
    EXPECT_EQ(rb->GetPointVelocity({1, 10, 0}), Vec3(1, 2, 3 - 0.5f));

    // A step moves the centre by the velocity and the drag-free body keeps it.
    Steps(1);
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - Vec3(0.02f, 10.04f, 0.06f)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(rb->velocity() - Vec3(1, 2, 3)), 0, 1e-5f);

    // A centre moved by 1 along x of a body spinning at 0.5 rad/s about y: the new centre
    // moves as that point did, w x (1, 0, 0) = (0, 0, -0.5) more.
    const Vec3 v = rb->velocity(), com = rb->worldCenterOfMass();
    const Vec3 x = rb->transform().right();
    rb->SetCenterOfMass({1, 0, 0});
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - (com + x)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(rb->velocity() - (v + glm::cross(rb->angularVelocity(), x))), 0, 1e-5f);
    rb->ResetCenterOfMass();
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - com), 0, 1e-5f);
    EXPECT_NEAR(glm::length(rb->velocity() - v), 0, 1e-5f);

    // Put to sleep and woken by code: at rest at once, then moving again.
    rb->Sleep();
    EXPECT_EQ(rb->velocity(), Vec3(0));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0));
    rb->SetVelocity({0, 0, 4});
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 4));

    // Out of the world (disabled): the velocity it left with, and what code sets meanwhile.
    rb->SetEnabled(false);
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 4));
    rb->SetVelocity({5, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    EXPECT_EQ(rb->velocity(), Vec3(5, 0, 0));
    const Vec3 parked = rb->transform().position();
    EXPECT_EQ(rb->worldCenterOfMass(), parked);
    EXPECT_EQ(rb->GetPointVelocity(parked + Vec3(0, 3, 0)), Vec3(5, 0, 0));
    rb->SetEnabled(true);
    Steps(1);
    EXPECT_NEAR(glm::length(rb->velocity() - Vec3(5, 0, 0)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - (parked + Vec3(0.1f, 0, 0))), 0, 1e-5f);

    // Made kinematic: at rest at once, and while it stays where it is.
    rb->SetKinematic(true);
    EXPECT_EQ(rb->velocity(), Vec3(0));
    Steps(2);
    EXPECT_EQ(rb->velocity(), Vec3(0));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0));
    // Moved by code as a kinematic body, its centre goes along.
    rb->transform().SetPosition({0, 20, 0});
    Steps(1);
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - Vec3(0, 20, 0)), 0, 1e-5f);
    // Dynamic again: a velocity set before the rebuild is the one it starts with.
    rb->SetKinematic(false);
    rb->SetVelocity({0, -1, 0});
    Steps(1);
    EXPECT_NEAR(glm::length(rb->velocity() - Vec3(0, -1, 0)), 0, 1e-5f);
}

TEST_F(PhysicsTest, ABodyThatFallsAsleepReadsExactlyAtRest) {
    Ground();
    auto* rb = Box("Box", {0, 0.6f, 0}, {1, 1, 1}, 10)->GetComponent<Rigidbody>();
    // Never sleeping at first, then allowed to: it still falls asleep, and a push still
    // wakes it at once.
    rb->SetSleepThreshold(0);
    Steps(150);
    EXPECT_FALSE(rb->IsSleeping());
    rb->SetSleepThreshold(0.005f);
    for (int i = 0; i < 300 && !rb->IsSleeping(); ++i) Steps(1);
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity(), Vec3(0));
    EXPECT_EQ(rb->angularVelocity(), Vec3(0));
    rb->AddForce({0, 0, 50}, ForceMode::Impulse);
    EXPECT_FALSE(rb->IsSleeping());
    Steps(1);
    EXPECT_GT(rb->velocity().z, 4.f);
}
