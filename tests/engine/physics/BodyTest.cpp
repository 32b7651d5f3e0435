// Rigid body dynamics against analytic answers: free fall and impact speed, forces
// at a point, drag, centre of mass, inertia, locks, caps, kinematic bodies, sleep
// and the refusal of bad input.
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/MeshCollider.h"

using namespace physicstest;

namespace {

// The expected speeds and positions below are built from these two numbers, so they must match the
// world's default gravity and the step length given to the engine.
constexpr float kG = 9.81f;
constexpr float kDt = 0.02f;

// A body floating in space: no gravity, no angular drag, so one step shows only what was added.
Rigidbody* Floating(const Vec3& size, float mass, const Vec3& pos = {0, 10, 0}) {
    // Box returns the scene object; the body is fetched from it so that callers deal with the
    // Rigidbody directly. The default position is high enough that nothing else is near.
    auto* o = Box("Floating", pos, size, mass);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    return rb;
}

} // namespace

// Drops a box from three heights and compares the reported impact with v = sqrt(2 g h). A single
// CollisionEnter and no CollisionExit also rule out a bounce that breaks contact.
TEST_F(PhysicsTest, DroppedBoxReportsOneImpactAtFreeFallSpeedAndComesToRest) {
    for (float h : {0.5f, 2.f, 5.f}) {
        // A separate engine for each height, so that bodies and recorded events of one drop do not
        // carry over into the next.
        testsupport::TestEngine e(0.02f);
        auto* ground = Ground();
        auto* groundRec = ground->AddComponent<Recorder>();
        // The box is 1 m high, so a centre at 0.5 + h leaves its lower face exactly h above the
        // ground at y = 0.
        auto* box = Box("Box", {0, 0.5f + h, 0}, {1, 1, 1}, 10);
        auto* rec = box->AddComponent<Recorder>();
        // 200 steps are 4 s. The longest fall, 5 m, takes about 1 s, which leaves the rest for
        // settling.
        e->Step(200);
        SCOPED_TRACE(h);
        ASSERT_EQ(rec->Count("CollisionEnter"), 1);
        EXPECT_EQ(groundRec->Count("CollisionEnter"), 1);
        EXPECT_EQ(rec->Count("CollisionExit"), 0);
        const Collision& hit = rec->collisions.front();
        EXPECT_EQ(hit.gameObject, ground);
        // The tolerance is relative because the speed changes in steps of 9.81 * 0.02 = 0.196 m/s.
        // For h = 0.5 the speed is 3.13 m/s and 6 % of it is 0.19, about one step of gravity.
        EXPECT_NEAR(glm::length(hit.relativeVelocity), std::sqrt(2 * kG * h), 0.06f * std::sqrt(2 * kG * h));
        // The other side (the ground) moves up relative to the falling box.
        EXPECT_GT(hit.relativeVelocity.y, 0);
        EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
        EXPECT_LT(glm::length(box->GetComponent<Rigidbody>()->velocity()), 0.01f);
    }
}

TEST_F(PhysicsTest, ForceAtAnOffCentrePointGivesLinearAndAngularVelocityAfterOneStep) {
    // Box 2 x 1 x 4 of 10 kg: I_z = m (a^2 + b^2) / 12 with a = 2, b = 1.
    const float m = 10, iz = m * (4 + 1) / 12.f;
    const Vec3 f(0, 2, 0), r(1, 0, 0);  // torque r x f = (0, 0, 2)
    struct Case {
        ForceMode mode;
        float dv, dw;
    } cases[] = {
        {ForceMode::Force, 2 / m * kDt, 2 / iz * kDt},
        {ForceMode::Acceleration, 2 * kDt, 2 * kDt},
        {ForceMode::Impulse, 2 / m, 2 / iz},
        {ForceMode::VelocityChange, 2, 2},
    };
    for (const Case& c : cases) {
        testsupport::TestEngine e(0.02f);
        Rigidbody* rb = Floating({2, 1, 4}, m);
        e->Step(1);
        // The point is given relative to the current world centre of mass, so the lever arm is
        // exactly r wherever the body is.
        rb->AddForceAtPosition(f, rb->worldCenterOfMass() + r, c.mode);
        // Nothing acts before the step.
        EXPECT_EQ(rb->velocity(), Vec3(0));
        e->Step(1);
        SCOPED_TRACE(int(c.mode));
        // The tolerance is absolute for small results and grows with the expected value once that
        // exceeds 1.
        EXPECT_NEAR(rb->velocity().y, c.dv, 1e-5f * std::max(1.f, c.dv));
        EXPECT_NEAR(rb->velocity().x, 0, 1e-6f);
        EXPECT_NEAR(rb->angularVelocity().z, c.dw, 1e-4f * std::max(1.f, c.dw));
        EXPECT_NEAR(rb->angularVelocity().x, 0, 1e-6f);
        EXPECT_NEAR(rb->angularVelocity().y, 0, 1e-6f);
        // What was added acted in that step only: the same again doubles it.
        rb->AddForceAtPosition(f, rb->worldCenterOfMass() + r, c.mode);
        // The body has moved and turned since the first push, but the arm was measured again from
        // its centre, and a turn about z leaves its moment about z unchanged. The second push
        // therefore adds exactly as much as the first.
        e->Step(1);
        EXPECT_NEAR(rb->velocity().y, 2 * c.dv, 2e-5f * std::max(1.f, c.dv));
        EXPECT_NEAR(rb->angularVelocity().z, 2 * c.dw, 2e-4f * std::max(1.f, c.dw));
    }
}

// In one world and one step each: a body resting on the ground, one held by a joint,
// one in free fall under a torque, and one that hops off the ground and lands again
// (from contact to none and back). Only those something acts on need the contact
// solver; the free ones follow the analytic free flight.
TEST_F(PhysicsTest, BodiesOnTheGroundOnAJointAndInFreeFlightStepTogether) {
    Ground();
    auto* resting = Box("resting", {-3, 0.5f, 0}, {1, 1, 1}, 10);
    auto* hanging = Box("hanging", {3, 3, 0}, {1, 1, 1}, 10);
    auto* joint = hanging->AddComponent<ConfigurableJoint>();
    // The joint holds the box on x and z and in every rotation, and leaves only y some play.
    joint->xMotion = joint->zMotion = JointMotion::Locked;
    joint->yMotion = JointMotion::Limited;
    // Gravity pulls the box down to the end of this play, so it hangs at 3 - 0.25 = 2.75.
    joint->linearLimit = 0.25f;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = JointMotion::Locked;
    // Box 2 x 1 x 4 of 10 kg: I_y = m (a^2 + c^2) / 12 with a = 2, c = 4.
    auto* falling = Box("falling", {0, 50, 0}, {2, 1, 4}, 10)->GetComponent<Rigidbody>();
    falling->SetAngularDrag(0);
    // Gives 16.67, so a torque of 2 for one step of 0.02 s adds 0.0024 rad/s.
    const float iy = 10 * (4 + 16) / 12.f;
    auto* hopper = Box("hopper", {6, 0.5f, 0}, {1, 1, 1}, 10)->GetComponent<Rigidbody>();
    Steps(50);
    // Gravity adds g * dt in each step, so after 50 steps the speed is 9.81 m/s. The narrow
    // tolerance shows that the bodies in contact do not disturb the free one.
    EXPECT_NEAR(falling->velocity().y, -kG * 50 * kDt, 1e-4f);
    EXPECT_NEAR(resting->transform().position().y, 0.5f, 0.01f);
    EXPECT_LT(glm::length(resting->GetComponent<Rigidbody>()->velocity()), 0.01f);
    EXPECT_NEAR(hanging->transform().position().y, 2.75f, 0.02f);
    EXPECT_NEAR(hanging->GetComponent<Rigidbody>()->velocity().y, 0, 0.01f);

    falling->AddTorque({0, 2, 0});
    hopper->AddForce({0, 3, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(falling->velocity().y, -kG * 51 * kDt, 1e-4f);
    EXPECT_NEAR(falling->angularVelocity().y, 2 / iy * kDt, 1e-6f);
    // The added velocity and the gravity of the same step both count: 3 - 0.196 = 2.804 m/s.
    EXPECT_NEAR(hopper->velocity().y, 3 - kG * kDt, 1e-4f);
    Steps(10);
    EXPECT_NEAR(falling->angularVelocity().y, 2 / iy * kDt, 1e-6f);  // spinning about a principal axis
    EXPECT_NEAR(hopper->velocity().y, 3 - kG * 11 * kDt, 1e-4f);
    // Each step moves the body by its already updated velocity, so gravity contributes the sum 1 +
    // 2 + ... + 11 = 66 times g * dt * dt. That gives 0.5 + 0.66 - 0.259 = 0.901.
    EXPECT_NEAR(hopper->transform().position().y, 0.5f + 3 * 11 * kDt - kG * kDt * kDt * 11 * 12 / 2, 1e-3f);
    Steps(50);  // down again after 0.6 s
    EXPECT_NEAR(hopper->transform().position().y, 0.5f, 0.01f);
    EXPECT_LT(glm::length(hopper->velocity()), 0.01f);
    EXPECT_NEAR(resting->transform().position().y, 0.5f, 0.01f);
    EXPECT_NEAR(hanging->transform().position().y, 2.75f, 0.02f);
}

TEST_F(PhysicsTest, AFreeBodySpinningOffItsAxesKeepsItsAngularMomentum) {
    // Box 2 x 1 x 4 of 10 kg, principal moments m (b^2 + c^2, a^2 + c^2, a^2 + b^2) / 12,
    // spun about an axis between its largest and smallest: its spin axis wanders, its
    // angular momentum in the world stays.
    const Vec3 moments = 10.f / 12 * Vec3(1 + 16, 4 + 16, 4 + 1);
    Rigidbody* rb = Floating({2, 1, 4}, 10);
    Steps(1);
    const Vec3 w0(1, 0, 1);
    rb->SetAngularVelocity(w0);
    // Turns the angular velocity into the body's own axes, multiplies it by the moment of each
    // axis and turns the result back into the world. This holds because the principal axes of a
    // centred box are its own axes.
    auto momentum = [&] {
        const Quat q = rb->transform().rotation();
        return q * (moments * (glm::inverse(q) * rb->angularVelocity()));
    };
    const Vec3 l0 = momentum();
    Steps(25);
    EXPECT_LT(glm::length(momentum() - l0), 0.02f * glm::length(l0));
    // Guards the check above: the spin itself must have changed by at least 5 %. A body whose
    // angular velocity was merely held constant would fail here.
    EXPECT_GT(glm::length(rb->angularVelocity() - w0), 0.05f * glm::length(w0));
}

TEST_F(PhysicsTest, PointVelocityIsLinearPlusAngularCrossOffset) {
    Rigidbody* rb = Floating({1, 1, 1}, 1);
    Steps(1);
    rb->SetVelocity({1, 0, 0});
    rb->SetAngularVelocity({0, 0, 2});
    const Vec3 p = rb->worldCenterOfMass() + Vec3(0, 1, 0);
    // The cross product is (-2, 0, 0), so the point moves at (-1, 0, 0): the spin outweighs the
    // forward motion.
    const Vec3 expected = Vec3(1, 0, 0) + glm::cross(Vec3(0, 0, 2), Vec3(0, 1, 0));
    EXPECT_NEAR(glm::length(rb->GetPointVelocity(p) - expected), 0, 1e-6f);
    // This call takes the point in the body's own space. It agrees with the world version because
    // the body has not turned and no step has run since the velocities were set.
    EXPECT_NEAR(glm::length(rb->GetRelativePointVelocity({0, 1, 0}) - expected), 0, 1e-6f);
}

// A body's velocity is that of its centre of mass, so moving the centre of a spinning body must
// also change the stored velocity by w x offset. Otherwise the points of the body would suddenly
// move differently although nothing pushed it.
TEST_F(PhysicsTest, MovingTheCentreOfMassKeepsThePoseAndEveryPointsVelocity) {
    Rigidbody* rb = Floating({2, 1, 4}, 10, {3, 4, 5});
    rb->transform().SetEulerAngles({10, 30, 0});
    Steps(1);
    rb->SetVelocity({1, 0.5f, 0});
    rb->SetAngularVelocity({0, 2, 0.5f});
    const Vec3 pos = rb->transform().position();
    const Quat rot = rb->transform().rotation();
    // World points at, beside and away from the object's position, so an error in the spin term
    // shows in at least one of them.
    const Vec3 probes[] = {{3, 4, 5}, {4, 4, 5}, {3, 6, 2}};
    Vec3 before[3];
    for (int i = 0; i < 3; ++i) before[i] = rb->GetPointVelocity(probes[i]);

    rb->SetCenterOfMass({0.5f, -0.3f, 0.2f});
    EXPECT_EQ(rb->transform().position(), pos);
    EXPECT_EQ(rb->transform().rotation(), rot);
    EXPECT_EQ(rb->centerOfMass(), Vec3(0.5f, -0.3f, 0.2f));
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - rb->transform().TransformPoint({0.5f, -0.3f, 0.2f})), 0, 1e-5f);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(glm::length(rb->GetPointVelocity(probes[i]) - before[i]), 0, 1e-5f);

    // The same value again changes nothing at all.
    const Vec3 v = rb->velocity(), w = rb->angularVelocity(), com = rb->worldCenterOfMass();
    // Compared exactly, not within a tolerance: setting the same centre must not even add rounding
    // error, or repeated calls would make the body drift.
    rb->SetCenterOfMass({0.5f, -0.3f, 0.2f});
    EXPECT_EQ(rb->velocity(), v);
    EXPECT_EQ(rb->angularVelocity(), w);
    EXPECT_EQ(rb->worldCenterOfMass(), com);

    // At rest, a step after the move leaves the object where it was.
    rb->SetVelocity({0, 0, 0});
    rb->SetAngularVelocity({0, 0, 0});
    // Both velocities are zero here, so a shift after the step could only come from the change of
    // the centre itself.
    rb->SetCenterOfMass({-0.4f, 0.1f, 1.f});
    Steps(1);
    EXPECT_NEAR(glm::length(rb->transform().position() - pos), 0, 1e-5f);
    // Back to the centre worked out from the collider, which for a centred box is the origin.
    rb->ResetCenterOfMass();
    EXPECT_NEAR(glm::length(rb->centerOfMass()), 0, 1e-6f);
}

// Changes the centre of mass and the inertia axes one after another, and after each change probes
// the collider with rays to show that neither it nor the object has moved.
TEST_F(PhysicsTest, ChangedMassFramesLeaveTheCollidersAndThePoseWhereTheyAre) {
    // A car-like body: the box on a child object and off that object's centre, the body
    // turned a quarter about y, so the box spans x -1..3, y 10..11, z -1..1 in the world.
    SceneObject* root = CreateObject("body");
    root->transform().SetPosition({0, 10, 0});
    root->transform().SetEulerAngles({0, 90, 0});
    Rigidbody* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(10);
    rb->SetUseGravity(false);
    SceneObject* shell = Box("shell", {0, 0, 0}, {2, 1, 4}, 0, &root->transform());
    // The child's offset and the box's own centre add up to (0, 0.5, 1), so along the body's z the
    // box runs from -1 to 3. The yaw of 90 degrees turns that axis into world x.
    shell->transform().SetLocalPosition({0, 0.5f, 0.4f});
    shell->GetComponent<BoxCollider>()->SetCenter({0, 0, 0.6f});
    Steps(1);
    const Vec3 pos = root->transform().position();
    const Quat rot = root->transform().rotation();
    struct Probe {
        Vec3 from, dir;
        float hitAt;  // the face's coordinate along the ray's axis; NaN: the ray misses
    };
    // NaN marks a miss because each ordinary number could be a real coordinate. It is not equal to
    // itself, so it has to be tested with isnan.
    const float miss = std::nanf("");
    // The rays come in pairs on either side of a face: at x = 2.9 the top is hit and at 3.1 it is
    // missed, and likewise at y = 10.05 and 9.95. A collider shifted by a tenth of a metre would
    // flip at least one of them.
    const Probe probes[] = {
        {{2.9f, 20, 0}, {0, -1, 0}, 11},    {{-0.9f, 20, 0.9f}, {0, -1, 0}, 11}, {{3.1f, 20, 0}, {0, -1, 0}, miss},
        {{10, 10.5f, 0.9f}, {-1, 0, 0}, 3}, {{10, 10.5f, 1.1f}, {-1, 0, 0}, miss}, {{1, 10.05f, -10}, {0, 0, 1}, -1},
        {{1, 9.95f, -10}, {0, 0, 1}, miss},
    };
    // The order matters, as each change starts from what the previous ones left. The fourth sets a
    // centre while the inertia axes are still turned, and the two resets come last.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"centre", [&] { rb->SetCenterOfMass({0.3f, -0.2f, 0.1f}); }},
        {"centre again", [&] { rb->SetCenterOfMass({-0.5f, 0.3f, 1.4f}); }},
        {"axes", [&] { rb->SetInertiaTensorRotation(glm::angleAxis(0.5f, glm::normalize(Vec3(1, 2, 0)))); }},
        {"centre in turned axes", [&] { rb->SetCenterOfMass({0.2f, 0, -0.6f}); }},
        {"centre reset", [&] { rb->ResetCenterOfMass(); }},
        {"axes reset", [&] { rb->ResetInertiaTensor(); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        // Several steps, so that a slow drift would show as well as a jump at the first one.
        Steps(3);
        EXPECT_NEAR(glm::length(root->transform().position() - pos), 0, 1e-5f) << name;
        // A quaternion and its negative describe the same rotation, hence the absolute value.
        EXPECT_NEAR(std::fabs(glm::dot(root->transform().rotation(), rot)), 1, 1e-6f) << name;
        for (const Probe& p : probes) {
            RaycastHit hit;
            const bool got = Physics::Raycast(p.from, p.dir, hit, 30);
            // Whether the ray hits is settled first, since the hit point means something only
            // after a hit.
            ASSERT_EQ(got, !std::isnan(p.hitAt)) << name << " ray from " << p.from.x << "," << p.from.y << "," << p.from.z;
            if (got) {
                // The absolute direction picks out the coordinate along the ray: for (0, -1, 0)
                // the product is hit.point.y.
                EXPECT_NEAR(glm::dot(hit.point, glm::abs(p.dir)), p.hitAt, 1e-4f) << name;
            }
        }
    }
    // The collider moved within the body by game code goes along at the next step.
    shell->transform().SetLocalPosition({0, 1.5f, 0.4f});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2.9f, 20, 0}, {0, -1, 0}, hit, 30));
    // The child was raised from 0.5 to 1.5, so the top face goes from 11 to 12.
    EXPECT_NEAR(hit.point.y, 12, 1e-4f);
}

// Inertia and centre of mass are worked out from the colliders, including their offset, the
// object's scale and those on child objects. Each shape is compared with its textbook formula for
// a mass of 12.
TEST_F(PhysicsTest, AutomaticMassPropertiesFollowTheColliders) {
    const double pi = 3.14159265358979;
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> build;
        Vec3 inertia;  // for mass 12
        Vec3 center;
    };
    const float m = 12;
    // Capsule r 0.5, total height 3 along y: cylinder 2 long plus two hemispheres.
    const double r = 0.5, hc = 2;
    // The mass is shared by volume. The cylinder has three times the volume of the two hemispheres
    // together, so they get 9 and 3 of the 12.
    const double vc = pi * r * r * hc, vs = 4.0 / 3.0 * pi * r * r * r, mc = m * vc / (vc + vs), ms = m * vs / (vc + vs);
    // About the long axis: 9 * 0.25 / 2 + 3 * 2 * 0.25 / 5 = 1.425.
    const float capY = float(mc * r * r / 2 + ms * 2 * r * r / 5);
    // Across the long axis the hemispheres also count by their distance from the middle, which the
    // last two terms add. The result is 3.5625 + 4.425 = 7.9875.
    const float capX = float(mc * (hc * hc / 12 + r * r / 4) + ms * (2 * r * r / 5 + hc * hc / 4 + 3 * hc * r / 8));
    Case cases[] = {
        {"box 1x2x3", [](SceneObject& o) { o.AddComponent<BoxCollider>()->SetSize({1, 2, 3}); },
         {m * (4 + 9) / 12.f, m * (1 + 9) / 12.f, m * (1 + 4) / 12.f}, {0, 0, 0}},
        {"offset box", [](SceneObject& o) {
             auto* b = o.AddComponent<BoxCollider>();
             b->SetSize({1, 2, 3});
             // The inertia is taken about the centre of mass, so this offset moves the centre but
             // leaves the moments as they were.
             b->SetCenter({0, 1, 0});
         },
         {m * (4 + 9) / 12.f, m * (1 + 9) / 12.f, m * (1 + 4) / 12.f}, {0, 1, 0}},
        {"scaled unit box", [](SceneObject& o) {
             // Scaling a unit box by (1, 2, 3) must give the same result as a box of that size.
             o.transform().SetLocalScale({1, 2, 3});
             o.AddComponent<BoxCollider>();
         },
         {m * (4 + 9) / 12.f, m * (1 + 9) / 12.f, m * (1 + 4) / 12.f}, {0, 0, 0}},
        {"sphere", [](SceneObject& o) { o.AddComponent<SphereCollider>()->SetRadius(2); }, Vec3(0.4f * m * 4), {0, 0, 0}},
        {"capsule", [](SceneObject& o) {
             auto* c = o.AddComponent<CapsuleCollider>();
             c->SetRadius(0.5f);
             c->SetHeight(3);
         },
         {capX, capY, capX}, {0, 0, 0}},
        {"convex cube mesh", [](SceneObject& o) {
             auto* mc = o.AddComponent<MeshCollider>();
             mc->SetConvex(true);
             mc->SetMesh(CubeMesh(0.5f, {0, 0, 2}));
         },
         Vec3(m / 6.f), {0, 0, 2}},
        {"two child boxes", [](SceneObject& o) {
             // Each box has half the mass. About x they add up to m / 6 as one cube would; about y
             // and z each also adds (m / 2) * 1^2 for its distance, together m.
             for (float x : {-1.f, 1.f}) {
                 auto* c = CreateObject("part");
                 c->transform().SetParent(&o.transform(), false);
                 c->transform().SetLocalPosition({x, 0, 0});
                 c->AddComponent<BoxCollider>();
             }
         },
         {m / 6.f, m / 6.f + m, m / 6.f + m}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        testsupport::TestEngine e(0.02f);
        auto* o = CreateObject(c.name);
        o->transform().SetPosition({5, 5, 5});
        // A position away from the origin and a turn, because the values are in the body's own
        // space and must not depend on its pose.
        o->transform().SetEulerAngles({0, 40, 0});
        // The colliders exist before the body is added, so the body has to take in what is already
        // there, child objects included.
        c.build(*o);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(m);
        SCOPED_TRACE(c.name);
        const Vec3 I = rb->inertiaTensor();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(I[k], c.inertia[k], 1e-3f * c.inertia[k]);
        EXPECT_NEAR(glm::length(rb->centerOfMass() - c.center), 0, 1e-4f);
        // Mass changes scale the automatic inertia.
        rb->SetMass(2 * m);
        EXPECT_NEAR(rb->inertiaTensor().x, 2 * c.inertia.x, 2e-3f * c.inertia.x);
    }
}

TEST_F(PhysicsTest, InertiaSetByCodeStaysUntilReset) {
    Rigidbody* rb = Floating({1, 2, 3}, 12);
    // The automatic value for x is 12 * (4 + 9) / 12 = 13, so this stores 39.
    rb->SetInertiaTensor(rb->inertiaTensor() * 3.f);
    EXPECT_NEAR(rb->inertiaTensor().x, 3 * 13.f, 1e-3f);
    rb->SetMass(24);  // a tensor set by code does not follow the mass
    EXPECT_NEAR(rb->inertiaTensor().x, 3 * 13.f, 1e-3f);
    // The inertia is worked out anew for the current mass of 24, which gives 26 and not the 13 of
    // the start.
    rb->ResetInertiaTensor();
    EXPECT_NEAR(rb->inertiaTensor().x, 26.f, 1e-3f);
    // Torque about x now turns it by the automatic inertia.
    rb->AddTorque({26, 0, 0});
    Steps(1);
    // A torque of 26 on an inertia of 26 is 1 rad/s^2, so one step gives 0.02 rad/s. The earlier
    // tensor of 39 would give only 0.013.
    EXPECT_NEAR(rb->angularVelocity().x, kDt, 1e-5f);
}

// Each step divides the velocity by 1 + drag * dt, which can never turn it round however large the
// drag is. After 50 steps 10 m/s become 10 / 1.01^50, about 6.08, and 1 rad/s becomes 1 / 1.02^50,
// about 0.37.
TEST_F(PhysicsTest, DragFollowsTheDocumentedLaw) {
    Rigidbody* rb = Floating({1, 1, 1}, 1);
    rb->SetDrag(0.5f);
    rb->SetAngularDrag(1.f);
    Steps(1);
    rb->SetVelocity({10, 0, 0});
    rb->SetAngularVelocity({0, 1, 0});
    Steps(50);
    EXPECT_NEAR(rb->velocity().x, 10 / std::pow(1 + 0.5f * kDt, 50.f), 1e-4f);
    EXPECT_NEAR(rb->angularVelocity().y, 1 / std::pow(1 + 1.f * kDt, 50.f), 1e-5f);
}

TEST_F(PhysicsTest, AngularSpeedIsCapped) {
    Rigidbody* rb = Floating({1, 1, 1}, 1);
    Steps(1);
    EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 7.f);
    rb->SetAngularVelocity({0, 100, 0});
    // The setter already applies the cap, so the capped value is read without a step in between.
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 7.f, 1e-4f);
    rb->AddTorque({0, 1e4f, 0});
    Steps(3);
    // The cap also holds inside the step, against a torque that would otherwise spin this small
    // box far beyond it.
    EXPECT_LE(glm::length(rb->angularVelocity()), 7.f + 1e-4f);
    rb->SetMaxAngularVelocity(50);
    // The velocity is set again after the cap is raised, because the earlier one was cut to 7 when
    // it was set.
    rb->SetAngularVelocity({0, 100, 0});
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 50.f, 1e-3f);
}

// One position axis and one rotation axis are locked together by combining flags. The free axes
// are checked as well, so a body that is frozen entirely would not pass.
TEST_F(PhysicsTest, LockedAxesDoNotMove) {
    Rigidbody* rb = Floating({1, 1, 1}, 1);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotationY);
    const Vec3 start = rb->transform().position();
    // Force and torque last for one step only, so they are applied again before each one.
    for (int i = 0; i < 20; ++i) {
        rb->AddForce({10, 0, 10});
        rb->AddTorque({1, 1, 1});
        Steps(1);
    }
    EXPECT_FLOAT_EQ(rb->transform().position().x, start.x);
    EXPECT_GT(rb->transform().position().z, start.z + 0.1f);
    EXPECT_FLOAT_EQ(rb->angularVelocity().y, 0);
    EXPECT_GT(rb->angularVelocity().x, 0.1f);
}

TEST_F(PhysicsTest, GravityIsReadableAndPerBody) {
    EXPECT_EQ(Physics::gravity(), Vec3(0, -9.81f, 0));
    auto* falling = Box("falling", {0, 50, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    auto* floating = Box("floating", {5, 50, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    floating->SetUseGravity(false);
    // 50 steps are exactly 1 s, so the speed gained equals the gravity in force.
    Steps(50);
    EXPECT_NEAR(falling->velocity().y, -kG * 1.f, 1e-3f);
    EXPECT_FLOAT_EQ(floating->velocity().y, 0);
    // The new gravity acts from the next step on and leaves the speed already gained: -9.81 - 1
    // after another second.
    Physics::SetGravity({0, -1, 0});
    Steps(50);
    EXPECT_NEAR(falling->velocity().y, -kG - 1.f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsObjectAndPushesDynamicOnes) {
    Ground();
    auto* pusher = Box("pusher", {-3, 0.5f, 0}, {1, 1, 1}, 100);
    auto* prb = pusher->GetComponent<Rigidbody>();
    prb->SetKinematic(true);
    auto* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, 1);
    Steps(5);
    for (int i = 0; i < 100; ++i) {
        // 0.05 m per step is 2.5 m/s. The gap of 2 m to the crate closes after about 40 steps, and
        // the remaining steps push it along.
        pusher->transform().SetPosition({-3 + 0.05f * float(i), 0.5f, 0});
        Steps(1);
        // Physics never moves a kinematic body.
        EXPECT_FLOAT_EQ(pusher->transform().position().x, -3 + 0.05f * float(i));
    }
    EXPECT_GT(crate->transform().position().x, 1.2f);
    // Once dynamic, the object can still be placed by code, and it falls from there: 4.5 m take
    // just under 1 s of the 2 s given.
    prb->SetKinematic(false);
    pusher->transform().SetPosition({-10, 5, 0});
    Steps(100);
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 0.02f);  // fell onto the ground
}

TEST_F(PhysicsTest, RestingBodiesSleepUnlessTheirThresholdIsZero) {
    Ground();
    auto* sleeper = Box("sleeper", {0, 0.5f, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    auto* car = Box("car", {5, 0.5f, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    car->SetSleepThreshold(0);
    // 4 s, well beyond the 2 s at rest after which a body falls asleep.
    Steps(200);
    EXPECT_TRUE(sleeper->IsSleeping());
    EXPECT_FALSE(car->IsSleeping());
    // 1 N is less than the body's weight of 9.81 N, so it stays on the ground; waking depends on
    // the push, not on real movement.
    sleeper->AddForce({0, 1, 0});
    Steps(1);
    EXPECT_FALSE(sleeper->IsSleeping());
}

TEST_F(PhysicsTest, AnyPushWakesASleepingBodyAtOnce) {
    Ground();
    auto* body = Box("sleeper", {0, 0.5f, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    // One entry for each way of adding force or torque, as each of them has to wake the body by
    // itself.
    const std::function<void()> pushes[] = {
        [&] { body->AddForce({0, 1, 0}); },
        [&] { body->AddForce({0, 0, 2}, ForceMode::Impulse); },
        [&] { body->AddForceAtPosition({1, 0, 0}, {0, 1, 0}); },
        [&] { body->AddTorque({0, 3, 0}); },
    };
    Steps(1);
    for (size_t i = 0; i < std::size(pushes); ++i) {
        // Put to sleep by code, so that each push meets a sleeping body without waiting for the
        // timer.
        body->Sleep();
        ASSERT_TRUE(body->IsSleeping());
        pushes[i]();
        // Checked with no step in between, because game code may ask in the same frame in which it
        // pushes.
        EXPECT_FALSE(body->IsSleeping()) << "push " << i << " read as asleep before the next step";
    }
}

TEST_F(PhysicsTest, APushRestartsTheSleepTimer) {
    // A body at rest falls asleep 2 s after its last push, however slight the push.
    Ground();
    auto* body = Box("resting", {0, 0.5f, 0}, {1, 1, 1}, 1)->GetComponent<Rigidbody>();
    // The pushes are tiny on purpose: 0.001 N on 1 kg for one step adds 0.00002 m/s. It must be
    // the call that restarts the timer, not the motion it causes.
    const std::pair<const char*, std::function<void()>> pushes[] = {
        {"force", [&] { body->AddForce({0, 1e-3f, 0}); }},
        {"force at a point", [&] { body->AddForceAtPosition({1e-3f, 0, 0}, {0, 0.9f, 0}); }},
        {"torque", [&] { body->AddTorque({0, 1e-3f, 0}); }},
    };
    for (const auto& [name, push] : pushes) {
        // The previous round ends with the body asleep, so it is woken to start a new count.
        body->WakeUp();
        // 1.5 s, still short of the 2 s limit.
        Steps(75);
        ASSERT_FALSE(body->IsSleeping()) << name;
        push();
        Steps(75);  // 3 s at rest, 1.5 s of it since the push
        EXPECT_FALSE(body->IsSleeping()) << name;
        // Now 115 steps or 2.3 s have passed since the push, so the restarted timer has run out.
        Steps(40);
        EXPECT_TRUE(body->IsSleeping()) << name;
    }
}

// All cases act on the same body one after another, so a value that slipped through in one would
// also show in the checks of the next.
TEST_F(PhysicsTest, BadInputIsRefusedWithALogLineAndChangesNothing) {
    Rigidbody* rb = Floating({1, 1, 1}, 5);
    Steps(1);
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void()> act;
    } cases[] = {
        {"zero mass", [&] { rb->SetMass(0); }},
        {"negative mass", [&] { rb->SetMass(-3); }},
        {"NaN mass", [&] { rb->SetMass(nan); }},
        {"NaN force", [&] { rb->AddForce({nan, 0, 0}); }},
        {"infinite force at a point", [&] { rb->AddForceAtPosition({0, 1, 0}, {inf, 0, 0}); }},
        {"NaN torque", [&] { rb->AddTorque({0, nan, 0}, ForceMode::Impulse); }},
        {"infinite velocity", [&] { rb->SetVelocity({inf, 0, 0}); }},
        {"flat inertia", [&] { rb->SetInertiaTensor({0, 1, 1}); }},
        {"NaN centre of mass", [&] { rb->SetCenterOfMass({nan, 0, 0}); }},
    };
    const Vec3 pos = rb->transform().position();
    const Vec3 inertia = rb->inertiaTensor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the message found belongs to this call and not to
        // an earlier one.
        LogCapture log;
        c.act();
        EXPECT_TRUE(log.Contains("refused")) << log.Text();
        // Forces act only in the step, so a bad one that had been stored would show only after it.
        Steps(1);
        EXPECT_FLOAT_EQ(rb->mass(), 5);
        // Exact comparison also catches NaN, which is not equal to anything.
        EXPECT_EQ(rb->velocity(), Vec3(0));
        EXPECT_EQ(rb->angularVelocity(), Vec3(0));
        EXPECT_EQ(rb->transform().position(), pos);
        EXPECT_EQ(rb->inertiaTensor(), inertia);
    }
    // A non-finite pose given to the object: logged, and the body keeps its pose.
    LogCapture log;
    rb->transform().SetPosition({nan, 0, 0});
    Steps(1);
    EXPECT_TRUE(log.Contains("non-finite pose"));
    // The step has written the last good pose back to the object, so the NaN is gone from the
    // transform as well.
    EXPECT_EQ(rb->transform().position(), pos);
    // A second step shows that the restored pose lasts and that no NaN was left inside the body.
    Steps(1);
    EXPECT_EQ(rb->transform().position(), pos);
}

// With positions tested only at the end of each step, the body would go from x = 9 to 12 and never
// touch the wall between 9.95 and 10.05. The path between the steps has to be checked too.
TEST_F(PhysicsTest, AFastBodyDoesNotTunnelThroughAThinWall) {
    auto* wall = Box("wall", {10, 0, 0}, {0.1f, 4, 4});
    auto* rec = wall->AddComponent<Recorder>();
    auto* bullet = Box("bullet", {0, 0, 0}, {0.3f, 0.3f, 0.3f}, 0.1f);
    auto* rb = bullet->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetVelocity({150, 0, 0});  // 3 m per step against a 10 cm wall
    // Without the wall, 20 steps would carry the body 60 m.
    Steps(20);
    EXPECT_LT(bullet->transform().position().x, 10);
    // Stopping in front of the wall is not enough: the wall must also be told of the hit, and only
    // once.
    EXPECT_EQ(rec->Count("CollisionEnter"), 1);
}
