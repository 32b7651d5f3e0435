// The car's triggers and contacts in a scripted parking scene: the corner cubes,
// the level end, a pedestrian hit, a wall hit, and a toll gate in free drive.
#include <memory>

#include "DrivingFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/V.h"
#include "game/driving/CarTriggers.h"
#include "game/levels/OneLevelScript.h"

namespace drivingtest {
namespace {

// For the trigger boxes the name matters: corner cubes, level end and toll gate differ by nothing
// else that marks their kind.
engine::SceneObject* Box(const std::string& name, const engine::Vec3& at, const engine::Vec3& size, bool trigger) {
    auto* o = engine::CreateObject(name);
    o->transform().SetPosition(at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return o;
}

// CarTriggers reports through globals in V, so SetUp resets the ones the tests read, and each test
// moves or drives the car into boxes it places itself.
class TriggerScene : public DrivingTest {
public:
    CarTriggers* triggers = nullptr;
    void SetUp() override {
        Place();
        triggers = car.object->AddComponent<CarTriggers>();
        V::car = car.object;
        // A fresh level object for each test, so an id changed by one test does not reach the
        // next.
        V::CurrentLevel = std::make_shared<OneLevelScript>();
        V::CurrentLevel->id = 5;
        V::LevelStarted = false;
        V::FLeft = V::FRight = V::RLeft = V::RRight = false;
        V::isCarDamaged = false;
        V::failString.clear();
        V::isFreeDriveMode = false;
        Settle(1);
    }
    void TearDown() override { V::car = nullptr; }
    // Moves the car (at rest, its wheels stopped) so that its centre is at `xz`.
    void MoveCar(float x, float z) {
        // Body and wheels are both stopped, since wheels still turning would push the car away
        // from its new place.
        car.body->SetVelocity({0, 0, 0});
        car.body->SetAngularVelocity({0, 0, 0});
        for (int i = 0; i < 4; ++i) car.wheel(i)->angularVelocity = 0;
        car.object->transform().SetPosition({x, car.position().y, z});
        // A few steps for the trigger contacts at the old and new place to be noticed; the flags
        // are not up to date before that.
        Run(0.1f);
    }
};

TEST_F(TriggerScene, CornerCubesSetTheirFlagsAndChangeLayerUntilTheCarLeaves) {
    // A parking spot 20 m ahead; a cube at each corner of the car's 1.8 x 4.4 m body.
    struct Corner {
        const char* name;
        float x, z;
        bool* flag;
    } corners[] = {{"FLeft", -0.9f, 22.2f, &V::FLeft},
                   {"FRight", 0.9f, 22.2f, &V::FRight},
                   {"RLeft", -0.9f, 17.8f, &V::RLeft},
                   {"RRight", 0.9f, 17.8f, &V::RRight}};
    std::vector<engine::SceneObject*> cubes;
    // With the car at z = 20, half its length of 4.4 m puts the ends at 22.2 and 17.8. Each cube
    // is centred on a corner and reaches 0.3 m into the body along x and z.
    for (auto& c : corners) cubes.push_back(Box(c.name, {c.x, 0.5f, c.z}, {0.6f, 1.5f, 0.6f}, true));
    // Cleared first, so that finding it true below proves that entering the cubes raised it.
    V::isShowNewMessage = false;
    MoveCar(0, 20);
    for (size_t i = 0; i < cubes.size(); ++i) {
        EXPECT_TRUE(*corners[i].flag) << corners[i].name;
        EXPECT_EQ(cubes[i]->layer(), CarTriggers::kReachedCornerLayer) << corners[i].name;
    }
    EXPECT_TRUE(V::EnteredParkingCube);
    EXPECT_TRUE(V::isShowNewMessage);
    Run(0.05f);
    EXPECT_TRUE(triggers->FLeft && triggers->FRight && triggers->RLeft && triggers->RRight) << "copied each frame";
    MoveCar(0, 0);
    for (auto& c : corners) EXPECT_FALSE(*c.flag) << c.name << " cleared on leaving";
}

TEST_F(TriggerScene, CornersDoNotCountOnTheFollowTheCarLevel) {
    V::CurrentLevel->id = V::NotParkingSceneID;
    // The same cube and car position that set the flag in the test above; only the level id
    // differs.
    Box("FLeft", {-0.9f, 0.5f, 22.2f}, {0.6f, 1.5f, 0.6f}, true);
    MoveCar(0, 20);
    EXPECT_FALSE(V::FLeft);
}

TEST_F(TriggerScene, LevelDoneSetsEveryCornerOnceTheLevelRuns) {
    struct Case {
        int level;
        bool started;
        bool corners;
    } cases[] = {{5, true, true}, {5, false, false}, {64, true, false}};  // on 64 the wheels are down
    float z = 20;
    for (auto c : cases) {
        V::CurrentLevel->id = c.level;
        V::LevelStarted = c.started;
        V::FLeft = V::FRight = V::RLeft = V::RRight = false;
        // Earlier boxes stay in the scene, so each case gets its own, 20 m further on, where the
        // car cannot touch the previous one.
        Box("LevelDone", {0, 0.5f, z}, {3, 2, 3}, true);
        MoveCar(0, z);
        EXPECT_EQ(V::FLeft && V::FRight && V::RLeft && V::RRight, c.corners) << c.level << " " << c.started;
        // With the check above this demands all four corners or none: a single flag set would pass
        // the first check of a false case but fail here.
        EXPECT_EQ(V::FLeft || V::FRight || V::RLeft || V::RRight, c.corners) << c.level << " " << c.started;
        z += 20;
    }
}

TEST_F(TriggerScene, LevelDoneOnTheTiltedLevelReadsThePitchAsASignedAngle) {
    // High above the ground (no wheel down), held in place, pitched a little either way.
    V::CurrentLevel->id = CarTriggers::kLevelWithPitchCheck;
    V::LevelStarted = true;
    // Kinematic, so the car neither falls from 50 m nor turns out of the pitch it is given.
    car.body->SetKinematic(true);
    struct Case {
        float pitch;
        bool corners;
    } cases[] = {{-1, true}, {1, true}, {-15, false}, {15, false}};
    float x = 0;
    for (auto c : cases) {
        V::FLeft = V::FRight = V::RLeft = V::RRight = false;
        Box("LevelDone", {x, 50, 0}, {3, 3, 3}, true);
        car.object->transform().SetPosition({x, 50, 0});
        car.object->transform().SetEulerAngles({c.pitch, 0, 0});
        Run(0.1f);
        // If -1 were read as 359 degrees, the first case would fail although the tilt is a single
        // degree. The cases place the limit somewhere between 1 and 15 degrees either way.
        EXPECT_EQ(V::FLeft && V::RRight, c.corners) << "pitch " << c.pitch;
        x += 20;
    }
}

TEST_F(TriggerScene, APedestrianHitAfterTheStartFailsTheLevel) {
    struct Case {
        bool started;
        const char* fail;
    } cases[] = {{false, ""}, {true, "Avoid inadequate pedestrian :)"}};
    float x = 0;
    for (auto c : cases) {
        V::LevelStarted = c.started;
        V::isCarDamaged = false;
        V::failString.clear();
        // Lanes are 30 m apart, so the pedestrian of the first case is out of the way in the
        // second.
        MoveCar(x, 0);
        auto* person = Box("person", {x, 1, 4}, {0.6f, 1.8f, 0.6f}, false);
        person->SetTag("ped");
        person->AddComponent<engine::Rigidbody>()->SetMass(70);
        // Clears the full brake left on at the end of the previous case.
        car.driver->in = {};
        car.driver->in.throttle = 0.6f;
        Run(3);
        car.driver->in = {};
        car.driver->in.brake = 1;
        // Before the start the same collision leaves the flag false and the fail text empty.
        EXPECT_EQ(V::isCarDamaged, c.started);
        EXPECT_EQ(V::failString, c.fail);
        x += 30;
    }
}

TEST_F(TriggerScene, HardWallHitsBreakTheWindowButDoNotFailTheLevel) {
    V::LevelStarted = true;
    auto window = std::make_shared<engine::Material>();
    V::windowBrokenTextue = std::make_shared<engine::Texture2D>(2, 2);
    auto* cd = car.object->AddComponent<CarDatas>();
    cd->WindowMat = window;
    triggers->carDatas = cd;
    auto* cameras = engine::CreateObject("camera")->AddComponent<CarCameras>();
    V::carCameras = cameras;
    Box("wall", {0, 1, 15}, {10, 3, 1}, false);
    car.driver->in.throttle = 1;
    // Stops at the first counted hit, so the shake values are read while `StopShake` is still
    // pending.
    ASSERT_TRUE(RunUntil([&] { return triggers->DamageCount > 0; }, 4)) << "a hard hit counts";
    EXPECT_FLOAT_EQ(cameras->ShakeZSpeed, 0.4f) << "the camera shakes";
    EXPECT_FLOAT_EQ(cameras->RangeShakeZ, 3);
    EXPECT_TRUE(cameras->IsInvoking("StopShake"));
    Run(1);
    EXPECT_GT(triggers->DamageCount, 0) << "a hard hit counts";
    EXPECT_EQ(window->mainTexture(), V::windowBrokenTextue);
    EXPECT_FALSE(V::isCarDamaged) << "walls never fail a level";
    EXPECT_TRUE(V::failString.empty());
}

TEST_F(TriggerScene, ATollGateChargesThePlayerOnEntry) {
    V::isFreeDriveMode = true;
    struct Case {
        bool passenger;
        float paid;
    } cases[] = {{false, 5}, {true, 0}};
    float x = 0;
    for (auto c : cases) {
        // Refilled for each case: the driver ends with 95, the passenger still with 100.
        V::money = 100;
        V::isPassenger = c.passenger;
        Box("Tall", {x, 0.5f, 20}, {3, 2, 1}, true);
        MoveCar(x, 20);
        EXPECT_FLOAT_EQ(V::money, 100 - c.paid) << "passenger " << c.passenger;
        x += 20;
    }
    // SetUp does not reset `isPassenger`, so it has to be put back here for the tests that follow.
    V::isPassenger = false;
    V::isFreeDriveMode = false;
}

} // namespace
} // namespace drivingtest
