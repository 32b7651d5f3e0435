// The kind matrix of the per-car component: for each kind of car, what is prepared
// at creation, at start and at each timed step (0.1 s, 0.5 s, 1 s, 5 s).
#include <gtest/gtest.h>

#include "CarFixture.h"
#include "TestEngine.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/driving/FuelTank.h"

using namespace carfixture;

namespace {

// A table of car kinds drives one parameterised test, each row pairing a car and a scene with the
// state expected at every phase. The test spawns the car, makes it V::car if the row says so, runs
// one step for the start code and then plays time forward to each timed step. At every phase it
// drains the captured log, so an operation counts only for the phase that asked for it. Draining
// and stepping must therefore keep their order, and the trace must exist before the car does.
struct KindRow {
    const char* kind;
    CarSpec car;
    SceneSpec scene;
    bool player;
    // Operations of later subsystems asked for, by phase.
    const char* creation;
    const char* start;
    const char* at0_1;  // up to 0.1 s after start
    const char* at0_5;  // up to 0.5 s
    const char* at1;    // up to 1 s
    const char* at5;    // up to 5 s
    // Timed calls pending right after start.
    const char* pending;
    // State right after start.
    const char* colliderTag;  // tag of the main collider's object
    // False only for the player's online car, whose main collider starts switched off with
    // EnableCollider pending and must be on again by the 5 s check.
    bool colliderActive;
    bool parkTronicActive;
    bool lightActive;
    float drag;
    const char* trailer;  // "kept", "destroyed" or "" (no trailer)
    float mass = 1400;    // the rigid body's mass taken at start (a parked car gets its catalogue mass)
};

// GoogleTest prints the parameter through this when a case fails, so the report shows the kind's
// name instead of the raw bytes of the row.
std::ostream& operator<<(std::ostream& o, const KindRow& r) { return o << r.kind; }

// The level controller is created without a trailer and without the racing flag, so cars in this
// scene do no lane tracking.
SceneSpec Level() { return {.buildIndex = 5, .level = true, .levelController = true}; }
SceneSpec MainMenu() { return {.buildIndex = 1, .mainMenu = true}; }
SceneSpec FreeDrive() { return {.buildIndex = 13, .freeDrive = true}; }
SceneSpec OnlineFreeDrive() { return {.buildIndex = 13, .freeDrive = true, .online = true}; }
// The number and the resource name agree on 70. The level rows pass false for the hitch, so the
// joint is built only in the free drive rows, where it must be removed.
CarSpec Truck(bool hitch = true) { return {.resource = "car70", .carId = 70, .truck = true, .trailer = true, .hitch = hitch}; }

// The values are positional and must follow the field order of KindRow. The online rows set carId
// to 0, so the number can only come from the name "car13(Clone)". Parked cars carry the vehicle
// parts and expect mass 1050 instead of the 1400 in the document. The main menu car starts with
// drag 5, which the 0.5 s check expects back at 0.
const KindRow kRows[] = {
    {"player_in_level", {}, Level(), true,
     "", "",
     "", "", "", "",
     "LoadDecals SetCollider", "Car", true, true, true, 0, ""},
    {"main_menu_car", {}, MainMenu(), true,
     "", "",
     "", "", "", "",
     "LoadDecals SetStiffnessAfter SetCollider", "Car", true, true, false, 5, ""},
    {"traffic_car", {.traffic = true, .fuelSlot = false}, FreeDrive(), false,
     "", "", "", "", "", "",
     "SetCollider", "Untagged", true, true, true, 0, ""},
    {"parked_car_of_a_level", {.vehicle = true}, Level(), false,
     "", "",
     "", "", "", "",
     "SetCollider", "Car", true, false, true, 0, "", 1050},
    {"parked_car_at_low_quality", {.vehicle = true}, {.buildIndex = 5, .level = true, .quality = 0}, false,
     "",
     "", "", "", "", "",
     "SetCollider", "Car", true, false, true, 0, "", 1050},
    {"other_players_online_car", {.carId = 0}, OnlineFreeDrive(), false,
     "", "",
     "", "", "", "",
     "SetCollider UpdateCurrentRow", "Car", true, false, true, 0, ""},
    {"players_online_car", {.carId = 0}, OnlineFreeDrive(), true,
     "", "",
     "", "", "", "",
     "LoadDecals SetCollider EnableCollider UpdateCurrentRow", "Car", false, true, true, 0, ""},
    {"players_truck_in_free_drive", Truck(), FreeDrive(), true,
     "", "",
     "", "", "", "",
     "LoadDecals SetCollider UpdateCurrentRow", "Car", true, true, true, 0, "destroyed"},
    {"players_truck_in_level_with_trailer", Truck(false), {.buildIndex = 5, .level = true, .levelController = true,
                                                           .withTrailer = true},
     true, "", "",
     "", "", "", "",
     "LoadDecals SetCollider", "Car", true, true, true, 0, "kept"},
    {"players_truck_in_level_without_trailer", Truck(false), Level(), true,
     "", "",
     "", "", "", "",
     "LoadDecals SetCollider", "Car", true, true, true, 0, "destroyed"},
    {"other_truck_in_free_drive", Truck(), FreeDrive(), false,
     "", "", "", "", "", "",
     "SetCollider UpdateCurrentRow", "Car", true, true, true, 0, "destroyed"},
    {"other_truck_in_a_level", Truck(false), Level(), false,
     "", "", "", "", "", "",
     "SetCollider", "Car", true, true, true, 0, "kept"},
    {"players_tow_truck_in_free_drive", {.resource = "car101", .carId = 101}, FreeDrive(), true,
     "",
     "", "", "", "", "",
     "LoadDecals SetCollider UpdateCurrentRow", "Car", true, true, true, 0, ""},
};

class CarKinds : public ::testing::TestWithParam<KindRow> {};

TEST_P(CarKinds, PreparesByKindAtCreationStartAndTimedSteps) {
    const KindRow& row = GetParam();
    testsupport::TestEngine eng;
    EnterScene(row.scene);
    // Also lowers the log level to Debug, without which the lines it collects would not be
    // captured during the spawn below.
    SeamTrace trace;

    engine::SceneObject* car = SpawnCar(row.car);
    ASSERT_NE(car, nullptr);
    auto* cd = car->GetComponent<CarDatas>();
    ASSERT_TRUE(cd->prepared());
    // Both sides pass through a sorted set, so the order of names in the table does not matter,
    // and joining them gives a readable difference on failure.
    EXPECT_EQ(Join(trace.Take()), Join(Names(row.creation))) << "creation";
    EXPECT_EQ(cd->CarId, row.car.carId == 0 ? 13 : row.car.carId) << "an online car reads its number from its name";
    // The document sets x to 0.3, so a 0 here shows that creation itself resets the sideways
    // offset.
    EXPECT_FLOAT_EQ(cd->MainModelPosition.x, 0);
    EXPECT_EQ(cd->AllDecals.size(), size_t(V::MaxAllowedStickers));
    const bool traffic = row.car.traffic;
    EXPECT_EQ(car->transform().Find("Fuel Tank") != nullptr, !traffic) << "fuel tank";
    if (!traffic) {
        ASSERT_NE(cd->fuelTank.get(), nullptr);
        EXPECT_EQ(&cd->fuelTank->gameObject(), car->Find("Fuel Tank"));
        EXPECT_EQ(cd->fuelTank->carDatas.get(), cd);
    }
    EXPECT_EQ(cd->FuelSlotPosition.get() != nullptr, !traffic) << "fuel filler point";
    EXPECT_EQ(cd->rCam.get() != nullptr, !traffic) << "mirror cameras";
    EXPECT_EQ(car->transform().Find("local target for load") != nullptr, row.car.carId == 101);
    engine::SceneObject* colliderObject = car->Find("Collider");
    // Only an online car's main collider is marked at creation.
    EXPECT_EQ(colliderObject->tag(), row.scene.online && !traffic ? "Car" : "Untagged");

    if (row.player) V::car = car;  // the spawn sets V.car after creation
    eng->Step(1);
    // Every later time is measured from here, so the extra step used for destruction below already
    // counts towards the first 0.1 s.
    const double t0 = engine::Time::time();
    EXPECT_EQ(Join(trace.Take()), Join(Names(row.start))) << "start";
    std::set<std::string> pending;
    // IsInvoking answers for one name at a time, so a new timed call goes unnoticed until it is
    // added to this list.
    for (const char* name : {"LoadDecals", "SetStiffnessAfter", "SetCollider", "EnableCollider", "UpdateCurrentRow"})
        if (cd->IsInvoking(name)) pending.insert(name);
    EXPECT_EQ(Join(pending), Join(Names(row.pending))) << "timed calls after start";
    EXPECT_EQ(colliderObject->tag(), row.colliderTag);
    EXPECT_EQ(colliderObject->layer(), traffic ? 0 : CarDatas::kMainColliderLayer);
    EXPECT_EQ(colliderObject->activeSelf(), row.colliderActive);
    ASSERT_TRUE(cd->ParktronikParent);
    EXPECT_EQ(cd->ParktronikParent->activeSelf(), row.parkTronicActive);
    EXPECT_EQ(cd->carBottomShadow.get() != nullptr, !traffic) << "bottom shadow";
    if (!traffic) {
        EXPECT_FALSE(cd->rCam->activeSelf()) << "mirrors off until the body of the player's car loads";
    }
    EXPECT_EQ(car->Find("lamp")->activeSelf(), row.lightActive);
    EXPECT_FLOAT_EQ(car->GetComponent<engine::Rigidbody>()->drag(), row.drag);
    EXPECT_FLOAT_EQ(cd->mass, row.mass) << "a parked car is set up (catalogue mass) before the mass is taken";
    EXPECT_EQ(cd->rigidbody.get(), car->GetComponent<engine::Rigidbody>());
    if (!traffic) {
        EXPECT_EQ(cd->FuelSlotPosition.get(), car->transform().Find("fuel slot"));
    }

    const std::string trailer = row.trailer;
    eng->Step(1);  // destruction takes effect at the end of a frame
    if (!trailer.empty()) {
        EXPECT_EQ(car->transform().Find("Trailer") != nullptr, trailer == "kept") << "trailer";
        // Only a trailer kept by the player's car is published. The level must also hold its local
        // position, which is the (0, 0.2, -6) given by the fixture, so such a row needs a scene
        // with a level controller.
        if (trailer == "kept" && row.player) {
            EXPECT_EQ(V::Trailer.get(), car->Find("Trailer"));
            EXPECT_EQ(V::levelScript->localTrailerPos2, engine::Vec3(0, 0.2f, -6)) << "recorded in the level";
        }
    }
    EXPECT_EQ(car->GetComponent<engine::CharacterJoint>() != nullptr, row.car.hitch && !row.scene.freeDrive)
        << "the hitch is removed in free drive";

    struct Step {
        double at;
        const char* expected;
    } steps[] = {{0.1, row.at0_1}, {0.5, row.at0_5}, {1.0, row.at1}, {5.0, row.at5}};
    // The extra 0.03 s lets a call due exactly at the mark run before the check, so the stops are
    // at 0.13, 0.53, 1.03 and 5.03 s.
    for (auto s : steps) {
        RunUntil(t0, s.at + 0.03);
        EXPECT_EQ(Join(trace.Take()), Join(Names(s.expected))) << "up to " << s.at << " s";
        if (s.at == 0.5) {
            EXPECT_FLOAT_EQ(car->GetComponent<engine::Rigidbody>()->drag(), 0) << "drag back to 0";
        }
    }
    EXPECT_TRUE(colliderObject->activeSelf()) << "the collider is on again after 5 s";
    // Lane tracking repeats, so it must still be pending after 5 s where it was at start, and must
    // not have begun in the other kinds.
    EXPECT_EQ(cd->IsInvoking("UpdateCurrentRow"), Names(row.pending).count("UpdateCurrentRow") == 1);
}

// The kind becomes part of the test's name, so each must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, CarKinds, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.kind); });

} // namespace
