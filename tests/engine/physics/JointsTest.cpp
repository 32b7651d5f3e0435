// Joints: limits that hold, connection captured where the bodies are, breaking and destroying.
#include "PhysicsFixture.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/math/Mathf.h"

using namespace physicstest;

namespace {

// Lets the body move only along y, by at most limit from where it stands when connected, and lets
// it not turn at all. Place the body before calling this: one at y 3 with limit 0.5 comes to rest
// at 2.5. A null body ties it to the world, and a limit of 0 holds it in place.
ConfigurableJoint* Hang(SceneObject& body, Rigidbody* to, float limit) {
    auto* j = body.AddComponent<ConfigurableJoint>();
    j->SetConnectedBody(to);
    j->xMotion = j->zMotion = JointMotion::Locked;
    j->yMotion = JointMotion::Limited;
    j->linearLimit = limit;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
    return j;
}

} // namespace

TEST_F(PhysicsTest, AJointHoldsTwoBodiesAtItsLimit) {
    auto* top = Box("top", {0, 5, 0}, {1, 1, 1}, 50);
    // A kinematic holder does not fall or give way under the load, so the hanging body's height
    // depends on the joint alone.
    top->GetComponent<Rigidbody>()->SetKinematic(true);
    auto* hanging = Box("hanging", {0.f, 3, 0}, {1, 1, 1}, 10);
    Hang(*hanging, top->GetComponent<Rigidbody>(), 0.5f);
    // The control: same size, mass and height but no joint, and far enough aside not to touch the
    // others. In 100 steps of 0.02 s it falls about 19.6, from 3 to below -16, which shows that
    // gravity was acting on the hanging box too.
    auto* free = Box("free", {4, 3, 0}, {1, 1, 1}, 10);
    Steps(100);
    EXPECT_NEAR(hanging->transform().position().y, 2.5f, 0.02f);
    EXPECT_NEAR(hanging->transform().position().x, 0, 0.005f);
    EXPECT_NEAR(hanging->transform().position().z, 0, 0.005f);
    EXPECT_LT(free->transform().position().y, -10);
    // Moving the holding body carries the hanging one along.
    for (int i = 1; i <= 50; ++i) {
        // Moves 0.04 per step, so the holder ends at x 2 after 50 steps. Small moves let the joint
        // follow along, and the 50 steps after the loop let any swing die down before the position
        // is checked.
        top->transform().SetPosition({0.04f * float(i), 5, 0});
        Steps(1);
    }
    Steps(50);
    EXPECT_NEAR(hanging->transform().position().x, 2, 0.02f);
    EXPECT_NEAR(hanging->transform().position().y, 2.5f, 0.03f);
}

TEST_F(PhysicsTest, AJointWithoutConnectedBodyHoldsToTheWorld) {
    auto* b = Box("b", {2, 3, 0}, {1, 1, 1}, 10);
    Hang(*b, nullptr, 0.25f);
    Steps(100);
    // 3 less the limit of 0.25. That x stays at 2 shows that the body is held where it stood and
    // not drawn to the world origin.
    EXPECT_NEAR(b->transform().position().y, 2.75f, 0.02f);
    EXPECT_NEAR(b->transform().position().x, 2, 0.005f);
}

TEST_F(PhysicsTest, TheConnectionIsCapturedWhenTheBodyIsConnected) {
    // As the tow set-up does it: joint first, then place the load, then connect.
    Ground();
    auto* truck = Box("truck", {0, 1, 0}, {2, 1, 5}, 2000);
    // The truck starts 0.5 above the ground and must have landed before the load is placed
    // relative to it.
    Steps(20);
    auto* j = truck->AddComponent<ConfigurableJoint>();
    j->xMotion = j->zMotion = JointMotion::Locked;
    j->yMotion = JointMotion::Limited;
    j->linearLimit = 1;
    j->angularYMotion = JointMotion::Locked;
    j->SetAnchor({0, 1, -0.47f});
    auto* load = Box("load", {0, 0, 0}, {1.8f, 1, 4}, 1000);
    // Parenting without keeping the world position makes the next line's offset count from the
    // truck, and unparenting with true then keeps the place reached. No step runs while the load
    // is still at the origin, so its overlap with the truck there has no effect.
    load->transform().SetParent(&truck->transform(), false);
    load->transform().SetLocalPosition({0, 1.1f, -0.5f});
    load->transform().SetParent(nullptr, true);
    j->SetConnectedBody(load->GetComponent<Rigidbody>());
    // Read after connecting and before any step, so a joint that had captured the load's earlier
    // place would show up as a pull in x or z. In y the load may sink by the linear limit of 1,
    // with 0.02 to spare.
    const Vec3 start = load->transform().position();
    Steps(100);
    EXPECT_NEAR(load->transform().position().x, start.x, 0.01f);
    EXPECT_NEAR(load->transform().position().z, start.z, 0.01f);
    EXPECT_GT(load->transform().position().y, start.y - 1.02f);
}

TEST_F(PhysicsTest, AJointBreaksAboveItsBreakForce) {
    // The weight is 10 * 9.81 = 98.1 N, so a limit of 50 must break under it and one of 500 must
    // hold.
    for (float breakForce : {50.f, 500.f}) {
        testsupport::TestEngine e(0.02f);
        auto* b = Box("b", {0, 3, 0}, {1, 1, 1}, 10);  // about 98 N hang on the joint
        auto* j = Hang(*b, nullptr, 0);
        j->SetBreakForce(breakForce);
        e->Step(20);
        SCOPED_TRACE(breakForce);
        if (breakForce < 98) {
            // Breaking removes the component from the object, so j must not be used in this
            // branch. In 20 steps of 0.02 s a free fall covers about 0.78, which takes the box
            // from 3 to about 2.2.
            EXPECT_EQ(b->GetComponent<ConfigurableJoint>(), nullptr);
            EXPECT_LT(b->transform().position().y, 2.5f);  // falling freely since the first step
        } else {
            // Stops the test before j is read if the joint broke after all.
            ASSERT_NE(b->GetComponent<ConfigurableJoint>(), nullptr);
            EXPECT_NEAR(b->transform().position().y, 3, 0.01f);
            EXPECT_NEAR(glm::length(j->currentForce()), 98.1f, 3.f);
        }
    }
}

TEST_F(PhysicsTest, DestroyingAJointLetsTheBodyGo) {
    auto* b = Box("b", {0, 3, 0}, {1, 1, 1}, 10);
    auto* j = Hang(*b, nullptr, 0);
    Steps(20);
    EXPECT_NEAR(b->transform().position().y, 3, 0.01f);
    // Only the joint is destroyed and the body lives on. The check before this proves that the
    // joint was holding it; 30 steps of free fall then cover about 1.8, down to about 1.2.
    Destroy(j);
    Steps(30);
    EXPECT_LT(b->transform().position().y, 2);
}

TEST_F(PhysicsTest, AHitchKeepsTheTrailerAtTheHitchPointAndWithinItsSwing) {
    Ground(1000);
    auto* truck = Box("truck", {0, 1, 0}, {2, 1, 6}, 5000);
    auto* trb = truck->GetComponent<Rigidbody>();
    // The truck goes exactly where the loop puts it, and the trailer's drag cannot push it off the
    // path.
    trb->SetKinematic(true);
    auto* trailer = Box("trailer", {0, 1, -6.5f}, {2, 1, 6}, 2000);
    // The trailer slides on the ground like a trailer on its wheels.
    Physics::SetMaterial({"wheels", 0.02f, 0.02f});
    trailer->GetComponent<Collider>()->SetMaterial("wheels");
    auto* hitch = trailer->AddComponent<CharacterJoint>();
    // The trailer's centre is at z -6.5, so this anchor lies at -3.25 in the world, midway between
    // the truck's rear at -3 and the trailer's front at -3.5. The same point in the truck's space
    // is (0, 0, -3.25), which the final check uses.
    hitch->SetAnchor({0, 0, 3.25f});  // front end of the trailer, just behind the truck
    hitch->SetAxis({0, 1, 0});        // twist about the vertical: the trailer swings behind
    hitch->SetSwingAxis({1, 0, 0});
    hitch->lowTwistLimit = -60;
    hitch->highTwistLimit = 60;
    hitch->swing1Limit = 10;
    hitch->swing2Limit = 5;
    hitch->SetConnectedBody(trb);
    Steps(10);
    // Drive forward, then turn left along an arc.
    Vec3 pos(0, 1, 0);
    float yaw = 0;
    for (int i = 0; i < 300; ++i) {
        // The yaw changes before the move, so the truck always drives the way it faces. From i =
        // 101 to 299 it turns 199 times by 0.3, or 59.7 degrees in all.
        if (i > 100) yaw -= 0.3f;
        pos += QuatFromEuler({0, yaw, 0}) * Vec3(0, 0, 0.1f);
        truck->transform().SetPositionAndRotation(pos, QuatFromEuler({0, yaw, 0}));
        Steps(1);
    }
    const Vec3 hitchOnTruck = truck->transform().TransformPoint({0, 0, -3.25f});
    const Vec3 hitchOnTrailer = trailer->transform().TransformPoint({0, 0, 3.25f});
    EXPECT_LT(glm::length(hitchOnTruck - hitchOnTrailer), 0.05f);
    const float bend = mathf::Angle(truck->transform().forward(), trailer->transform().forward());
    // A trailer fixed rigidly to the truck would show almost no bend, so the lower bound proves
    // that it swings. The upper one is the twist limit of 60 with one degree of slack.
    EXPECT_GT(bend, 5);
    EXPECT_LT(bend, 61);
}

TEST_F(PhysicsTest, HingeTurnsOnlyAboutItsAxis) {
    auto* door = Box("door", {0.5f, 1, 0}, {1, 2, 0.1f}, 20);
    auto* hinge = door->AddComponent<HingeJoint>();
    // The door spans x 0 to 1, so this puts the hinge on its left edge, at (0, 1, 0) in the world.
    hinge->SetAnchor({-0.5f, 0, 0});
    hinge->SetAxis({0, 1, 0});
    door->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(2);
    // The push lands on the free edge, 1 away from the hinge and level with the door's centre, so
    // it turns the door about y. The sign of the turn is left open by the check below, which uses
    // the size only.
    door->GetComponent<Rigidbody>()->AddForceAtPosition({0, 0, 50}, {1, 1, 0}, ForceMode::Impulse);
    Steps(20);
    const Vec3 w = door->GetComponent<Rigidbody>()->angularVelocity();
    EXPECT_GT(std::abs(w.y), 0.5f);
    EXPECT_NEAR(w.x, 0, 0.01f);
    EXPECT_NEAR(w.z, 0, 0.01f);
    EXPECT_LT(glm::length(door->transform().TransformPoint({-0.5f, 0, 0}) - Vec3(0, 1, 0)), 0.01f);
}

TEST_F(PhysicsTest, JointedBodiesCollideOnlyWhenTheJointAllowsIt) {
    for (bool collide : {false, true}) {
        testsupport::TestEngine e(0.02f);
        // Two overlapping boxes held together by a joint free to slide along x.
        auto* a = Box("a", {0, 5, 0}, {1, 1, 1}, 1);
        auto* b = Box("b", {0.5f, 5, 0}, {1, 1, 1}, 1);
        // Without gravity, contact between the boxes is the only thing that can change their
        // distance.
        for (auto* o : {a, b}) o->GetComponent<Rigidbody>()->SetUseGravity(false);
        auto* j = b->AddComponent<ConfigurableJoint>();
        j->SetConnectedBody(a->GetComponent<Rigidbody>());
        j->yMotion = j->zMotion = JointMotion::Locked;
        j->angularXMotion = j->angularYMotion = j->angularZMotion = JointMotion::Locked;
        j->SetEnableCollision(collide);
        auto* rec = b->AddComponent<Recorder>();
        e->Step(30);
        SCOPED_TRACE(collide);
        // Both boxes are free to move, so their distance is measured and not the place of either
        // one. They start 0.5 apart and, being 1 wide, no longer overlap at a gap of 1.
        const float gap = b->transform().position().x - a->transform().position().x;
        if (collide) {
            EXPECT_GT(gap, 0.9f);  // pushed apart
            // At least one and not exactly one, since the boxes may part and touch again while
            // being pushed apart.
            EXPECT_GE(rec->Count("CollisionEnter"), 1);
        } else {
            EXPECT_NEAR(gap, 0.5f, 1e-3f);
            EXPECT_EQ(rec->Count("CollisionEnter"), 0);
        }
    }
}
