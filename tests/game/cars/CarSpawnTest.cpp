// The player's car spawned in its fixed order: what a car of each kind gets on an
// empty store, what a stored set-up gives back after a restart, the rim choice,
// the trailer hitch by scene, the networked path and a number without a car.
#include <gtest/gtest.h>

#include <limits>

#include "AssemblyFixture.h"
#include "game/driving/MobileCarController.h"
#include "TestEngine.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/cars/CarPrefs.h"
#include "game/core/MainController.h"
#include "game/driving/AerodynamicResistance.h"
#include "game/driving/Arcader.h"
#include "game/driving/Axles.h"
#include "game/driving/Wheel.h"
#include "engine/scene/Instantiate.h"
#include "game/levels/OneLevelScript.h"
#include "game/online/OnlineCarSpawn.h"

using engine::Prefs;

namespace {

struct SpawnRow {
    int car;
    float hp, maxPowerRpm, torque, mass, FG, RG, Cd;
    int turbo;                   // HasTurbo, and the stage flags 16/17/28 it sets up
    float shiftTime, shiftDown, shiftUp, extendTorque;
    std::vector<float> gears;    // the nine ratios the gearbox gets
    engine::Vec3 cog;            // the model's "COG" point
    bool rims;                   // rims are fitted (not the big truck)
};

std::ostream& operator<<(std::ostream& o, const SpawnRow& r) { return o << "car" << r.car; }

const std::vector<float> kSaloonGears{-5, 0, 3.3f, 2.1f, 1.5f, 1.15f, 0.92f, 0.78f, 0.45f};
const std::vector<float> kSportsGears{-5, 0, 3.4f, 2.3f, 1.7f, 1.35f, 1.1f, 0.92f, 0.8f};

const SpawnRow kSpawnRows[] = {
    // Car 0 has no turbo level in its row and car 9 no drag coefficient: no turbo,
    // and the drag component's own 0.3.
    {0, 320, 6000, 350, 1650, 1, 1.1f, 0.37f, 0, 0.5f, 2200, 6000, 0, kSaloonGears, {0, 0, 0.1f}, true},
    {9, 270, 6800, 450, 1300, 1, 1, 0.3f, 1, 0.5f, 2200, 6800, 0, kSaloonGears, {0, 0, 0.1f}, true},
    {13, 175, 5500, 260, 1050, 1, 1, 0.29f, 0, 0.7f, 2200, 5500, 0, kSaloonGears, {0, 0, 0.1f}, true},
    {27, 1001, 6000, 1400, 1888, 1.3f, 1.3f, 0.34f, 3, 0.3f, 2200, 6000, 0, kSportsGears, {0, -0.05f, 0}, true},
    {55, 300, 6800, 600, 1900, 1, 1.2f, 0.57f, 0, 0.5f, 1500, 6800, 0,
     {-5, 0, 3.9f, 2.4f, 1.6f, 1.2f, 0.95f, 0.8f, 0.45f}, {0, 0.15f, 0.1f}, true},
    // The big truck: outside level scenes its top ratio is 2; it keeps its wheels.
    {70, 800, 6600, 1600, 3500, 1, 1.2f, 0.31f, 1, 0.3f, 2200, 6600, 0,
     {-5, 0, 7.2f, 5.6f, 4.4f, 3.5f, 2.9f, 2.4f, 2}, {0, 0.4f, 0.3f}, false},
    {101, 220, 7000, 310, 1700, 1, 1.2f, 0.39f, 1, 0.5f, 2200, 7000, 0,
     {-5, 0, 4.1f, 2.6f, 1.8f, 1.3f, 1.0f, 0.82f, 0.45f}, {0, 0.3f, 0.2f}, true},
    {111, 580, 8000, 600, 1640, 1.2f, 1.2f, 0.21f, 2, 0.3f, 2200, 7900, 700, kSportsGears, {0, -0.05f, 0}, true},
};

class EmptyStoreSpawn : public ::testing::TestWithParam<SpawnRow> {};

void ExpectNear(const engine::Vec3& a, const engine::Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

} // namespace

TEST_P(EmptyStoreSpawn, GetsTheSpecifiedAssembly) {
    const SpawnRow& r = GetParam();
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    assembly::WithDriver(r.car);
    PlayerDatas::LoadCarFromResource(r.car, {0, 1, 0});
    ASSERT_TRUE(V::car);
    engine::SceneObject& car = *V::car;
    EXPECT_EQ(V::carId, r.car);
    EXPECT_EQ(V::lastUsedCar.get(), &car);
    EXPECT_EQ(V::truckCar, r.car == 70);
    CarDatas& datas = assembly::Datas(car);
    EXPECT_EQ(datas.CarId, r.car);

    // Engine and gearbox.
    auto& d = *car.GetComponent<Drivetrain>();
    EXPECT_FLOAT_EQ(d.maxPower, r.hp);
    EXPECT_FLOAT_EQ(d.maxPowerRPM, r.maxPowerRpm);
    EXPECT_FLOAT_EQ(d.maxTorque, r.torque);
    EXPECT_FLOAT_EQ(d.maxRPM, 8000);  // every tuned query lifts the rev limit
    EXPECT_FLOAT_EQ(d.shiftTime, r.shiftTime);
    EXPECT_FLOAT_EQ(d.shiftDownRPM, r.shiftDown);
    EXPECT_FLOAT_EQ(d.shiftUpRPM, r.shiftUp);
    EXPECT_FLOAT_EQ(d.extendTorqueRpm, r.extendTorque);
    EXPECT_FLOAT_EQ(d.engineFrictionFactor, 0.4f);
    EXPECT_FLOAT_EQ(d.engineInertia, 0.25f);
    EXPECT_FLOAT_EQ(d.revLimiterTime, 0.15f);
    EXPECT_TRUE(d.revLimiter);
    EXPECT_EQ(d.transmission, Drivetrain::Transmissions::RWD);
    ASSERT_EQ(d.gearRatios.size(), 9u);
    for (size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(d.gearRatios[i], r.gears[i]) << "gear index " << i;
    EXPECT_GE(d.distanceTravelled, 3.5f);
    EXPECT_LE(d.distanceTravelled, 10.5f);

    // Axles, body and drag.
    auto& axles = *car.GetComponent<Axles>();
    EXPECT_FLOAT_EQ(axles.frontAxle.forwardGripFactor, r.FG);
    EXPECT_FLOAT_EQ(axles.frontAxle.sidewaysGripFactor, r.FG);
    EXPECT_FLOAT_EQ(axles.rearAxle.forwardGripFactor, r.RG);
    EXPECT_FLOAT_EQ(axles.rearAxle.sidewaysGripFactor, r.RG);
    EXPECT_FLOAT_EQ(axles.frontAxle.brakeFrictionTorque, 3000);
    EXPECT_FLOAT_EQ(axles.rearAxle.handbrakeFrictionTorque, 3000);
    EXPECT_FLOAT_EQ(axles.frontAxle.maxSteeringAngle, 33);
    EXPECT_FLOAT_EQ(car.GetComponent<engine::Rigidbody>()->mass(), r.mass);
    EXPECT_FLOAT_EQ(car.GetComponent<AerodynamicResistance>()->Cx, r.Cd);
    ExpectNear(car.GetComponent<engine::Rigidbody>()->centerOfMass(), r.cog);
    ExpectNear(V::Cog, r.cog);

    // Turbo level and the three stage flags it sets up.
    EXPECT_EQ(datas.HasTurbo, r.turbo);
    EXPECT_EQ(Prefs::GetInt(CarPrefs::PerformanceItemKey(16, r.car), -1), r.turbo == 1 ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt(CarPrefs::PerformanceItemKey(17, r.car), -1), r.turbo == 2 ? 1 : 0);
    EXPECT_EQ(Prefs::GetInt(CarPrefs::PerformanceItemKey(28, r.car), -1), r.turbo == 3 ? 1 : 0);

    // Assists as the model has them, the arcade aid on.
    auto* driver = car.GetComponent<MobileCarController>();  // the touch controller carries the assists;
    EXPECT_TRUE(driver->ABS && driver->ESP && driver->TCS);
    EXPECT_FALSE(driver->smoothInput);
    auto* arcader = car.GetComponent<Arcader>();
    EXPECT_TRUE(arcader->enabled());
    EXPECT_FLOAT_EQ(arcader->gripHelperStrength, 2);
    EXPECT_FLOAT_EQ(arcader->overallStrength, 1);
    EXPECT_FLOAT_EQ(arcader->COGHelperStrength, 0.2f);
    EXPECT_FLOAT_EQ(arcader->torqueHelperStrength, 0);

    // A rim is chosen and stored for every car, fitted to all but the big truck.
    const int rim = Prefs::GetInt(CarPrefs::Key(CarPrefs::wheelToSet, r.car), -1);
    EXPECT_GE(rim, 0);
    EXPECT_LE(rim, 62);
    EXPECT_EQ(V::wheelToSet, rim);
    EXPECT_EQ(datas.WheelId, r.rims ? rim : 0);
    // The body is there at once.
    EXPECT_TRUE(datas.MainModel);
    EXPECT_TRUE(datas.body);
}

INSTANTIATE_TEST_SUITE_P(Cars, EmptyStoreSpawn, ::testing::ValuesIn(kSpawnRows),
                         [](const auto& info) { return "car" + std::to_string(info.param.car); });

TEST(CarSpawn, StoredSettingsComeBackAfterARestart) {
    testsupport::TestEngine eng;
    const int id = 14;
    const engine::Vec3 cogDefault{0, -0.05f, 0};
    assembly::EnterScene(assembly::PlainScene());
    assembly::WithDriver(id);
    PlayerDatas::LoadCarFromResource(id, {0, 1, 0});
    const int firstRim = Prefs::GetInt(CarPrefs::Key(CarPrefs::wheelToSet, id), -1);
    ASSERT_GE(firstRim, 0);
    // The tuning screens store the car's set-up, key by key.
    auto set = [&](const char* family, float v) { Prefs::SetFloat(CarPrefs::Key(family, id), v); };
    set(CarPrefs::maxPower, 640);
    set(CarPrefs::FforwardGripFactor, 1.25f);
    set(CarPrefs::finalRatio, 3.2f);
    set(CarPrefs::FsuspensionRate, 41000);
    set(CarPrefs::brake, 2600);
    set(CarPrefs::MaxSteeringAngle, 28);
    set(CarPrefs::COGx, 0.25f);
    set(CarPrefs::COGy, -0.1f);
    set(CarPrefs::mileage, 1234.5f);
    Prefs::SetFloat(CarPrefs::GearRatioKey(0, id), -3.5f);
    Prefs::SetFloat(CarPrefs::GearRatioKey(3, id), 2.5f);
    Prefs::SetInt(CarPrefs::Key(CarPrefs::hasTurbo, id), 3);
    Prefs::SetString(CarPrefs::DW, "AWD");
    Prefs::SetInt(CarPrefs::ABS, 0);
    Prefs::SetInt(CarPrefs::TCS, 0);
    Prefs::SetInt(CarPrefs::Arcader, 0);
    ASSERT_TRUE(Prefs::Save());

    eng.Restart();
    assembly::EnterScene(assembly::PlainScene());
    assembly::WithDriver(id);
    PlayerDatas::LoadCarFromResource(id, {0, 1, 0});
    ASSERT_TRUE(V::car);
    engine::SceneObject& car = *V::car;
    auto& d = *car.GetComponent<Drivetrain>();
    auto& axles = *car.GetComponent<Axles>();
    EXPECT_FLOAT_EQ(d.maxPower, 640);
    EXPECT_FLOAT_EQ(axles.frontAxle.forwardGripFactor, 1.25f);
    EXPECT_FLOAT_EQ(d.finalDriveRatio, 3.2f);
    EXPECT_FLOAT_EQ(axles.frontAxle.suspensionRate, 41000);
    EXPECT_FLOAT_EQ(axles.frontAxle.brakeFrictionTorque, 2600);
    EXPECT_FLOAT_EQ(axles.rearAxle.brakeFrictionTorque, 2600);
    EXPECT_FLOAT_EQ(axles.frontAxle.maxSteeringAngle, 28);
    EXPECT_FLOAT_EQ(d.distanceTravelled, 1234.5f);
    EXPECT_FLOAT_EQ(d.gearRatios[0], -3.5f);  // the player's car takes its stored reverse
    EXPECT_FLOAT_EQ(d.gearRatios[1], 0);
    EXPECT_FLOAT_EQ(d.gearRatios[3], 2.5f);
    EXPECT_EQ(d.transmission, Drivetrain::Transmissions::AWD);
    EXPECT_EQ(assembly::Datas(car).HasTurbo, 3);
    const engine::Vec3 com = car.GetComponent<engine::Rigidbody>()->centerOfMass();
    EXPECT_FLOAT_EQ(com.x, cogDefault.x);
    EXPECT_FLOAT_EQ(com.y, -0.1f);
    EXPECT_FLOAT_EQ(com.z, 0.25f);
    auto* driver = car.GetComponent<MobileCarController>();  // the touch controller carries the assists;
    EXPECT_FALSE(driver->ABS);
    EXPECT_TRUE(driver->ESP);  // not stored: the model's own
    EXPECT_FALSE(driver->TCS);
    EXPECT_FALSE(car.GetComponent<Arcader>()->enabled());
    EXPECT_EQ(assembly::Datas(car).WheelId, firstRim);  // the rim drawn at the first spawn
}

TEST(CarSpawn, RimChoice) {
    struct Case {
        const char* what;
        int car;
        int stored;  // -1: no key
        int expected;  // -1: a random rim 0..62
    } cases[] = {
        {"stored rim", 13, 33, 33},
        {"no rim stored, model without stock rim", 13, -1, -1},
        {"stored 0, no stock rim", 13, 0, 0},
        {"stored 0, stock rim 12", 12, 0, 12},
        {"no rim stored, stock rim 12", 12, -1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        assembly::EnterScene(assembly::PlainScene());
        const std::string key = CarPrefs::Key(CarPrefs::wheelToSet, c.car);
        if (c.stored >= 0) Prefs::SetInt(key, c.stored);
        PlayerDatas::LoadCarFromResource(c.car, {0, 1, 0});
        const int fitted = assembly::Datas(*V::car).WheelId;
        if (c.expected >= 0) {
            EXPECT_EQ(fitted, c.expected);
        }
        EXPECT_GE(fitted, 0);
        EXPECT_LE(fitted, 62);
        EXPECT_EQ(Prefs::GetInt(key, -1), fitted);
        // A second spawn fits the same rim.
        PlayerDatas::LoadCarFromResource(c.car, {5, 1, 0});
        EXPECT_EQ(assembly::Datas(*V::car).WheelId, fitted);
    }
}

TEST(CarSpawn, TrailerHitchByScene) {
    struct Case {
        const char* what;
        carfixture::SceneSpec scene;
        bool kept;
    } cases[] = {
        {"level scene", {.buildIndex = 5, .level = true, .levelController = true, .withTrailer = true}, true},
        {"main menu", {.buildIndex = 1, .mainMenu = true}, false},
        {"free drive", {.buildIndex = 13, .freeDrive = true}, false},
    };
    const engine::Vec3 pos{3, 2, -4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        assembly::EnterScene(c.scene);
        PlayerDatas::LoadCarFromResource(70, pos);
        engine::SceneObject& car = *V::car;
        auto* joint = car.GetComponent<engine::CharacterJoint>();
        EXPECT_EQ(joint != nullptr, c.kept);
        if (joint) {
            EXPECT_EQ(joint->breakForce(), std::numeric_limits<float>::infinity());
            EXPECT_EQ(joint->breakTorque(), std::numeric_limits<float>::infinity());
        } else {
            auto* body = car.GetComponent<engine::Rigidbody>();
            EXPECT_EQ(body->velocity(), engine::Vec3(0));
            EXPECT_EQ(body->angularVelocity(), engine::Vec3(0));
            EXPECT_EQ(car.transform().position(), pos);
        }
    }
}

TEST(CarSpawn, NumberWithoutACarSpawnsNothing) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    PlayerDatas::LoadCarFromResource(13, {0, 1, 0});
    engine::SceneObject* before = V::car.get();
    engine::LogCapture log;
    PlayerDatas::LoadCarFromResource(75, {0, 1, 0});
    EXPECT_NE(log.Text().find("no car resource \"car75\""), std::string::npos) << log.Text();
    EXPECT_EQ(V::car.get(), before);
    EXPECT_EQ(V::carId, 13);
    EXPECT_EQ(assembly::CountObjectsNamed("car75(Clone)"), 0);
    EXPECT_FALSE(Prefs::HasKey(CarPrefs::Key(CarPrefs::wheelToSet, 75)));
}

TEST(CarSpawn, OnlineFreeDriveSpawnsThroughTheNetwork) {
    testsupport::TestEngine eng;
    assembly::EnterScene({.buildIndex = 13, .freeDrive = true, .online = true});
    V::PlayerName = "Ann";
    PlayerDatas::LoadCarFromResource(13, {0, 1, 0});
    ASSERT_TRUE(V::car);
    const OnlineCarSpawn::NetworkObject* net = OnlineCarSpawn::Current().Find(*V::car);
    ASSERT_TRUE(net);
    EXPECT_EQ(net->prefab, "car13");
    EXPECT_EQ(net->group, 0);
    EXPECT_EQ(net->ownerNickName, "Ann");
    EXPECT_EQ(OnlineCarSpawn::Current().localPlayerName(), "Ann");
    ASSERT_EQ(net->data.size(), 2u);
    EXPECT_EQ(net->data[0], "Ann");
    EXPECT_EQ(net->data[1], 13);
    ASSERT_EQ(V::carsOnlineNow.size(), 13u);
    EXPECT_EQ(V::carsOnlineNow[0].get(), V::car.get());
    EXPECT_EQ(assembly::Datas(*V::car).idForOnlineCarsArray, 0);
    // Wheels of online cars start as someone else's; the player's own are marked.
    for (const auto& w : V::car->GetComponent<Axles>()->allWheels) EXPECT_TRUE(w->OwnCarWheel);
    EXPECT_EQ(assembly::Datas(*V::car).CarId, 13);  // read from the object's name
}

TEST(CarSpawn, TrailerByNumber) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    engine::SceneObject* trailer = PlayerDatas::loadTrailerFromResource({2, 0.5f, -8}, {0, 90, 0}, 1);
    ASSERT_TRUE(trailer);
    EXPECT_EQ(trailer->transform().position(), engine::Vec3(2, 0.5f, -8));
    EXPECT_NEAR(trailer->transform().eulerAngles().y, 90, 1e-3f);
    EXPECT_FLOAT_EQ(trailer->GetComponent<engine::Rigidbody>()->mass(), 1200);
    engine::LogCapture log;
    EXPECT_EQ(PlayerDatas::loadTrailerFromResource({0, 0, 0}, {0, 0, 0}, 9), nullptr);
    EXPECT_NE(log.Text().find("\"Trailer9\""), std::string::npos);
}

TEST(ParkedCar, SetUpUnlessTheLevelKeepsItsCars) {
    struct Case {
        const char* what;
        int levelId;
        bool racing;
        bool setUp;
    } cases[] = {{"parking level", 3, false, true}, {"follow-the-car level", 42, false, false},
                 {"racing level", 3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        assembly::EnterScene({.buildIndex = 5, .level = true, .levelController = true, .racingLevel = c.racing});
        V::CurrentLevel = std::make_shared<OneLevelScript>();
        V::CurrentLevel->id = c.levelId;
        V::carId = 14;  // the player drives another car
        CarResources::Ensure();
        engine::SceneObject* templ = eng->resources().Load("car20");
        engine::SceneObject& car = *engine::Instantiate(*templ, engine::Vec3{0, 1, 0}, engine::Quat{1, 0, 0, 0});
        auto* oldRim = car.GetComponent<Axles>()->frontAxle.leftWheel->transform().Find("w");
        eng->Step(1);  // the parked car starts
        CarDatas& datas = assembly::Datas(car);
        if (!c.setUp) {
            EXPECT_EQ(datas.WheelId, 0);
            EXPECT_EQ(car.GetComponent<Axles>()->frontAxle.leftWheel->transform().Find("w"), oldRim);
            EXPECT_FALSE(Prefs::HasKey(CarPrefs::PerformanceItemKey(16, 20)));
            continue;
        }
        EXPECT_NE(car.GetComponent<Axles>()->frontAxle.leftWheel->transform().Find("w"), oldRim);
        EXPECT_GE(datas.WheelId, 0);
        EXPECT_LE(datas.WheelId, 62);
        EXPECT_FALSE(Prefs::HasKey(CarPrefs::Key(CarPrefs::wheelToSet, 20)));  // a parked car's rim is not stored
        // The catalogue of its own number: turbo level 1 of car 20 sets car 20's flags.
        EXPECT_EQ(datas.HasTurbo, 1);
        EXPECT_EQ(Prefs::GetInt(CarPrefs::PerformanceItemKey(16, 20), -1), 1);
        EXPECT_FALSE(Prefs::HasKey(CarPrefs::PerformanceItemKey(16, 14)));
        EXPECT_EQ(car.GetComponent<CarDynamics>()->controller, CarDynamics::Controller::external);
    }
}

// One second after the spawn the scene controller refreshes the car ("calc"): its
// engine inertia is then the catalogue engine's own, not scaled by power / 210.
// Car 32's engine free-revs from idle to 5000 rpm in about 0.16 s with it and about
// 0.62 s without; the pedal's own 0.1 s rise comes on top.
TEST(CarSpawn, RefreshedCarRevsWithItsOwnInertia) {
    struct Case {
        bool refreshed;
        float least, most;  // seconds from idle to 5000 rpm in neutral
    } cases[] = {{true, 0.16f, 0.35f}, {false, 0.62f, 1.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refreshed ? "refreshed" : "as spawned");
        testsupport::TestEngine eng(0.02f);
        assembly::EnterScene(assembly::PlainScene());
        assembly::MakeGround();
        assembly::WithDriver(32);
        auto* controller = engine::CreateObject("Main Camera")->AddComponent<MainController>();
        PlayerDatas::LoadCarFromResource(32, {0, 1.2f, 0});
        ASSERT_TRUE(V::car);
        TestDriver* driver = assembly::TakeWheel(*V::car);
        auto& d = *V::car->GetComponent<Drivetrain>();
        eng->Step(50);
        if (c.refreshed) controller->calc();
        d.Shift(d.neutral);
        eng->Step(25);
        ASSERT_LT(d.rpm, 1500.f);
        driver->throttlePedal = 1;
        float t = 0;
        while (d.rpm < 5000 && t < 2) {
            eng->Step(1);
            t += 0.02f;
        }
        EXPECT_GE(t, c.least);
        EXPECT_LE(t, c.most);
    }
}
