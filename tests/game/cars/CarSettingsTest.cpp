// The catalogue row pushed into a car, and the stored settings applied to the
// player's car: the rules of each step that a spawn table does not show.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "game/driving/MobileCarController.h"
#include "TestEngine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Instantiate.h"
#include "game/cars/CarPrefs.h"
#include "game/driving/Arcader.h"
#include "game/driving/Axles.h"
#include "game/driving/SoundController.h"
#include "game/driving/Wheel.h"

using engine::Prefs;

namespace {

// The car object of `carId` as the content makes it, made without assembly.
engine::SceneObject& MakeCar(int carId) {
    // The template is dereferenced unchecked, so `carId` must have a registered resource; the
    // tests that use this call CarResources::Ensure() first. The clone comes back with no settings
    // applied, so each test can run a single step of the assembly on it.
    engine::SceneObject* templ = engine::Engine::Current().resources().Load("car" + std::to_string(carId));
    return *engine::Instantiate(*templ, engine::Vec3{0, 1, 0}, engine::Quat{1, 0, 0, 0});
}

// The car resource of `carId` with other model gear ratios.
void WithModelGears(int carId, const std::vector<float>& ratios) {
    // `doc` is a copy, so the edit takes effect only once it is registered again under the same
    // name. Call this before the car is loaded, since a car already made keeps its old ratios.
    nlohmann::json doc = CarResources::Ensure().CarDocument("car" + std::to_string(carId));
    for (auto& c : doc["components"])
        if (c["type"] == "Drivetrain") c["fields"]["gearRatios"] = ratios;
    engine::Engine::Current().resources().RegisterDocument("car" + std::to_string(carId), doc);
}

// Exact comparison is right here: neutral is a literal 0, not the result of a calculation.
int Zeros(const std::vector<float>& r) { return int(std::count(r.begin(), r.end(), 0.f)); }

} // namespace

// Both queries run on the same car, stock first. With `true` the stored 240 hp is ignored and the
// row's 175 hp and 7000 rpm apply; with `false` the store wins and the rev limit rises to 8000, so
// the second call must overwrite what the first one set.
TEST(CarProperties, StockQueryKeepsTheRowAndTunedQueryTheStore) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    CarResources::Ensure();
    Prefs::SetFloat(CarPrefs::Key(CarPrefs::maxPower, 13), 240);
    engine::SceneObject& car = MakeCar(13);
    auto& d = *car.GetComponent<Drivetrain>();
    PlayerDatas::SetCarProperties(car, 13, true);
    EXPECT_FLOAT_EQ(d.maxPower, 175);
    EXPECT_FLOAT_EQ(d.maxRPM, 7000);
    PlayerDatas::SetCarProperties(car, 13, false);
    EXPECT_FLOAT_EQ(d.maxPower, 240);
    EXPECT_FLOAT_EQ(d.maxRPM, 8000);
    // The engine curve is still the model's (210 hp) until the car starts: inertia scaled by 240 / 210.
    EXPECT_FLOAT_EQ(d.externalMultiplier, 240.f / 210.f);
}

TEST(CarProperties, WheelSizeIsAtLeastPointNine) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    CarResources::Ensure();
    struct Case {
        int car;
        // The first four cars must land exactly on the lower limit. The last two expect sizes
        // above it, so a rule that simply gave every car 0.9 would fail.
        float size;
    } cases[] = {{33, 0.9f}, {59, 0.9f}, {77, 0.9f}, {108, 0.9f}, {102, 0.92f}, {119, 1.35f}};
    for (const Case& c : cases) {
        engine::SceneObject& car = MakeCar(c.car);
        PlayerDatas::SetCarProperties(car, c.car, false);
        EXPECT_FLOAT_EQ(assembly::Datas(car).sizeWheelScale, c.size) << "car " << c.car;
    }
}

// A stored level wins over the row's, and only a level taken from the row writes the stage flags.
// Row level 2 gives flags 0, 1, 0. With level 3 stored and all three flags preset to 1, they must
// stay 1, 1, 1; rewriting them for level 3 would give 0, 0, 1.
TEST(CarProperties, TurboLevelAndItsStageFlags) {
    struct Case {
        const char* what;
        int car;
        int storedLevel;  // -1: no "hasTurbo" key
        int level;
        int flags[3];     // 16, 17, 28 after the assembly
    } cases[] = {
        {"stock level 2, nothing stored", 14, -1, 2, {0, 1, 0}},
        {"stored level 3 leaves the flags", 14, 3, 3, {1, 1, 1}},
        {"no level in the row", 0, -1, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        assembly::EnterScene(assembly::PlainScene());
        CarResources::Ensure();
        if (c.storedLevel >= 0) {
            Prefs::SetInt(CarPrefs::Key(CarPrefs::hasTurbo, c.car), c.storedLevel);
            for (int item : CarPrefs::kTurboItems) Prefs::SetInt(CarPrefs::PerformanceItemKey(item, c.car), 1);
        }
        // The player's number is 14 even when car 0 is set up, so the flags read below must have
        // been written under the car's own number.
        V::carId = 14;
        engine::SceneObject& car = MakeCar(c.car);
        PlayerDatas::SetCarProperties(car, c.car, false);
        EXPECT_EQ(assembly::Datas(car).HasTurbo, c.level);
        // The default of -1 tells a missing key from a stored 0: even a car without a turbo must
        // have its three flags written.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Prefs::GetInt(CarPrefs::PerformanceItemKey(CarPrefs::kTurboItems[i], c.car), -1), c.flags[i]);
    }
}

// Index 0 is reverse and index 4 a forward gear. SetCarProperties ignores the stored -2 and sets
// -5, but takes the stored 1.7. A full spawn of the player's car differs: it does give back a
// stored reverse.
TEST(CarProperties, ReverseIsMinusFiveWhateverIsStored) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    CarResources::Ensure();
    Prefs::SetFloat(CarPrefs::GearRatioKey(0, 20), -2);
    Prefs::SetFloat(CarPrefs::GearRatioKey(4, 20), 1.7f);
    V::carId = 14;  // a parked car 20 while the player drives 14 reads the keys of car 20
    engine::SceneObject& car = MakeCar(20);
    PlayerDatas::SetCarProperties(car, 20, false);
    const auto& r = car.GetComponent<Drivetrain>()->gearRatios;
    EXPECT_FLOAT_EQ(r[0], -5);
    EXPECT_FLOAT_EQ(r[4], 1.7f);
}

// The stored 5000 has to become 4000 in the drivetrain and in the store alike; correcting only the
// drivetrain would leave the old value for the next reader of the key.
TEST(CarProperties, OldTorqueOfCar13IsCorrected) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    CarResources::Ensure();
    Prefs::SetFloat(CarPrefs::Key(CarPrefs::maxTorque, 13), 5000);
    V::carId = 13;
    engine::SceneObject& car = MakeCar(13);
    PlayerDatas::SetCarProperties(car, 13, false);
    EXPECT_FLOAT_EQ(car.GetComponent<Drivetrain>()->maxTorque, 4000);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(CarPrefs::Key(CarPrefs::maxTorque, 13)), 4000);
}

TEST(CarProperties, NumberWithoutARowLeavesTheCarAsItIs) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    CarResources::Ensure();
    engine::SceneObject& car = MakeCar(13);
    auto& d = *car.GetComponent<Drivetrain>();
    // Power and ratios are copied before the call because `d` is the live component; a reference
    // to its ratios would compare the vector with itself.
    const float power = d.maxPower;
    const std::vector<float> ratios = d.gearRatios;
    PlayerDatas::SetCarProperties(car, 75, false);
    EXPECT_FLOAT_EQ(d.maxPower, power);
    EXPECT_EQ(d.gearRatios, ratios);
    // The number 75 must not be written to the car either, or later lookups by CarId would go to a
    // car without a row.
    EXPECT_EQ(assembly::Datas(car).CarId, 13);
}

// A gearbox finds neutral as its last zero ratio: a second zero would leave the
// car with its neutral in the wrong place and most of its gears gone.
TEST(CarGears, ExactlyOneNeutral) {
    // The first model has seven ratios and the others eight, while nine are expected, so the
    // missing top gears must be filled in with falling, non-zero values. The stored entries are
    // pairs of gear index and ratio, each breaking one rule: neutral not zero, a forward gear at
    // zero, reverse at zero.
    struct Case {
        const char* what;
        std::vector<float> model;
        std::vector<std::pair<int, float>> stored;
    } cases[] = {
        {"model with five forward gears", {-3, 0, 3.3f, 2.1f, 1.5f, 1.15f, 0.92f}, {}},
        {"stored neutral 1.5", {-3.2f, 0, 3.3f, 2.1f, 1.5f, 1.15f, 0.92f, 0.78f}, {{1, 1.5f}}},
        {"stored forward gear 0", {-3.2f, 0, 3.3f, 2.1f, 1.5f, 1.15f, 0.92f, 0.78f}, {{5, 0.f}}},
        {"stored reverse 0", {-3.2f, 0, 3.3f, 2.1f, 1.5f, 1.15f, 0.92f, 0.78f}, {{0, 0.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        // The capture starts before the spawn, so the check at the end covers messages from the
        // assembly as well as from the first steps.
        engine::LogCapture log;
        assembly::EnterScene(assembly::PlainScene());
        // The changed model must be registered before the spawn below loads car 13.
        WithModelGears(13, c.model);
        for (auto [index, ratio] : c.stored) Prefs::SetFloat(CarPrefs::GearRatioKey(index, 13), ratio);
        PlayerDatas::LoadCarFromResource(13, {0, 1, 0});
        auto& d = *V::car->GetComponent<Drivetrain>();
        // This stops the test on a wrong size, because the checks below index up to 8.
        ASSERT_EQ(d.gearRatios.size(), 9u);
        EXPECT_EQ(Zeros(d.gearRatios), 1);
        EXPECT_FLOAT_EQ(d.gearRatios[1], 0);
        EXPECT_LT(d.gearRatios[0], 0);
        // The forward gears still fall from first to top.
        for (size_t i = 3; i < 9; ++i) EXPECT_LT(d.gearRatios[i], d.gearRatios[i - 1]) << "gear index " << i;
        // The gear indices are checked after the car has had steps to start in. With ratios in the
        // order reverse, neutral, first, they must be 0, 1 and 2; had the stored zero at index 5
        // been accepted, the last zero would put neutral at 5.
        eng->Step(2);
        EXPECT_EQ(d.neutral, 1);
        EXPECT_EQ(d.first, 2);
        EXPECT_EQ(d.firstReverse, 0);
        EXPECT_EQ(log.Text().find("Neutral gear"), std::string::npos);
    }
}

// The key names do not match the axes: COGx sets z, the position along the car, and COGy sets the
// height, while x stays the model's. The point (0.05, 0.4, -0.2) with COGx 0.3 and COGy 0.1 gives
// (0.05, 0.1, 0.3). V::Cog keeps the model's point unchanged.
TEST(CarSettings, CentreOfGravityFromCOGxAndCOGy) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    CarResources::Ensure();
    engine::SceneObject& car = MakeCar(13);
    // Three different non-zero coordinates make a swapped or dropped axis show up.
    car.transform().Find("COG")->SetLocalPosition({0.05f, 0.4f, -0.2f});
    Prefs::SetFloat(CarPrefs::Key(CarPrefs::COGx, 13), 0.3f);
    Prefs::SetFloat(CarPrefs::Key(CarPrefs::COGy, 13), 0.1f);
    V::carId = 13;
    PlayerDatas::LoadCarSettings(car);
    EXPECT_EQ(V::Cog, engine::Vec3(0.05f, 0.4f, -0.2f));
    const engine::Vec3 com = car.GetComponent<engine::Rigidbody>()->centerOfMass();
    EXPECT_FLOAT_EQ(com.x, 0.05f);
    EXPECT_FLOAT_EQ(com.y, 0.1f);
    EXPECT_FLOAT_EQ(com.z, 0.3f);
}

TEST(CarSettings, DriveLayout) {
    struct Case {
        const char* stored;  // nullptr: no "DW" key
        Drivetrain::Transmissions expected;
    } cases[] = {{nullptr, Drivetrain::Transmissions::RWD},
                 {"RWD", Drivetrain::Transmissions::RWD},
                 {"FWD", Drivetrain::Transmissions::FWD},
                 {"AWD", Drivetrain::Transmissions::AWD},
                 {"XWD", Drivetrain::Transmissions::XWD}};
    for (const Case& c : cases) {
        testsupport::TestEngine eng;
        assembly::EnterScene(assembly::PlainScene());
        CarResources::Ensure();
        // This key carries no car number, so one stored layout serves whichever car the player
        // drives.
        if (c.stored) Prefs::SetString(CarPrefs::DW, c.stored);
        engine::SceneObject& car = MakeCar(13);
        auto& d = *car.GetComponent<Drivetrain>();
        // Starting from XWD makes the case without a key meaningful: it must end as RWD, so the
        // model's own layout is replaced even when nothing is stored.
        d.transmission = Drivetrain::Transmissions::XWD;  // the model's layout
        V::carId = 13;
        PlayerDatas::LoadCarSettings(car);
        EXPECT_EQ(d.transmission, c.expected) << (c.stored ? c.stored : "no key");
    }
}

// Index 8 is the top gear. Outside levels it becomes 2 unless a ratio is stored, in which case the
// stored 1.5 wins; in a level with nothing stored the model's 0.85 stays.
TEST(CarSettings, BigTruckTopRatio) {
    struct Case {
        const char* what;
        bool level;
        float stored;  // 0: no key
        float top;
    } cases[] = {{"outside levels", false, 0, 2}, {"stored", false, 1.5f, 1.5f}, {"in a level", true, 0, 0.85f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        assembly::EnterScene({.buildIndex = 5, .level = c.level});
        // A truck model whose top ratio is not the rule's 2, so that the two show apart.
        nlohmann::json doc = CarResources::Ensure().CarDocument("car70");
        for (auto& component : doc["components"])
            if (component["type"] == "Drivetrain") component["fields"]["gearRatios"][8] = 0.85f;
        eng->resources().RegisterDocument("car70", doc);
        if (c.stored != 0) Prefs::SetFloat(CarPrefs::GearRatioKey(8, 70), c.stored);
        PlayerDatas::LoadCarFromResource(70, {0, 1, 0});
        EXPECT_FLOAT_EQ(V::car->GetComponent<Drivetrain>()->gearRatios[8], c.top);
    }
}

// Scene 5 is the control, with the ordinary inertia of 0.25 and the aids on. Scenes 6 and 7 change
// the inertia and switch the aids off, but ABS stays on in all three.
TEST(CarSettings, LevelScenesSixAndSevenSetTheirOwnHandling) {
    struct Case {
        int scene;
        float inertia;
        bool aids;  // traction and stability control, steer assistance and the arcade aid
    } cases[] = {{5, 0.25f, true}, {6, 0.5f, false}, {7, 0.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        testsupport::TestEngine eng;
        assembly::EnterScene({.buildIndex = c.scene, .level = true});
        // The arcade aid is stored as on, so finding it off in scenes 6 and 7 proves that the
        // scene overrides the player's setting.
        Prefs::SetInt(CarPrefs::Arcader, 1);
        assembly::WithDriver(13);
        PlayerDatas::LoadCarFromResource(13, {0, 1, 0});
        engine::SceneObject& car = *V::car;
        auto* driver = car.GetComponent<MobileCarController>();  // the touch controller carries the assists;
        EXPECT_FLOAT_EQ(car.GetComponent<Drivetrain>()->engineInertia, c.inertia);
        EXPECT_EQ(driver->TCS, c.aids);
        EXPECT_EQ(driver->ESP, c.aids);
        EXPECT_EQ(driver->steerAssistance, c.aids);
        EXPECT_TRUE(driver->ABS);
        EXPECT_EQ(car.GetComponent<Arcader>()->enabled(), c.aids);
    }
}

// One stored value serves both wheels of an axle, with the sign flipped on the left: 0.05 gives
// -0.05 and 0.05. The rear has no key and must stay at 0, which shows that the front value does
// not spill over.
TEST(CarSettings, WheelOffsetsLeftNegative) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    CarResources::Ensure();
    engine::SceneObject& car = MakeCar(13);
    Prefs::SetFloat(CarPrefs::Key(CarPrefs::FOffset, 13), 0.05f);
    V::carId = 13;
    PlayerDatas::LoadCarSettings(car);
    auto& a = *car.GetComponent<Axles>();
    EXPECT_FLOAT_EQ(a.frontAxle.leftWheel->offsetWheel, -0.05f);
    EXPECT_FLOAT_EQ(a.frontAxle.rightWheel->offsetWheel, 0.05f);
    EXPECT_FLOAT_EQ(a.rearAxle.leftWheel->offsetWheel, 0);
    EXPECT_FLOAT_EQ(a.rearAxle.rightWheel->offsetWheel, 0);
}

TEST(CarSettings, SoundOptionsAndHorn) {
    struct Case {
        bool level;
        // The first two cases follow the store, with a missing key meaning off, or horn 0. The
        // third stores 0 for both effects and still expects them on because it is a level, while
        // the horn is taken from the store there too.
        int burble, turboShot, horn;  // -1: no key
        bool hasBurble, hasTurboShot;
        int currentHorn;
    } cases[] = {{false, 1, 0, 5, true, false, 5},
                 {false, -1, -1, -1, false, false, 0},
                 {true, 0, 0, 3, true, true, 3}};  // a level always has the exhaust effects
    for (const Case& c : cases) {
        // Each case needs its own engine with an empty store: the second expects no burble and
        // horn 0, which keys left by the first (burble 1, horn 5) would spoil.
        testsupport::TestEngine eng;
        carfixture::SceneSpec scene = assembly::PlainScene();
        scene.level = c.level;
        assembly::EnterScene(scene);
        CarResources::Ensure();
        if (c.burble >= 0) Prefs::SetInt(CarPrefs::Key(CarPrefs::burble, 13), c.burble);
        if (c.turboShot >= 0) Prefs::SetInt(CarPrefs::Key(CarPrefs::turboShot, 13), c.turboShot);
        if (c.horn >= 0) Prefs::SetInt(CarPrefs::Key(CarPrefs::hornID, 13), c.horn);
        engine::SceneObject& car = MakeCar(13);
        V::carId = 13;
        PlayerDatas::LoadCarSettings(car);
        auto* sound = car.GetComponent<SoundController>();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->hasBurble, c.hasBurble);
        EXPECT_EQ(sound->hasTurboShot, c.hasTurboShot);
        EXPECT_EQ(sound->currentHorn, c.currentHorn);
    }
}
