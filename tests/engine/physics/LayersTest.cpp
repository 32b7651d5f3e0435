// The layer collision matrix, layer changes at run time and ignored collider pairs.
#include "PhysicsFixture.h"
#include "engine/core/Log.h"

using namespace physicstest;

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
    auto* ground = Ground();
    ground->SetLayer(8);
    auto* box = Box("box", {0, 2, 0}, {1, 1, 1}, 1);
    box->SetLayer(9);
    Physics::IgnoreLayerCollision(8, 9);
    // Read back with the layers swapped, since an ignored pair has no order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(50);
    EXPECT_LT(box->transform().position().y, -1);
    Physics::IgnoreLayerCollision(8, 9, false);
    box->transform().SetPosition({0, 2, 0});
    // The box still carries the speed of its long fall, so it is stopped to make the second drop
    // start from rest.
    box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(80);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsTest, ChangingALayerAtRunTimeChangesWhatItTouches) {
    // Nobody is on layer 12 yet, so the box first settles on the ground as usual; only
    // SetLayer(12) below brings this rule into play.
    Physics::IgnoreLayerCollision(0, 12);
    Ground();
    auto* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* rec = box->AddComponent<Recorder>();
    Steps(30);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
    box->SetLayer(12);
    Steps(30);
    EXPECT_LT(box->transform().position().y, 0);
    // Losing the contact through a layer change must still send the exit event, and just once.
    EXPECT_EQ(rec->Count("CollisionExit"), 1);

    // Triggers follow the matrix too.
    auto* zone = Box("zone", {10, 0, 0}, {2, 2, 2});
    zone->GetComponent<Collider>()->SetTrigger(true);
    auto* zrec = zone->AddComponent<Recorder>();
    auto* ball = Box("ball", {10, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    // Without gravity the ball can't drop out of the zone, so the exit counted below comes from
    // the layer change.
    ball->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(2);
    EXPECT_EQ(zrec->Count("TriggerEnter"), 1);
    zone->SetLayer(12);
    Steps(2);
    EXPECT_EQ(zrec->Count("TriggerExit"), 1);
}

TEST_F(PhysicsTest, IgnoringTwoCollidersLetsThemPassAndCanBeUndone) {
    auto* ground = Ground();
    auto* box = Box("box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    // Stays on the same ground throughout, showing that the ignore holds for one collider pair and
    // not for the whole ground.
    auto* other = Box("other", {3, 0.5f, 0}, {1, 1, 1}, 1);
    // Lets the box touch the ground first, so the ignore has to end a contact that already exists.
    Steps(10);
    auto* gc = ground->GetComponent<Collider>();
    Physics::IgnoreCollision(*box->GetComponent<Collider>(), *gc);
    EXPECT_TRUE(Physics::GetIgnoreCollision(*gc, *box->GetComponent<Collider>()));
    Steps(30);
    EXPECT_LT(box->transform().position().y, -0.5f);
    EXPECT_NEAR(other->transform().position().y, 0.5f, 0.01f);
    Physics::IgnoreCollision(*box->GetComponent<Collider>(), *gc, false);
    box->transform().SetPosition({0, 2, 0});
    box->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(80);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsTest, DetectCollisionsOffTouchesNothing) {
    Ground();
    auto* box = Box("box", {0, 2, 0}, {1, 1, 1}, 1);
    // The body still falls under gravity; with no contact to stop it, one second takes it through
    // the ground.
    box->GetComponent<Rigidbody>()->SetDetectCollisions(false);
    Steps(50);
    EXPECT_LT(box->transform().position().y, -1);
}

TEST_F(PhysicsTest, BadLayerPairsAreRefused) {
    engine::LogCapture log;
    // Layers are bits of a 32-bit mask, 0 to 31, so 40 is out of range.
    Physics::IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(log.Contains("refused"));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 40));
}
