// Trigger and contact events: enter, stay and exit exactly once each, exits when a
// touching object goes away, who receives them and what they carry.
#include "PhysicsFixture.h"

using namespace physicstest;

namespace {

// Built without a mass, unlike the boxes below whose Rigidbody is fetched, so the tests use it as
// a fixed zone. The flag goes on the BoxCollider that Box provides, and the pointer is used
// unchecked.
SceneObject* Trigger(const std::string& name, const Vec3& pos, const Vec3& size) {
    SceneObject* o = Box(name, pos, size);
    o->GetComponent<BoxCollider>()->SetTrigger(true);
    return o;
}

// A body that drifts through space at a constant velocity.
SceneObject* Drifter(const std::string& name, const Vec3& pos, const Vec3& velocity) {
    // With gravity off and nothing solid in the way the velocity stays as given, so a test can
    // work out where the sphere is after any number of steps. A zero velocity makes a body that
    // rests where it is put, which the tests use to start inside a trigger.
    SceneObject* o = CreateObject(name);
    o->transform().SetPosition(pos);
    o->AddComponent<SphereCollider>()->SetRadius(0.25f);
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity(velocity);
    return o;
}

} // namespace

TEST_F(PhysicsTest, PassingThroughATriggerGivesOneEnterAndOneExitToBothSides) {
    auto* trigger = Trigger("Fuel", {0, 0, 0}, {2, 2, 2});
    auto* trec = trigger->AddComponent<Recorder>();
    // The trigger spans x -1 to 1 and the sphere has radius 0.25, so they overlap while the ball's
    // centre is between -1.25 and 1.25. At speed 5 that takes 0.5 s, or about 25 steps of 0.02 s,
    // and 100 steps carry the ball from -5 to 5, well clear on the far side.
    auto* ball = Drifter("Car", {-5, 0, 0}, {5, 0, 0});
    auto* brec = ball->AddComponent<Recorder>();
    Steps(100);
    EXPECT_EQ(trec->Count("TriggerEnter"), 1);
    EXPECT_EQ(trec->Count("TriggerExit"), 1);
    EXPECT_EQ(brec->Count("TriggerEnter"), 1);
    EXPECT_EQ(brec->Count("TriggerExit"), 1);
    // The stay count depends on how the steps fall across the crossing, so only a loose lower
    // bound is checked, while enter and exit must be exact.
    EXPECT_GT(trec->Count("TriggerStay"), 5);
    EXPECT_EQ(trec->events.front(), "TriggerEnter:Car");
    EXPECT_EQ(brec->events.front(), "TriggerEnter:Fuel");
    EXPECT_EQ(trec->Count("CollisionEnter") + brec->Count("CollisionEnter"), 0);
    // A trigger does not stop the body.
    EXPECT_NEAR(ball->GetComponent<Rigidbody>()->velocity().x, 5, 1e-4f);
}

// Each case puts a resting ball inside the trigger, takes one of the two away and checks the
// events of the one that remains. triggerLeaves says which side goes, and so which recorder can
// still be read and which name the exit must carry.
TEST_F(PhysicsTest, LeavingTheWorldInsideATriggerSendsOneExit) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& ball, SceneObject& trigger)> leave;
        bool triggerLeaves;
    } cases[] = {
        {"ball destroyed", [](SceneObject& b, SceneObject&) { Destroy(b); }, false},
        {"ball deactivated", [](SceneObject& b, SceneObject&) { b.SetActive(false); }, false},
        {"ball collider disabled", [](SceneObject& b, SceneObject&) { b.GetComponent<Collider>()->SetEnabled(false); }, false},
        {"trigger destroyed", [](SceneObject&, SceneObject& t) { Destroy(t); }, true},
        {"trigger deactivated", [](SceneObject&, SceneObject& t) { t.SetActive(false); }, true},
    };
    for (const Case& c : cases) {
        // Every case runs in its own engine and steps it through e, so objects left from one case
        // cannot add events to the next.
        testsupport::TestEngine e(0.02f);
        auto* trigger = Trigger("Repair", {0, 0, 0}, {2, 2, 2});
        auto* trec = trigger->AddComponent<Recorder>();
        auto* ball = Drifter("Car", {0, 0, 0}, {0, 0, 0});
        auto* brec = ball->AddComponent<Recorder>();
        e->Step(3);
        SCOPED_TRACE(c.name);
        // Without a first enter, the exit count below would mean nothing. A failed ASSERT leaves
        // the whole test, so the later cases are then not run.
        ASSERT_EQ(trec->Count("TriggerEnter"), 1);
        c.leave(*ball, *trigger);
        e->Step(3);
        // The recorder of the leaving side may have been destroyed with its object, so it must not
        // be read after leave has run.
        Recorder* stays = c.triggerLeaves ? brec : trec;
        EXPECT_EQ(stays->Count("TriggerExit"), 1);
        EXPECT_EQ(stays->Count("TriggerEnter"), 1);
        // The exit has to be the last event: a stay or a second enter sent in the remaining steps
        // would take its place at the back.
        EXPECT_EQ(stays->events.back(), c.triggerLeaves ? "TriggerExit:Repair" : "TriggerExit:Car");
    }
}

TEST_F(PhysicsTest, ComingBackAfterDeactivationEntersAgain) {
    auto* trigger = Trigger("Repair", {0, 0, 0}, {2, 2, 2});
    auto* trec = trigger->AddComponent<Recorder>();
    auto* ball = Drifter("Car", {0, 0, 0}, {0, 0, 0});
    Steps(2);
    // The ball never moves, so activation alone drives the events: enter, exit when switched off,
    // enter when switched on. It is still inside at the end, which is why two enters go with one
    // exit.
    ball->SetActive(false);
    Steps(2);
    ball->SetActive(true);
    Steps(2);
    EXPECT_EQ(trec->Count("TriggerEnter"), 2);
    EXPECT_EQ(trec->Count("TriggerExit"), 1);
}

TEST_F(PhysicsTest, TwoTriggersNeverReportEachOther) {
    auto* a = Trigger("a", {0, 0, 0}, {2, 2, 2});
    auto* arec = a->AddComponent<Recorder>();
    // This side has a Rigidbody and both centres coincide, so the silence cannot come from a
    // missing body or from a lack of overlap. Only the trigger flag set on both colliders is left
    // to explain it.
    auto* b = Drifter("b", {0, 0, 0}, {0, 0, 0});
    b->GetComponent<Collider>()->SetTrigger(true);
    auto* brec = b->AddComponent<Recorder>();
    Steps(5);
    EXPECT_TRUE(arec->events.empty());
    EXPECT_TRUE(brec->events.empty());
}

TEST_F(PhysicsTest, KinematicBodiesEnterStaticTriggersButMakeNoContacts) {
    auto* trigger = Trigger("Fuel", {0, 0, 0}, {2, 2, 2});
    auto* trec = trigger->AddComponent<Recorder>();
    auto* wall = Box("wall", {0, 0, 3}, {2, 2, 1});
    auto* wrec = wall->AddComponent<Recorder>();
    auto* car = Box("Car", {0, 0, -5}, {1, 1, 1}, 1);
    car->GetComponent<Rigidbody>()->SetKinematic(true);
    // The car's centre goes from z -5 to 3 in steps of 0.1. With a half length of 0.5 it overlaps
    // the trigger from about -1.5 to 1.5 (i = 35 to 65), reaches the wall's near face at 2 (i =
    // 70) and ends in the middle of the wall, so a contact would have had every chance to show.
    for (int i = 0; i <= 80; ++i) {
        // The position is computed from i instead of summed up, so rounding errors do not build
        // up, and one step follows each move so that no overlap is skipped.
        car->transform().SetPosition({0, 0, -5 + 0.1f * float(i)});
        Steps(1);
    }
    EXPECT_EQ(trec->Count("TriggerEnter"), 1);
    EXPECT_EQ(trec->Count("TriggerExit"), 1);
    EXPECT_TRUE(wrec->events.empty());  // kinematic against static: no contact
}

TEST_F(PhysicsTest, ContactEventsGoToTheColliderObjectAndTheBodyObject) {
    auto* ground = Ground();
    auto* grec = ground->AddComponent<Recorder>();
    auto* car = CreateObject("Car");
    car->transform().SetPosition({0, 1.0f, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    auto* carRec = car->AddComponent<Recorder>();
    // The body sits on the parent and the collider on this child, so one landing must reach both
    // objects. Layer 31 is set on the child alone, which lets the contact check below tell that
    // thisCollider leads to the child.
    auto* child = Box("Collider", {0, 1.0f, 0}, {2, 1, 4}, 0, &car->transform());
    child->SetLayer(31);
    auto* childRec = child->AddComponent<Recorder>();
    Steps(60);
    ASSERT_EQ(carRec->Count("CollisionEnter"), 1);
    ASSERT_EQ(childRec->Count("CollisionEnter"), 1);
    ASSERT_EQ(grec->Count("CollisionEnter"), 1);

    const Collision& seenByCar = carRec->collisions.front();
    EXPECT_EQ(seenByCar.gameObject, ground);
    EXPECT_EQ(seenByCar.rigidbody, nullptr);
    // With no contacts the loop below would pass without checking anything.
    ASSERT_GT(seenByCar.contactCount(), 0);
    for (const ContactPoint& p : seenByCar.contacts) {
        EXPECT_EQ(p.thisCollider, child->GetComponent<Collider>());
        EXPECT_EQ(p.thisCollider->gameObject().layer(), 31);
        EXPECT_NEAR(p.normal.y, 1, 1e-3f);  // from the ground towards the car
        EXPECT_NEAR(p.point.y, 0, 0.02f);
    }
    const Collision& seenByGround = grec->collisions.front();
    // The ground sees two different objects in one event: gameObject is the child that holds the
    // collider, while rigidbody and transform belong to the car that holds the body.
    EXPECT_EQ(seenByGround.gameObject, child);
    EXPECT_EQ(seenByGround.rigidbody, rb);
    EXPECT_EQ(seenByGround.transform, &car->transform());
    EXPECT_EQ(seenByGround.contacts.front().thisCollider, ground->GetComponent<Collider>());
    // The normal points towards the receiver of the event, so it is +1 in y for the car and -1 for
    // the ground. The relative velocity changes sign between the two sides in the same way.
    EXPECT_NEAR(seenByGround.contacts.front().normal.y, -1, 1e-3f);
    EXPECT_NEAR(seenByGround.relativeVelocity.y, -seenByCar.relativeVelocity.y, 1e-5f);
    EXPECT_GT(carRec->Count("CollisionStay"), 10);
}

TEST_F(PhysicsTest, TriggerOnABodyReportsToItsOwnAndToTheBodysObject) {
    auto* truck = Box("Truck", {0, 0, 0}, {2, 1, 4}, 1000);
    truck->GetComponent<Rigidbody>()->SetUseGravity(false);
    auto* truckRec = truck->AddComponent<Recorder>();
    auto* zone = Box("OnTowCar", {0, 0, -4}, {2, 2, 2}, 0, &truck->transform());
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* zoneRec = zone->AddComponent<Recorder>();
    // At speed 4 for 80 steps of 0.02 s the car covers 6.4 and stops being stepped at z -3.6. The
    // zone spans -5 to -3 and the truck's rear face is at -2, so the car is in the zone without
    // having touched the truck.
    auto* car = Drifter("Car", {0, 0, -10}, {0, 0, 4});
    auto* carRec = car->AddComponent<Recorder>();
    Steps(80);  // the car is then inside the zone, short of the truck
    EXPECT_EQ(zoneRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(truckRec->Count("TriggerEnter"), 1);
    // Two objects on the truck's side hear of the overlap, but the car gets a single enter,
    // because it met one collider. That collider is the zone's, and the truck is reached through
    // attachedRigidbody.
    ASSERT_EQ(carRec->Count("TriggerEnter"), 1);
    EXPECT_EQ(carRec->others.front(), zone->GetComponent<Collider>());
    EXPECT_EQ(carRec->others.front()->attachedRigidbody(), truck->GetComponent<Rigidbody>());
}

TEST_F(PhysicsTest, SeparatingBodiesGetOneContactExit) {
    Ground();
    auto* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    auto* rec = box->AddComponent<Recorder>();
    Steps(20);
    ASSERT_EQ(rec->Count("CollisionEnter"), 1);
    // Thrown up at 5, the box is about 0.8 high after 10 steps of 0.02 s and lands after roughly 1
    // s, or 51 steps. The exit is therefore checked in mid-air, and the 100 steps that follow are
    // enough for the second landing.
    box->GetComponent<Rigidbody>()->SetVelocity({0, 5, 0});
    Steps(10);
    EXPECT_EQ(rec->Count("CollisionExit"), 1);
    // The newest entry is the exit, which arrives with an empty contact list, so a handler must
    // not read a first contact from it.
    EXPECT_EQ(rec->collisions.back().contactCount(), 0);
    Steps(100);
    EXPECT_EQ(rec->Count("CollisionEnter"), 2);  // and lands again
}

TEST_F(PhysicsTest, DestroyingATouchingBodySendsAContactExit) {
    auto* ground = Ground();
    auto* grec = ground->AddComponent<Recorder>();
    auto* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Steps(10);
    ASSERT_EQ(grec->Count("CollisionEnter"), 1);
    Destroy(box);
    // Only the ground's recorder is read from here on, since the box is gone. The exit is expected
    // within these two steps.
    Steps(2);
    EXPECT_EQ(grec->Count("CollisionExit"), 1);
}
