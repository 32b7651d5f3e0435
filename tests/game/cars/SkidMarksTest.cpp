// Skid marks, tyre smoke and the visual wheels of car 13: the ring of mark
// sections and its mesh, a handbrake turn laying marks as hard as the wheels slip,
// a remote copy fading its trail in and out, smoke only after a second of slip,
// one skid-mark object per car, and wheels that sit on the road and turn with it.
#include <gtest/gtest.h>

#include <cmath>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/math/Mathf.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/Axles.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/Skidmarks.h"
#include "game/driving/SteeringWheel.h"
#include "game/driving/Wheel.h"

namespace {

constexpr engine::Vec3 kUp{0, 1, 0};

Skidmarks* MakeMarks() {
    engine::SceneObject* o = engine::CreateObject("marks");
    o->AddComponent<engine::MeshFilter>();
    return o->AddComponent<Skidmarks>();
}

// Car 13 (the player's) on flat ground with its skid marks, settled.
struct SkidCar {
    engine::SceneObject* car = nullptr;
    TestDriver* driver = nullptr;
    Wheel* rearLeft = nullptr;
    Skidmarks* marks = nullptr;
};

SkidCar Spawn(testsupport::TestEngine& eng) {
    assembly::EnterScene(assembly::PlainScene());
    assembly::MakeGround();
    assembly::WithDriver(13);
    PlayerDatas::LoadCarFromResource(13, {0, 0.6f, 0});
    SkidCar s;
    s.car = V::car.get();
    if (!s.car) return s;
    s.driver = assembly::TakeWheel(*s.car);
    PlayerDatas::CreateSkid(*s.car);
    eng->RunFor(1.5f);
    auto& axles = *s.car->GetComponent<Axles>();
    s.rearLeft = axles.rearAxle.leftWheel.get();
    auto& datas = assembly::Datas(*s.car);
    s.marks = datas.skidMark ? datas.skidMark->GetComponent<Skidmarks>() : nullptr;
    return s;
}

} // namespace

TEST(Skidmarks, SectionsJoinOnlyToPredecessorsStillInTheRing) {
    testsupport::TestEngine eng(0.02f);
    assembly::EnterScene(assembly::PlainScene());
    Skidmarks& m = *MakeMarks();
    EXPECT_EQ(m.AddSkidMark({0, 0, 0}, kUp, 0, -1), -1);
    EXPECT_EQ(m.AddSkidMark({0, 0, 0}, kUp, -0.5f, -1), -1);
    EXPECT_EQ(m.numMarks, 0);
    const int a = m.AddSkidMark({0, 0, 0}, kUp, 0.5f, -1);
    const int b = m.AddSkidMark({0, 0, 1}, kUp, 2.f, a);
    ASSERT_EQ(a, 0);
    ASSERT_EQ(b, 1);
    // Lifted 2 cm, edges 0.275 m apart across the direction of travel; the trail's
    // first section takes the same edges.
    const Skidmarks::MarkSection& first = *m.Section(a);
    const Skidmarks::MarkSection& second = *m.Section(b);
    EXPECT_FLOAT_EQ(second.Intensity, 1.f);
    EXPECT_EQ(first.LastIndex, -1);
    EXPECT_NEAR(glm::distance(second.Posl, engine::Vec3(-0.1375f, 0.02f, 1)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(second.Posr, engine::Vec3(0.1375f, 0.02f, 1)), 0, 1e-5f);
    EXPECT_NEAR(glm::distance(first.Posl, engine::Vec3(-0.1375f, 0.02f, 0)), 0, 1e-5f);
    m.UpdateSkidmarksMesh();
    ASSERT_EQ(m.quadCount(), 1);
    const auto& colours = m.mesh()->colors();
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_FLOAT_EQ(colours[0].a, 0.5f);
    EXPECT_FLOAT_EQ(colours[3].a, 1.f);
    // The quad faces up.
    const auto& v = m.mesh()->vertices();
    const auto& t = m.mesh()->triangles();
    EXPECT_GT(glm::cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]).y, 0.f);

    // 1100 more sections in one new trail overwrite the ring; then the first trail
    // goes on from its section 1, long overwritten, 50 m away: it starts afresh.
    int last = -1;
    for (int i = 0; i < 1100; ++i) last = m.AddSkidMark({0, 0, 0.1f * float(i)}, kUp, 0.5f, last);
    const int resumed = m.AddSkidMark({50, 0, 1.1f}, kUp, 0.5f, b);
    EXPECT_EQ(m.Section(resumed)->LastIndex, -1);
    EXPECT_EQ(m.Section(b), nullptr);
    m.UpdateSkidmarksMesh();
    // The ring holds sections 79..1102: 80..1101 join their predecessors.
    EXPECT_EQ(m.quadCount(), 1022);
    for (size_t q = 0; q + 3 < m.mesh()->vertices().size(); q += 4)
        ASSERT_LT(glm::distance(m.mesh()->vertices()[q], m.mesh()->vertices()[q + 2]), 0.2f) << "quad " << q / 4;
}

TEST(SkidMarks, HandbrakeTurnLaysMarksAsHardAsTheRearWheelsSlip) {
    testsupport::TestEngine eng(0.02f);
    SkidCar s = Spawn(eng);
    ASSERT_TRUE(s.driver && s.marks && s.rearLeft);
    Wheel& w = *s.rearLeft;
    // At the threshold no mark; 15 m/s beyond it a full one.
    struct Case { float slip; bool marks; float intensity; } cases[] = {
        {4.f, false, 0}, {4.75f, true, 0.05f}, {11.5f, true, 0.5f}, {19.f, true, 1.f}, {30.f, true, 1.f}};
    for (auto c : cases) {
        w.lastSkid = -1;
        w.slipVelo = c.slip;
        w.CalcSkidmarks();
        EXPECT_EQ(w.wheelSliping, c.marks) << c.slip;
        if (!c.marks) {
            EXPECT_EQ(w.lastSkid, -1) << c.slip;
            continue;
        }
        ASSERT_NE(s.marks->Section(w.lastSkid), nullptr) << c.slip;
        EXPECT_NEAR(s.marks->Section(w.lastSkid)->Intensity, c.intensity, 1e-5f) << c.slip;
    }

    // Up to 15 m/s, then the handbrake with the wheel turned.
    s.driver->throttlePedal = 1;
    for (int i = 0; i < 600 && glm::length(s.car->GetComponent<engine::Rigidbody>()->velocity()) < 15.f; ++i)
        eng->Step(1);
    s.driver->throttlePedal = 0;
    s.driver->handbrakePedal = 1;
    s.driver->steer = 0.6f;
    int sliding = 0;
    for (int i = 0; i < 150; ++i) {
        eng->Step(1);
        if (!w.wheelSliping) {
            EXPECT_EQ(w.lastSkid, -1);
            continue;
        }
        ++sliding;
        const Skidmarks::MarkSection* section = s.marks->Section(w.lastSkid);
        ASSERT_NE(section, nullptr);
        EXPECT_NEAR(section->Intensity, std::min((w.slipVelo - 4.f) / 15.f, 1.f), 1e-4f);
        EXPECT_NEAR(section->Pos.y, 0.02f, 1e-3f) << "on the road, lifted 2 cm";
    }
    EXPECT_GT(sliding, 20) << "the rear wheels slid";
    EXPECT_GT(s.marks->quadCount(), 20);
}

TEST(SkidMarks, RemoteCopyFadesItsTrailInAndOutWithTheNetworkFlag) {
    testsupport::TestEngine eng(0.02f);
    SkidCar s = Spawn(eng);
    ASSERT_TRUE(s.marks && s.rearLeft);
    s.car->GetComponent<MobileCarController>()->onLineCar = true;
    Wheel& w = *s.rearLeft;
    std::vector<float> intensities;
    auto step = [&] {
        const int before = s.marks->numMarks;
        eng->Step(1);
        for (int n = before; n < s.marks->numMarks; ++n) {
            const Skidmarks::MarkSection* m = s.marks->Section(n);
            if (m && glm::distance(m->Pos, w.hitDown.point + w.hitDown.normal * 0.02f) < 0.5f) intensities.push_back(m->Intensity);
        }
    };
    w.isSkidmarkOnline = true;
    for (int i = 0; i < 25; ++i) step();
    ASSERT_EQ(intensities.size(), 25u);
    EXPECT_NEAR(intensities[0], 0.05f, 1e-4f);
    EXPECT_NEAR(intensities[9], 0.5f, 1e-4f);
    EXPECT_NEAR(intensities[19], 1.f, 1e-4f);
    EXPECT_NEAR(intensities[24], 1.f, 1e-4f);
    intensities.clear();
    w.isSkidmarkOnline = false;
    for (int i = 0; i < 25; ++i) step();
    // Down by 0.05 a step; the trail ends once 0.1 is reached.
    ASSERT_GE(intensities.size(), 17u);
    ASSERT_LE(intensities.size(), 18u);
    EXPECT_NEAR(intensities[0], 0.95f, 1e-4f);
    EXPECT_LE(intensities.back(), 0.15f + 1e-4f);
    EXPECT_EQ(w.lastSkid2, -1);
}

TEST(SkidMarks, SmokeRisesOnlyAfterASecondOfSlip) {
    testsupport::TestEngine eng(0.02f);
    SkidCar s = Spawn(eng);
    ASSERT_TRUE(s.driver && s.rearLeft && s.rearLeft->skidSmoke);
    engine::ParticleSystem& smoke = *s.rearLeft->skidSmoke;
    s.driver->throttlePedal = 1;
    for (int i = 0; i < 900 && glm::length(s.car->GetComponent<engine::Rigidbody>()->velocity()) < 22.f; ++i)
        eng->Step(1);
    s.driver->throttlePedal = 0;
    s.driver->handbrakePedal = 1;
    s.driver->steer = 0.5f;
    smoke.Clear();
    const long before = smoke.emittedCount();
    bool smoked = false;
    auto* axles = s.car->GetComponent<Axles>();
    for (int i = 0; i < 200 && !smoked; ++i) {
        eng->Step(1);
        float longest = 0;
        for (auto& wheel : axles->allWheels) longest = std::max(longest, wheel->skidSmokeTime);
        smoked = smoke.emittedCount() > before;
        if (smoked) {
            EXPECT_GE(longest, 1.f) << "smoke before a second of slip";
        }
    }
    EXPECT_TRUE(smoked);
}

TEST(SkidMarks, CreateSkidMakesOneObjectPerCarWithThePlayersSmokeColour) {
    testsupport::TestEngine eng(0.02f);
    const engine::Color red{1, 0, 0, 1};
    PlayerDatas::SetColor("Smoke_C_13", red);
    SkidCar s = Spawn(eng);
    ASSERT_TRUE(s.marks);
    engine::SceneObject* first = assembly::Datas(*s.car).skidMark.get();
    PlayerDatas::CreateSkid(*s.car);
    EXPECT_EQ(assembly::Datas(*s.car).skidMark.get(), first);
    EXPECT_EQ(assembly::CountObjectsNamed("Skidmarks(Clone)"), 1);
    for (auto& wheel : s.car->GetComponent<Axles>()->allWheels) {
        EXPECT_EQ(wheel->skidmarks.get(), s.marks);
        ASSERT_TRUE(wheel->skidSmoke);
        EXPECT_EQ(wheel->skidSmoke->startColor.g, 0.f) << "the stored smoke colour";
    }
    EXPECT_FLOAT_EQ(s.marks->markWidth, s.rearLeft->width);
    // Another car (not the player's) keeps white smoke; a car that goes takes its marks along.
    PlayerDatas::LoadCarFromResource(13, {10, 0.6f, 0});
    engine::SceneObject* other = V::car.get();
    V::car = s.car;
    PlayerDatas::CreateSkid(*other);
    ASSERT_TRUE(assembly::Datas(*other).skidMark);
    EXPECT_EQ(other->GetComponent<Axles>()->allWheels[0]->skidSmoke->startColor.g, 1.f);
    engine::Destroy(s.car);
    eng->Step(1);
    EXPECT_EQ(assembly::CountObjectsNamed("Skidmarks(Clone)"), 1);
}

TEST(WheelVisuals, WheelsSitOnTheRoadSpinWithItAndSteer) {
    testsupport::TestEngine eng(0.02f);
    SkidCar s = Spawn(eng);
    ASSERT_TRUE(s.driver);
    Wheel& w = *s.rearLeft;
    ASSERT_TRUE(w.model && w.caliperModelTransform);
    // The tyre touches the road (flat at y = 0) at rest and on the move.
    EXPECT_NEAR(w.model->position().y, w.radius, 0.02f);
    const engine::Vec3 calliperBeside = w.caliperModelTransform->localPosition() - w.model->localPosition();
    s.driver->throttlePedal = 0.5f;
    eng->RunFor(3.f);
    s.driver->throttlePedal = 0;  // coasting, so that no driven wheel slips
    const engine::Vec3 start = s.car->transform().position();
    const float turned = w.rotation;
    eng->RunFor(2.f);
    const float distance = glm::distance(s.car->transform().position(), start);
    ASSERT_GT(distance, 10.f);
    // Rolling without slip: the angle turned is the distance over the loaded radius.
    EXPECT_NEAR((w.rotation - turned) * w.radiusLoaded, distance, distance * 0.02f);
    EXPECT_NEAR(w.model->position().y, w.radius, 0.03f);
    // The picture turns by that same angle about its axle (an upright, unsteered rear wheel).
    ASSERT_EQ(w.camber, 0);
    EXPECT_NEAR(std::fabs(glm::dot(w.model->localRotation(), glm::angleAxis(w.rotation, engine::vec::Right))), 1, 1e-4f);
    // The visual wheel turns the way it rolls: in the car's frame its top moves along
    // the travel, so one step turns it about up x travel.
    const engine::Transform& body = s.car->transform();
    const engine::Vec3 travel = body.InverseTransformDirection(body.position() - start);
    const engine::Vec3 up0 = body.InverseTransformDirection(w.model->up());
    eng->Step(1);
    const engine::Vec3 up1 = body.InverseTransformDirection(w.model->up());
    EXPECT_GT(glm::dot(glm::cross(up0, up1), glm::normalize(glm::cross(engine::vec::Up, travel))), 0.05f);
    // The calliper keeps its place beside the wheel and does not spin.
    EXPECT_NEAR(glm::distance(w.caliperModelTransform->localPosition() - w.model->localPosition(), calliperBeside), 0,
                1e-4f);
    EXPECT_NEAR(std::fabs(engine::mathf::DeltaAngle(0, w.caliperModelTransform->localEulerAngles().x)), 0, 0.01f);
    // A front wheel at half lock points half its steering angle off the car's nose.
    s.driver->throttlePedal = 0;
    s.driver->steer = 0.5f;
    eng->RunFor(1.f);
    Wheel& front = *s.car->GetComponent<Axles>()->frontAxle.leftWheel;
    const engine::Vec3 axle = w.transform().InverseTransformDirection(front.model->right());
    const float yaw = std::atan2(-axle.z, axle.x) * 57.2958f;
    EXPECT_NEAR(yaw, front.maxSteeringAngle * front.steering, 0.5f);
    // A broken spin angle starts again from zero.
    w.rotation = std::nanf("");
    eng->Step(1);
    EXPECT_TRUE(std::isfinite(w.rotation));
}

TEST(WheelVisuals, CabinSteeringWheelFollowsTheSteeringAndRegistersForTheHands) {
    testsupport::TestEngine eng(0.02f);
    SkidCar s = Spawn(eng);
    ASSERT_TRUE(s.car);
    struct Case { bool negative, aroundY; float z; } cases[] = {{false, false, 225}, {true, false, 135}, {false, true, 45}};
    for (auto c : cases) {
        engine::SceneObject* model = engine::CreateObject("Wheel");
        model->transform().SetParent(&s.car->transform(), false);
        auto* wheel = model->AddComponent<SteeringWheel>();
        wheel->negative = c.negative;
        wheel->rotateAroundY = c.aroundY;
        auto* mb = s.car->GetComponent<MobileCarController>();
        for (int i = 0; i < 60; ++i) {
            mb->steering = 0.5f;
            eng->Step(1);
        }
        EXPECT_EQ(assembly::Datas(*s.car).SteeringWheelParent.get(), model);
        EXPECT_NEAR(std::fabs(engine::mathf::DeltaAngle(c.z, model->transform().localEulerAngles().z)), 0, 1.f)
            << c.negative << c.aroundY;
        engine::Destroy(model);
        eng->Step(1);
    }
}
