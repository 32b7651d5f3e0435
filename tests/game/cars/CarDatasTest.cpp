// The per-car component's own rules: children found at creation, police mode,
// timed steps, the HUD buttons, the fuel and mileage store, and bad input.
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "game/driving/CarDamage.h"
#include "TestEngine.h"
#include "engine/core/ComponentRegistry.h"
#include "game/driving/CarController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/ui/Sprite.h"
#include "game/core/MenuLevelParent.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"

using namespace carfixture;
using engine::Prefs;

// Cars are built from small JSON documents and checked at three moments: right after
// instantiation, which already runs the creation code, after the first engine step, which runs the
// start code, and at set times after that. EnterScene writes the process-wide V flags first, and a
// test that needs a player's car sets V::car between spawning and the first step, because the
// start code and the timed steps read it. Preferences a car depends on are likewise stored before
// that step. Table-driven tests that spawn cars build a new engine for each row, so timers and
// objects do not carry over.
TEST(CarDatasCreation, KeepsTheFirstFourExhaustsInChildOrder) {
    testsupport::TestEngine eng;
    EnterScene({});
    auto* car = SpawnCar({.exhausts = 6});
    auto* cd = car->GetComponent<CarDatas>();
    std::vector<engine::Transform*> inOrder;
    for (auto* child : car->transform().children())
        if (child->gameObject().name() == "exhaust") inOrder.push_back(child);
    ASSERT_EQ(inOrder.size(), 6u);
    // An assertion rather than an expectation, because the loop below indexes four entries and
    // would read past the end of a shorter list.
    ASSERT_EQ(cd->exhausts.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cd->exhausts[i].get(), inOrder[i]) << i;
}

// The created slot is an ordinary child named "fuel slot", which is what lets the start code find
// it by name later. The second car checks the other branch, where the model's own child is used
// and its position stays untouched.
TEST(CarDatasCreation, MakesAMissingFuelSlotAndFindsItAgainAtStart) {
    testsupport::TestEngine eng;
    EnterScene({});
    auto* car = SpawnCar({.fuelSlot = false});
    auto* cd = car->GetComponent<CarDatas>();
    ASSERT_TRUE(cd->FuelSlotPosition);
    // Kept as a raw pointer so the check after the step can tell the same object from a new one
    // with the same name and position.
    engine::Transform* made = cd->FuelSlotPosition.get();
    EXPECT_EQ(made->gameObject().name(), "fuel slot");
    EXPECT_EQ(made->parent(), &car->transform());
    EXPECT_EQ(made->localPosition(), engine::Vec3(1.5f, 1, -2));
    eng->Step(1);
    EXPECT_EQ(cd->FuelSlotPosition.get(), made);

    // A model with its own filler point keeps it, and no second one is made.
    auto* other = SpawnCar({.resource = "car20", .carId = 20});
    int slots = 0;
    // Counts by adding each name comparison as 0 or 1, so a duplicate slot would give 2 even if
    // the car pointed at the right one.
    for (auto* child : other->transform().children()) slots += child->gameObject().name() == "fuel slot";
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(other->GetComponent<CarDatas>()->FuelSlotPosition->localPosition(), engine::Vec3(-1, 0.5f, -1.8f));
}

// The mask has one bit per layer, and a cleared bit hides that layer from the camera. Layer 3, for
// instance, is bit value 8 and must be 0, while layer 16 must stay set. The fixture supplies rCam
// and mCam but no lCam, which covers the missing camera.
TEST(CarDatasCreation, MirrorCamerasLeaveOutTheExcludedLayers) {
    testsupport::TestEngine eng;
    EnterScene({});
    auto* car = SpawnCar({});
    auto* cam = car->Find("rCam")->GetComponent<engine::Camera>();
    for (int layer : {3, 6, 7, 13, 19, 26, 29, 30}) EXPECT_FALSE(cam->cullingMask & (1 << layer)) << layer;
    // The unsigned 1 matters for layer 31, whose bit is the sign bit of a 32-bit int.
    for (int layer : {0, 16, 25, 27, 31}) EXPECT_TRUE(cam->cullingMask & (1u << layer)) << layer;
    EXPECT_EQ(car->GetComponent<CarDatas>()->mCam.get(), car->Find("mCam"));
    EXPECT_FALSE(car->GetComponent<CarDatas>()->lCam) << "a missing mirror camera is skipped";
}

// No step is run here, so the drivetrain link and both consumption figures must be in place as
// soon as Instantiate returns. The Drivetrain is listed after CarDatas in the document, so the
// lookup must work whatever the order of the components.
TEST(CarDatasCreation, TheFuelTankSetsTheDrivetrainsFuelFigures) {
    testsupport::TestEngine eng;
    EnterScene({});
    auto& resources = eng->resources();
    auto doc = CarDocument({});
    // SpawnCar would register a fresh document without this component, so the extended one is
    // registered and instantiated by hand.
    doc["components"].push_back({{"type", "Drivetrain"}});
    resources.RegisterDocument("car13", doc);
    auto* car = engine::Instantiate(*resources.Load("car13"));
    auto* dt = car->GetComponent<Drivetrain>();
    auto* cd = car->GetComponent<CarDatas>();
    EXPECT_EQ(cd->drivetrain.get(), dt);
    EXPECT_FLOAT_EQ(dt->fuelConsumptionSpeed(), 50);
    EXPECT_FLOAT_EQ(dt->fuelConsumptionAtCostantSpeed(), 30);
    ASSERT_NE(car->transform().Find("Fuel Tank"), nullptr);
}

TEST(CarDatasStart, TrafficCarAsksForTheAiDriver) {
    testsupport::TestEngine eng;
    EnterScene({.freeDrive = true});
    // Made before the car, since it captures the log from here on and the missing-controller
    // message is looked up in it later.
    SeamTrace trace;
    auto& resources = eng->resources();
    auto doc = CarDocument({.traffic = true});
    doc["components"].push_back({{"type", "CarDynamics"}});
    doc["children"].push_back(Child("COG"));
    resources.RegisterDocument("car13", doc);
    auto* car = engine::Instantiate(*resources.Load("car13"));
    eng->Step(1);
    auto* dynamics = car->GetComponent<CarDynamics>();
    // The registry tells whether the AI driver type exists in this build, so the test holds either
    // way: the car switches to it, or keeps its earlier controller and logs a message.
    if (engine::ComponentRegistry::Instance().Find("MouseCarController")) {
        // With the AI driver in the build it drives the car.
        EXPECT_EQ(dynamics->controller, CarDynamics::Controller::mouse);
        ASSERT_TRUE(dynamics->carController);
        EXPECT_EQ(dynamics->carController.get(), dynamics->mouseCarcontroller.get());
    } else {
        // Without it the body keeps the controller it had and says why.
        EXPECT_NE(dynamics->controller, CarDynamics::Controller::mouse);
        EXPECT_FALSE(dynamics->mouseCarcontroller);
        EXPECT_TRUE(trace.log().Contains("no MouseCarController for car13(Clone)"));
    }
}

// Tracking shows up as a pending repeated call to UpdateCurrentRow. The last row sets both the
// main menu and free drive flags and expects no tracking, so the menu takes precedence; the third
// shows that a level controller alone is not enough without the racing flag.
TEST(CarDatasStart, LaneTrackingRunsInFreeDriveAndRacingLevelsOnly) {
    struct Case {
        SceneSpec scene;
        bool tracking;
    } cases[] = {
        {{.freeDrive = true}, true},
        {{.level = true, .levelController = true, .racingLevel = true}, true},
        {{.level = true, .levelController = true}, false},
        {{.buildIndex = 1, .mainMenu = true, .freeDrive = true}, false},
    };
    for (auto c : cases) {
        testsupport::TestEngine eng;
        EnterScene(c.scene);
        auto* car = SpawnCar({});
        // Must come after EnterScene, which resets V::car to null, and before the step in which
        // the start code decides about tracking.
        V::car = car;
        eng->Step(1);
        auto* cd = car->GetComponent<CarDatas>();
        EXPECT_EQ(cd->IsInvoking("UpdateCurrentRow"), c.tracking)
            << "free drive " << c.scene.freeDrive << " racing " << c.scene.racingLevel;
    }
}

// Both cars carry a light bar, so only the stored preference for each car's own number can
// separate them. If the code read V::carId instead, both would look up number 20 and car 13 would
// stay a plain car.
TEST(CarDatasPolice, DecidedByEachCarsOwnNumber) {
    testsupport::TestEngine eng;
    EnterScene({.level = true});
    // The player's current car is 20 and is not set up as police; car 13 is.
    V::carId = 20;
    Prefs::SetInt("CarPoliceSet13", 1);
    auto* police = SpawnCar({.policeLights = true});
    auto* plain = SpawnCar({.resource = "car20", .carId = 20, .policeLights = true});
    eng->Step(1);
    EXPECT_TRUE(police->GetComponent<CarDatas>()->PoliceCar);
    EXPECT_TRUE(police->Find("police lights")->activeSelf());
    EXPECT_FALSE(plain->GetComponent<CarDatas>()->PoliceCar);
    EXPECT_FALSE(plain->Find("police lights")->activeSelf());
}

// MakePoliceCar and DisablePolice must move the flag and the light bar object together. The second
// car is built without the "police lights" child, so its request has to leave the flag false.
TEST(CarDatasPolice, SwitchedByHandOnlyWithALightBar) {
    testsupport::TestEngine eng;
    EnterScene({});
    auto* car = SpawnCar({.policeLights = true});
    auto* bare = SpawnCar({.resource = "car20", .carId = 20});
    eng->Step(1);
    auto* cd = car->GetComponent<CarDatas>();
    EXPECT_FALSE(cd->PoliceCar);
    cd->MakePoliceCar();
    EXPECT_TRUE(cd->PoliceCar);
    EXPECT_TRUE(car->Find("police lights")->activeSelf());
    cd->DisablePolice();
    EXPECT_FALSE(cd->PoliceCar);
    EXPECT_FALSE(car->Find("police lights")->activeSelf());
    auto* bareData = bare->GetComponent<CarDatas>();
    bareData->MakePoliceCar();
    EXPECT_FALSE(bareData->PoliceCar) << "a car without a light bar cannot be a police car";
}

// A stored preference wins over the quality: 1 at quality 0 gives on, and 0 at quality 2 gives
// off. With nothing stored, quality 2 turns damage on while 1 and 0 leave it off. The deformation
// limit drops from 0.5 to 0.4 in every row, even where damage stays off.
TEST(CarDatasTimedSteps, BodyDamageFollowsItsPreferenceOrTheQuality) {
    struct Case {
        int stored;  // -1: never stored
        int quality;
        const char* expected;
    } cases[] = {{-1, 2, "on"}, {-1, 1, "off"}, {-1, 0, "off"}, {1, 0, "on"}, {0, 2, "off"}};
    for (auto c : cases) {
        testsupport::TestEngine eng;
        EnterScene({.level = true, .quality = c.quality});
        // A row with -1 must leave the key absent, because a stored 0 means off and would hide the
        // fallback to quality.
        if (c.stored >= 0) Prefs::SetInt("CarDamage", c.stored);
        auto* car = SpawnCar({});
        auto* damage = car->AddComponent<CarDamage>();
        V::car = car;
        eng->Step(1);
        // Taken after the first step, so the delays are measured from the car's start and not from
        // the engine's.
        const double t0 = engine::Time::time();
        // RunUntil stops on the first frame at or past the given time, so checking at 0.95 and
        // 1.05 leaves room for a frame on either side of the 1 s mark.
        RunUntil(t0, 0.95);
        EXPECT_FALSE(damage->isON) << "not before 1 s";
        EXPECT_FLOAT_EQ(damage->maxDeform, 0.5f);
        RunUntil(t0, 1.05);
        EXPECT_EQ(damage->isON, std::string(c.expected) == "on") << "stored " << c.stored << " quality " << c.quality;
        EXPECT_FLOAT_EQ(damage->maxDeform, 0.4f);
    }
}

TEST(CarDatasTimedSteps, TowTriggerIsArmedAgainFiveSecondsLater) {
    testsupport::TestEngine eng;
    EnterScene({});
    auto* cd = SpawnCar({.resource = "car101", .carId = 101})->GetComponent<CarDatas>();
    eng->Step(1);
    // Set by hand to stand for a trigger already in use; the call below only has to clear it after
    // the delay.
    cd->resetingTowTrigger = true;
    cd->ResetTowTruckTrigger();
    const double t0 = engine::Time::time();
    RunUntil(t0, 4.9);
    EXPECT_TRUE(cd->resetingTowTrigger);
    RunUntil(t0, 5.05);
    EXPECT_FALSE(cd->resetingTowTrigger);
}

// The siren needs both a light bar and the police preference, as the first two rows differ only in
// the preference. The spacer depends on car 101.
TEST(CarDatasStart, HudShowsTheSirenForPoliceCarsAndTheSpacerForTheTowTruck) {
    struct Case {
        CarSpec car;
        bool police;
        bool siren, spacer;
    } cases[] = {
        {{.policeLights = true}, true, true, false},
        {{.policeLights = true}, false, false, false},
        {{.resource = "car101", .carId = 101}, false, false, true},
    };
    for (auto c : cases) {
        testsupport::TestEngine eng;
        EnterScene({.freeDrive = true});
        auto* hudObject = engine::CreateObject("HUD");
        auto* hud = hudObject->AddComponent<MenuLevelParent>();
        auto* siren = engine::CreateObject("siren");
        siren->transform().SetParent(&hudObject->transform());
        hud->sirenButton = siren->AddComponent<ui::Sprite>();
        // The spacer button is shown and hidden through its parent, so it gets a holder of its
        // own, and the checks read the holder's state instead of the button's.
        auto* spacerParent = engine::CreateObject("spacer holder");
        spacerParent->transform().SetParent(&hudObject->transform());
        auto* spacer = engine::CreateObject("spacer");
        spacer->transform().SetParent(&spacerParent->transform());
        hud->spacerButton = spacer->AddComponent<ui::Sprite>();
        // Both 1 and 0 are written, so each row states its police setting outright.
        Prefs::SetInt("CarPoliceSet" + std::to_string(c.car.carId), c.police ? 1 : 0);
        auto* car = SpawnCar(c.car);
        V::car = car;
        eng->Step(1);
        EXPECT_EQ(siren->activeSelf(), c.siren) << c.car.carId << " police " << c.police;
        EXPECT_EQ(spacerParent->activeSelf(), c.spacer) << c.car.carId;
    }
}

// Both cars have number 13 and would write the same key, so ownership is decided by the object in
// V::FirstCarMultiPlayer, not by the number. The other car saves first, while the key is still
// absent; otherwise its 99 could not be told apart from a value overwritten later.
TEST(CarDatasPrefs, SavesFuelAndMileageOnlyForTheOwnFreeDriveCar) {
    testsupport::TestEngine eng;
    EnterScene({.freeDrive = true});
    auto& resources = eng->resources();
    auto doc = CarDocument({});
    doc["components"].push_back({{"type", "Drivetrain"}});
    resources.RegisterDocument("car13", doc);
    auto* own = engine::Instantiate(*resources.Load("car13"));
    auto* other = engine::Instantiate(*resources.Load("car13"));
    own->GetComponent<Drivetrain>()->distanceTravelled = 12.5f;
    other->GetComponent<Drivetrain>()->distanceTravelled = 99.f;
    V::FirstCarMultiPlayer = own;
    other->GetComponent<CarDatas>()->CarSavePrefs();
    EXPECT_FALSE(Prefs::HasKey("mileage13")) << "another car stores nothing";
    own->GetComponent<CarDatas>()->CarSavePrefs();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("mileage13", -1), 12.5f);
}

// Offline the number comes from the CarId field, online from the digits in the object's name. That
// is why "sedan" fails although its field holds the valid 13, and "car122" is reported as 122. An
// unprepared car must stay exactly as the document built it: no added children, no timers,
// unchanged collider and number.
TEST(CarDatasBadInput, CarNumberNotInTheCatalogueLeavesTheCarUnprepared) {
    struct Case {
        const char* why;
        CarSpec car;
        bool online;
        const char* logged;
    } cases[] = {
        {"no row", {.resource = "car75", .carId = 75, .fuelSlot = false}, false,
         "car number 75 of \"car75(Clone)\" is not in the car catalogue; the car is left unprepared"},
        {"past the table", {.resource = "car13", .carId = 130, .fuelSlot = false}, false,
         "car number 130 of \"car13(Clone)\" is not in the car catalogue"},
        {"online name without digits", {.resource = "sedan", .carId = 13, .fuelSlot = false}, true,
         "the online car \"sedan(Clone)\" carries no car number in its name; the car is left unprepared"},
        {"online name with a number without row", {.resource = "car122", .carId = 13, .fuelSlot = false}, true,
         "car number 122 of \"car122(Clone)\" is not in the car catalogue"},
    };
    for (auto c : cases) {
        testsupport::TestEngine eng;
        EnterScene({.freeDrive = true, .online = c.online});
        SeamTrace trace;
        auto* car = SpawnCar(c.car);
        V::car = car;
        auto* cd = car->GetComponent<CarDatas>();
        // The log has to be read before Take is called further down, because Take clears it.
        EXPECT_TRUE(trace.log().Contains(c.logged)) << c.why << "\n" << trace.log().Text();
        EXPECT_GE(trace.log().Count(engine::LogLevel::Error), 1) << c.why;
        eng->Step(1);
        // Six seconds outlast the longest timed step, the one at 5 s, so a call wrongly scheduled
        // by an unprepared car would have run by then.
        engine::Engine::Current().RunFor(6);
        EXPECT_FALSE(cd->prepared()) << c.why;
        EXPECT_TRUE(trace.Take().empty()) << c.why << ": nothing asked of other parts";
        EXPECT_FALSE(cd->IsInvoking()) << c.why << ": no timed steps";
        EXPECT_TRUE(cd->AllDecals.empty()) << c.why;
        // The rows switch off the model's own fuel slot, so finding one of these children would
        // mean that preparation had run.
        for (const char* made : {"Fuel Tank", "fuel slot", "local target for load"})
            EXPECT_EQ(car->transform().Find(made), nullptr) << c.why << ": " << made;
        auto* colliderObject = car->Find("Collider");
        EXPECT_EQ(colliderObject->tag(), "Untagged") << c.why;
        EXPECT_EQ(colliderObject->layer(), 0) << c.why;
        EXPECT_TRUE(car->Find("lamp")->activeSelf()) << c.why;
        EXPECT_EQ(cd->CarId, c.car.carId) << c.why << ": the number is not rewritten";
    }
}

// Digits are joined across the letters between them, so "c4r1" gives 41. A name without digits
// gives -1, as does a number too large for an int, while 0 is a valid result and must not be
// confused with failure.
TEST(CarDatasBadInput, CarNumberFromTheDigitsOfAName) {
    struct Case {
        const char* name;
        int number;
    } cases[] = {{"car13(Clone)", 13}, {"car101", 101}, {"car0", 0}, {"car", -1}, {"", -1},
                 {"c4r1", 41}, {"car99999999999", -1}};
    for (auto c : cases) EXPECT_EQ(CarDatas::CarNumberFromName(c.name), c.number) << c.name;
}

// The wheel's model field names "w" by its path from the car's root, and only the children below
// that object change layer. The second, identical car is not V::car and must keep layer 0, which
// shows that the step is limited to the player's car.
TEST(CarDatasTimedSteps, WheelModelPartsGoOnTheWheelLayerAfterOneSecond) {
    testsupport::TestEngine eng;
    EnterScene({.level = true});
    auto& resources = eng->resources();
    auto doc = CarDocument({});
    nlohmann::json model = Child("w");
    model["children"] = {Child("rim"), Child("tyre")};
    nlohmann::json wheel = Child("wheelFL", {{{"type", "Wheel"}, {"fields", {{"model", "car13/wheelFL/w"}}}}});
    // The JSON values are copied when assigned, so the model needs its parts before it goes into
    // the wheel, and the wheel its model before it goes into the document.
    wheel["children"] = {model};
    doc["children"].push_back(wheel);
    resources.RegisterDocument("car13", doc);
    auto* car = engine::Instantiate(*resources.Load("car13"));
    auto* other = engine::Instantiate(*resources.Load("car13"));
    V::car = car;
    eng->Step(1);
    const double t0 = engine::Time::time();
    RunUntil(t0, 0.95);
    EXPECT_EQ(car->Find("wheelFL/w/rim")->layer(), 0) << "not before 1 s";
    RunUntil(t0, 1.05);
    EXPECT_EQ(car->Find("wheelFL/w/rim")->layer(), CarDatas::kWheelModelLayer);
    EXPECT_EQ(car->Find("wheelFL/w/tyre")->layer(), CarDatas::kWheelModelLayer);
    EXPECT_EQ(car->Find("wheelFL/w")->layer(), 0) << "only the model's parts";
    EXPECT_EQ(other->Find("wheelFL/w/rim")->layer(), 0) << "only the player's car";
}
