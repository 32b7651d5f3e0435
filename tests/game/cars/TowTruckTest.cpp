// The tow truck (car 101): car 13 drives onto its open platform and asks to be
// loaded, the confirmation loads it kinematic onto the platform with the truck's
// mass the sum of both, the truck carries it, and the release gives the truck its
// own mass back exactly; the request's refusals; how deep cars sit on the
// platform; the platform parts stopped by an obstacle; the towing level's joint.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Label.h"
#include "game/core/MainController.h"
#include "game/driving/CarTriggers.h"
#include "game/driving/SpacerMove.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"

namespace {

// Online messages carry these ids as decimal text. A tow request or confirmation has the car's id
// in `b` and the truck's in `name`, so the two must differ.
constexpr int kTruckView = 1002, kCarView = 1001;

// Free drive with the tow truck parked (held) at the origin facing +z and the
// player's car `carId` 14 m behind it facing the truck; every send is recorded.
struct TowScene {
    // The object pointers stay null when a car fails to load, and the accessors below dereference
    // without a check. Each test therefore asserts the pointers it needs right after `Set`.
    engine::SceneObject* truck = nullptr;
    engine::SceneObject* car = nullptr;
    TestDriver* driver = nullptr;
    // The transport installed by `Set` appends here through a reference to this scene. That is why
    // `Set` fills a scene in place: a scene returned as a copy could leave the lambda writing to
    // the old one.
    std::vector<MultiPlayer::ValueStr> sent;
    ui::Label* message = nullptr;

    CarDatas& truckDatas() { return assembly::Datas(*truck); }
    CarDatas& carDatas() { return assembly::Datas(*car); }
    engine::Rigidbody& body(engine::SceneObject* o) { return *o->GetComponent<engine::Rigidbody>(); }
    MultiPlayerPosControl& net(engine::SceneObject* o) { return *o->GetComponent<MultiPlayerPosControl>(); }
};

// Loading a car makes it `V::car`, so each one is read back straight after its load. The truck is
// loaded first, which leaves the towed car as the player's car.
void Set(testsupport::TestEngine& eng, TowScene& s, int carId = 13) {
    assembly::EnterScene({.buildIndex = V::FreeDriveIndex, .freeDrive = true});
    assembly::MakeGround();
    auto* main = engine::CreateObject("Main Camera")->AddComponent<MainController>();
    s.message = engine::CreateObject("message")->AddComponent<ui::Label>();
    main->MessageLabel = s.message;
    auto* mp = engine::CreateObject("online")->AddComponent<MultiPlayer>();
    mp->transport = [&s](const MultiPlayer::ValueStr& v) { s.sent.push_back(v); };
    PlayerDatas::LoadCarFromResource(CarDatas::kTowTruckId, {0, 0.6f, 0});
    s.truck = V::car.get();
    assembly::WithDriver(carId);
    PlayerDatas::LoadCarFromResource(carId, {0, 0.6f, -14});
    s.car = V::car.get();
    // Leaves `driver` null; the caller's ASSERT_TRUE then reports the failed load.
    if (!s.truck || !s.car) return;
    s.driver = assembly::TakeWheel(*s.car);
    s.car->AddComponent<CarTriggers>();
    s.truck->AddComponent<MultiPlayerPosControl>()->viewID = kTruckView;
    s.car->AddComponent<MultiPlayerPosControl>()->viewID = kCarView;
    V::carsOnlineNow = {s.truck};
    V::isPassenger = false;
    // The truck settles on its suspension before it is frozen, so heights measured on its platform
    // are those of a truck at rest. Frozen any earlier, it would hang at its spawn height.
    eng->RunFor(1.5f);
    s.body(s.truck).SetKinematic(true);
}

} // namespace

// Runs the whole exchange on one client: the request comes from driving into the trigger, while
// the attach and detach messages are sent by hand through the car's own network component.
TEST(TowTruck, CarThirteenIsLoadedCarriedAndReleasedWithTheTrucksOwnMass) {
    testsupport::TestEngine eng(0.02f);
    TowScene s;
    Set(eng, s);
    ASSERT_TRUE(s.truck && s.car && s.driver);
    CarDatas& truck = s.truckDatas();
    const float truckMass = s.body(s.truck).mass(), carMass = s.body(s.car).mass();
    // The release is later compared with `truck.mass`, so this first establishes that the stored
    // value is the mass the body really started with.
    ASSERT_FLOAT_EQ(truck.mass, truckMass);
    truck.SpacerOpen = true;
    // Car 13 drives slowly up to the platform.
    s.driver->throttlePedal = 0.35f;
    // At most 600 steps of 0.02 s, which is 12 s to cover the gap. If the car never reaches the
    // trigger, the loop runs out with nothing sent and the size check fails.
    for (int i = 0; i < 600 && s.sent.empty(); ++i) eng->Step(1);
    s.driver->throttlePedal = 0;
    s.driver->brakePedal = 1;
    ASSERT_EQ(s.sent.size(), 1u) << "the request goes out once";
    EXPECT_EQ(s.sent[0].code, MessageCode::TowRequest);
    EXPECT_EQ(s.sent[0].b, std::to_string(kCarView));
    EXPECT_EQ(s.sent[0].name, std::to_string(kTruckView));

    // The room confirms: this client loads the car too (twice, as every other client confirms).
    for (int i = 0; i < 2; ++i)
        s.net(s.car).SendValueStr(MessageCode::TowAttach, std::to_string(kCarView), std::to_string(kTruckView));
    eng->Step(1);
    EXPECT_EQ(truck.LoadCar.get(), s.car);
    EXPECT_TRUE(s.carDatas().Towing);
    EXPECT_EQ(s.carDatas().towingTruck.get(), s.truck);
    EXPECT_TRUE(s.body(s.car).isKinematic());
    // Also proves that the second confirmation changed nothing: adding the load again would give
    // the truck's mass plus twice the car's.
    EXPECT_FLOAT_EQ(s.body(s.truck).mass(), truckMass + carMass);
    EXPECT_TRUE(truck.towCarLader->activeSelf());
    EXPECT_EQ(s.message->text(), "Car Loaded!");
    // On the platform: 3 m back, its collider 5 cm below the truck's wheel marker.
    const engine::Vec3 local = s.truck->transform().InverseTransformPoint(s.car->transform().position());
    EXPECT_NEAR(local.x, 0, 0.01f);
    EXPECT_NEAR(local.z, -3, 0.05f);
    const float marker = s.truck->transform().Find("point wheel")->position().y;
    EXPECT_NEAR(s.car->transform().Find("Collider")->position().y, marker - 0.05f, 0.01f);
    ASSERT_TRUE(s.carDatas().collider && truck.collider);
    // The load sits in contact with the truck's colliders. Without the ignored pairs the physics
    // would push the two apart, so both the main and the rear collider are checked.
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*truck.collider, *s.carDatas().collider));
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*truck.towTruckRearCollider.at(0), *s.carDatas().collider));

    // In online free drive the truck carries it: the truck moves 10 m, its load goes along.
    V::isMultiFree = true;
    // The move is sideways to a truck facing +z, so local z stays near -3 even for a load left
    // behind. The world x near 10 is what shows that the load followed.
    s.truck->transform().SetPosition(s.truck->transform().position() + engine::Vec3(10, 0, 0));
    eng->Step(2);
    EXPECT_NEAR(s.truck->transform().InverseTransformPoint(s.car->transform().position()).z, -3, 0.05f);
    EXPECT_NEAR(s.car->transform().position().x, 10, 0.05f);

    // Released: its own mass again, exactly; the car drives again; the trigger rests 5 s.
    s.net(s.car).SendValueStr(MessageCode::TowDetach, std::to_string(kCarView), std::to_string(kTruckView));
    // Compared exactly, unlike the sum above: in float, (truck + car) - car can differ from truck
    // by rounding, whereas putting the stored mass back cannot. No step runs before these checks,
    // so the release has to finish inside the call.
    EXPECT_EQ(s.body(s.truck).mass(), truck.mass);
    EXPECT_FALSE(truck.LoadCar);
    EXPECT_FALSE(s.carDatas().Towing);
    EXPECT_FALSE(s.body(s.car).isKinematic());
    EXPECT_FALSE(s.body(s.truck).isKinematic());
    EXPECT_FALSE(truck.towCarLader->activeSelf());
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(*truck.collider, *s.carDatas().collider));
    // The released car is still standing at the platform. The flag keeps it from asking to be
    // loaded again at once, a refusal the "just released" case of the next test covers.
    EXPECT_TRUE(truck.resetingTowTrigger);
    eng->RunFor(5.1f);
    EXPECT_FALSE(truck.resetingTowTrigger);
}

// Calls the trigger handler directly and never steps the engine between cases, so the speed and
// roll set for a case are exactly what the handler reads.
TEST(TowTruck, RequestOnlyFromASmallSteadyCarAtAnOpenEmptyTruck) {
    testsupport::TestEngine eng(0.02f);
    TowScene s;
    Set(eng, s);
    ASSERT_TRUE(s.truck && s.car);
    engine::SceneObject& trigger = s.truck->transform().Find("OnTowCar")->gameObject();
    auto* triggers = s.car->GetComponent<CarTriggers>();
    struct Case {
        const char* what;
        int carId;
        // Speed is in m/s along world z, roll in degrees about z. Refusal needs both: 6 m/s at 5
        // degrees is refused, but 4 m/s at 5 degrees and 6 m/s at 1 degree pass. A lean of -5
        // counts like one of 5. Only the size refusal shows the player a message.
        float speed, roll;
        bool open, loaded, resting, requested;
        const char* message;
    } cases[] = {
        {"steady", 13, 0, 0, true, false, false, true, ""},
        {"big truck", 70, 0, 0, true, false, false, false, "Your car is big"},
        {"car 126", 126, 0, 0, true, false, false, false, "Your car is big"},
        {"fast and leaning", 13, 6, 5, true, false, false, false, ""},
        {"slow and leaning", 13, 4, 5, true, false, false, true, ""},
        {"fast, leaning the other way", 13, 6, -5, true, false, false, false, ""},
        {"fast and upright", 13, 6, 1, true, false, false, true, ""},
        {"platform closed", 13, 0, 0, false, false, false, false, ""},
        {"truck loaded", 13, 0, 0, true, true, false, false, ""},
        {"just released", 13, 0, 0, true, false, true, false, ""},
    };
    // A bare object is enough here, since the loaded case only needs `LoadCar` to be set.
    engine::SceneObject* other = engine::CreateObject("another load");
    for (const Case& c : cases) {
        s.sent.clear();
        s.message->SetText("");
        // Only the id changes; the car in the scene is still car 13 with its own body and
        // colliders. The "big" answers therefore follow from the id, not from measured size.
        s.carDatas().CarId = c.carId;
        s.truckDatas().SpacerOpen = c.open;
        s.truckDatas().LoadCar = c.loaded ? other : nullptr;
        s.truckDatas().resetingTowTrigger = c.resting;
        s.car->transform().SetEulerAngles({0, 0, c.roll});
        s.body(s.car).SetVelocity({0, 0, c.speed});
        triggers->EnterTowTruck(trigger);
        EXPECT_EQ(s.sent.size(), c.requested ? 1u : 0u) << c.what;
        EXPECT_EQ(s.message->text(), c.message) << c.what;
    }
}

// Each case gets a fresh engine and scene. The load is placed by a direct call with no step after
// it, so the heights are those of the placement itself, before any physics.
TEST(TowTruck, CarsSixtyTwoAndThirteenSitAtTheirDepthsOnThePlatform) {
    struct Case { int carId; float sink; } cases[] = {{62, 0.2f}, {13, 0.05f}};
    for (const Case& c : cases) {
        testsupport::TestEngine eng(0.02f);
        TowScene s;
        Set(eng, s, c.carId);
        ASSERT_TRUE(s.truck && s.car);
        PlayerDatas::TowCarMultiplayer(s.truck, s.car);
        // Depth is taken at the car's "Collider" child, not at its root. With the marker at 1.00
        // m, car 62's collider belongs at 0.80 m and car 13's at 0.95 m.
        const float marker = s.truck->transform().Find("point wheel")->position().y;
        EXPECT_NEAR(s.car->transform().Find("Collider")->position().y, marker - c.sink, 0.005f) << c.carId;
        // The car's rotation in the truck's frame, so any tilt of the settled truck cancels out.
        // Angles come back in the 0 to 360 range: 357 is a pitch of -3 degrees.
        const engine::Quat onTruck = glm::inverse(s.truck->transform().rotation()) * s.car->transform().rotation();
        EXPECT_NEAR(engine::EulerFromQuat(onTruck).x, 357, 0.01f) << "pitched with the platform";
    }
}

TEST(TowTruck, PlatformPartStopsAtAnObstacleRetriesEachSecondAndRetractsRegardless) {
    testsupport::TestEngine eng(0.02f);
    TowScene s;
    Set(eng, s);
    ASSERT_TRUE(s.truck);
    SpacerMove& part = *s.truckDatas().spacerMove1;
    engine::AudioSource& motor = *s.truckDatas().SpacerMovementSource;
    // Both ends of the travel are noted before the part moves, as the targets for the distance
    // checks below.
    const engine::Vec3 home = part.transform().localPosition();
    const engine::Vec3 out = part.FinalPos->localPosition();
    part.ExtendSpacer(true);
    eng->RunFor(0.5f);
    EXPECT_TRUE(motor.isPlaying());
    // An obstacle 0.1 m behind the ray origin stops the part.
    engine::SceneObject* block = engine::CreateObject("block");
    block->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.02f});
    auto place = [&] { block->transform().SetPosition(part.rayPos->position() + part.rayPos->forward() * 0.1f); };
    place();
    eng->Step(2);
    EXPECT_FALSE(part.Move);
    EXPECT_FALSE(motor.isPlaying());
    const engine::Vec3 held = part.transform().localPosition();
    // Long enough for at least two of the once-a-second retries, each of which must leave the part
    // where it stopped.
    eng->RunFor(2.5f);
    place();
    EXPECT_NEAR(glm::distance(part.transform().localPosition(), held), 0, 1e-4f) << "still blocked";
    // Gone: the next second's retry moves it out to its marker.
    engine::Destroy(block);
    // Just over one retry period, so a retry falls inside it whatever the timer's phase. The part
    // may even have arrived by then, hence either flag is accepted.
    eng->RunFor(1.1f);
    EXPECT_TRUE(part.Move || part.targetReached);
    EXPECT_GT(glm::distance(part.transform().localPosition(), held), 0.01f);
    eng->RunFor(15.f);
    EXPECT_TRUE(part.targetReached);
    EXPECT_LT(glm::distance(part.transform().localPosition(), out), 0.1f);
    // Retracting ignores an obstacle in the ray.
    engine::SceneObject* again = engine::CreateObject("block");
    again->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.02f});
    again->transform().SetPosition(part.rayPos->position() + part.rayPos->forward() * 0.1f);
    part.ExtendSpacer(false);
    eng->RunFor(15.f);
    // The flag was already true at the end of the extension, so the distance to `home` is the real
    // proof that the part went back.
    EXPECT_TRUE(part.targetReached);
    EXPECT_LT(glm::distance(part.transform().localPosition(), home), 0.1f);
}

TEST(TowTruck, TowingLevelHoldsItsLoadWithOneJoint) {
    testsupport::TestEngine eng(0.02f);
    assembly::EnterScene({.buildIndex = 11, .level = true});
    assembly::MakeGround();
    PlayerDatas::LoadCarFromResource(CarDatas::kTowTruckId, {0, 0.6f, 0});
    engine::SceneObject* truck = V::car.get();
    ASSERT_TRUE(truck);
    eng->RunFor(1.f);
    PlayerDatas::LoadCarFromResource(13, {6, 0.6f, 0});
    engine::SceneObject* load = V::car.get();
    // Loading the second car made it the player's; the truck takes that place again before the
    // towing starts.
    V::car = truck;
    eng->RunFor(1.f);
    PlayerDatas::TowCar(*truck, *load);
    PlayerDatas::TowCar(*truck, *load);  // the level loads it at set-up and again at its start
    eng->Step(1);
    auto joints = truck->GetComponents<engine::ConfigurableJoint>();
    ASSERT_EQ(joints.size(), 1u);
    engine::ConfigurableJoint& j = *joints[0];
    EXPECT_EQ(j.connectedBody(), load->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(j.xMotion, engine::JointMotion::Locked);
    // The joint holds the load sideways and lengthwise but leaves it up to 1 m of vertical play.
    // The platform has to carry its weight, which is why collision between the joined bodies must
    // stay enabled.
    EXPECT_EQ(j.yMotion, engine::JointMotion::Limited);
    EXPECT_EQ(j.zMotion, engine::JointMotion::Locked);
    EXPECT_EQ(j.angularYMotion, engine::JointMotion::Locked);
    EXPECT_FLOAT_EQ(j.linearLimit, 1);
    EXPECT_EQ(j.anchor(), engine::Vec3(0, 1, -0.47f));
    EXPECT_TRUE(j.enableCollision());
    EXPECT_TRUE(assembly::Datas(*load).Towing);
    EXPECT_TRUE(assembly::Datas(*truck).towCarLader->activeSelf());
    EXPECT_EQ(load->transform().parent(), nullptr) << "the joint holds it, not the hierarchy";
    // The load's first wheel went to the marker's height; held, it stays on the platform.
    eng->RunFor(3.f);
    // The tolerance is wider than for the kinematic load of the online tow, because here the load
    // is a simulated body that settles on the platform. The height check catches one that slipped
    // off or sank through.
    const engine::Vec3 local = truck->transform().InverseTransformPoint(load->transform().position());
    EXPECT_NEAR(local.z, -3, 0.3f);
    EXPECT_GT(load->transform().position().y, truck->transform().position().y + 0.3f) << "on the platform, not the road";
}
