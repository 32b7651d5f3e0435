// Body kits on the player's car: stored choices, the installer's slot rules,
// exhaust outlets and guarded variant ids.
#include <gtest/gtest.h>

#include "TuningFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/tuning/BodyKits.h"
#include "game/tuning/bodyKitValues.h"

using engine::Prefs;

namespace {

// The resource a mounted part was copied from ("fbumper0" for "fbumper0(Clone)").
std::string Name(const BodyKits::Obj& o) {
    // A null part reads as "none", so an empty slot can be compared in the same way as a mounted
    // one.
    if (!o) return "none";
    const std::string& n = o->name();
    // With no '(' in the name, find returns npos and substr keeps the whole string.
    return n.substr(0, n.find('('));
}

} // namespace

// Works on the stored keys alone, with no car built. The key "type<slot>_<car>" fills the element
// at index slot, and -2 marks a slot with no stored choice, unless the car has a default of its
// own, as 118 has in slots 1, 2, 4 and 6.
TEST(BodyKits, StoredChoicesBecomeTheListToInstall) {
    // In the second row type4_12 = -1 lands in expected[4], while type1_13 belongs to car 13 and
    // leaves slot 1 of car 12 at -2. In the last row a stored 0 in slot 1 still reads as the 2 of
    // car 118, yet a stored 1 in slot 6 replaces its 4.
    struct Case {
        int car;
        std::vector<std::pair<const char*, int>> stored;
        std::vector<int> expected;
    } cases[] = {
        {12, {}, {-2, -2, -2, -2, -2, -2, -2, -2, -2}},
        {12, {{"type0_12", 3}, {"type4_12", -1}, {"type8_12", 5}, {"type1_13", 2}}, {3, -2, -2, -2, -1, -2, -2, -2, 5}},
        {118, {}, {-2, 2, 2, -2, 2, -2, 4, -2, -2}},
        {118, {{"type1_118", 0}, {"type6_118", 1}}, {-2, 2, 2, -2, 2, -2, 1, -2, -2}},
    };
    for (const Case& c : cases) {
        testsupport::TestEngine eng;
        for (auto [k, v] : c.stored) Prefs::SetInt(k, v);
        EXPECT_EQ(PlayerDatas::AllTypesToInstall(c.car), c.expected) << c.car;
    }
}

// Ties the list of the previous test to mounted parts: for the skirts -2 ends as variant 0, for
// the spoiler as nothing at all.
TEST(BodyKits, ANewCarWearsVariantZeroAndCar118ItsOwnKitWithTheExhaust) {
    {
        // The inner scope ends this engine and its garage before the second car's engine is
        // created.
        testsupport::TestEngine eng;
        tuning::Garage g = tuning::MakeGarage(12);
        eng->Step(1);
        auto* kits = g.car->GetComponent<BodyKits>();
        ASSERT_NE(kits, nullptr);
        EXPECT_EQ(Name(kits->InstalledFrontBumper), "fbumper0");
        EXPECT_EQ(Name(kits->InstalledRearBumper), "rbumper0");
        EXPECT_EQ(Name(kits->installedSkirts), "skirts0");
        EXPECT_EQ(Name(kits->installedHood), "hood0");
        EXPECT_EQ(Name(kits->installedFender), "fender0");
        EXPECT_EQ(Name(kits->InstalledSpoiler), "none");
        EXPECT_EQ(Name(kits->installedAirIntakeHood), "none");
        EXPECT_EQ(Name(kits->installedAirIntakeRoof), "none");
        EXPECT_EQ(kits->newExhaustFoundCount, 0) << "variant 0 has no outlets of its own";
        EXPECT_EQ(kits->InstalledFrontBumper->layer(), 27);
        // A body-coloured part draws with the car's paint material.
        EXPECT_EQ(kits->InstalledFrontBumper->GetComponent<engine::MeshRenderer>()->sharedMaterial(),
                  g.car->GetComponent<CarDatas>()->CarMat);
    }
    testsupport::TestEngine eng;
    tuning::Garage g = tuning::MakeGarage(118);
    eng->Step(1);
    auto* kits = g.car->GetComponent<BodyKits>();
    auto* car = g.car->GetComponent<CarDatas>();
    ASSERT_NE(kits, nullptr);
    // These variants are the defaults of car 118 from the list above: 2 for both bumpers and the
    // hood, 4 for the roof intake.
    EXPECT_EQ(Name(kits->InstalledFrontBumper), "fbumper2");
    EXPECT_EQ(Name(kits->InstalledRearBumper), "rbumper2");
    EXPECT_EQ(Name(kits->installedHood), "hood2");
    EXPECT_EQ(Name(kits->installedAirIntakeRoof), "airintake4");
    EXPECT_EQ(Name(kits->installedSkirts), "skirts0");
    auto* roof = kits->installedAirIntakeRoof->GetComponent<bodyKitValues>();
    ASSERT_TRUE(roof->MainMaterial);
    EXPECT_EQ(roof->MainMaterial->color(), (engine::Color{0, 0, 0, 1})) << "car 118's roof intake is black";
    // The variant number is also the index of the marker, so variant 4 takes the position of
    // airIntakeRoof[4].
    EXPECT_EQ(kits->installedAirIntakeRoof->transform().localPosition(), kits->airIntakeRoof[4]->localPosition());

    // The first rear bumper with outlets takes the exhaust: its outlets move under the car.
    EXPECT_EQ(kits->newExhaustFoundCount, 1);
    // The list has four places and the bumper's outlets fill the first two. The size is asserted
    // first because the next lines index into it.
    ASSERT_EQ(car->exhausts.size(), 4u);
    ASSERT_TRUE(car->exhausts[0] && car->exhausts[1]);
    EXPECT_FALSE(car->exhausts[2]);
    EXPECT_EQ(car->exhausts[0]->gameObject().name(), "exhaust");
    // The outlet now hangs directly from the car and no longer from the bumper it came with.
    EXPECT_EQ(car->exhausts[0]->parent(), &g.car->transform());
    // Kept as a plain pointer, so that the check after the second bumper compares identity and not
    // just the name.
    engine::Transform* first = car->exhausts[0].get();
    // A second bumper with outlets leaves them where they are.
    ASSERT_TRUE(kits->LoadBody(BodyKits::RearBumper, 1));
    // The count rises with each bumper that has outlets, but only the step from 0 to 1 moves
    // outlets into the car's list.
    EXPECT_EQ(kits->newExhaustFoundCount, 2);
    EXPECT_EQ(car->exhausts[0].get(), first);
}

// A stored id is data that may not fit the car, so it has to be checked before it selects a part
// or a marker. A rejected id leaves its own slot empty and does not fall back to variant 0.
TEST(BodyKits, StoredIdsOutsideTheCarsVariantsMountNothing) {
    struct Case {
        const char* key;
        int value;
        int slot;
    } cases[] = {
        {"type2_12", 7, BodyKits::RearBumper},    // beyond the three rear bumpers
        {"type0_12", 9, BodyKits::Spoiler},       // beyond the spoiler markers
        {"type0_12", 0, BodyKits::Spoiler},       // marker 0 is "no spoiler"
        {"type6_12", -5, BodyKits::RoofAirIntake},
        {"type4_12", -1, BodyKits::Hood},         // removed
    };
    for (const Case& c : cases) {
        testsupport::TestEngine eng;
        Prefs::SetInt(c.key, c.value);
        tuning::Garage g = tuning::MakeGarage(12);
        auto* kits = g.car->GetComponent<BodyKits>();
        // No frame has run since MakeGarage, so the slots must already be settled when the build
        // returns.
        EXPECT_FALSE(kits->Installed(c.slot)) << c.key << " = " << c.value;
        EXPECT_EQ(Name(kits->InstalledFrontBumper), "fbumper0") << "other slots are unaffected";
    }
}

TEST(BodyKits, AStoredSpoilerSitsOnItsMarkerInItsStoredColour) {
    testsupport::TestEngine eng;
    // Both keys are written before the garage is made, because the build reads them. The choice
    // and the colour of slot 0 are separate entries.
    Prefs::SetInt("type0_12", 2);
    PlayerDatas::SetColor("type0_C_12", {0, 0, 1, 1});
    tuning::Garage g = tuning::MakeGarage(12);
    eng->Step(1);
    auto* kits = g.car->GetComponent<BodyKits>();
    ASSERT_TRUE(kits->InstalledSpoiler);
    EXPECT_EQ(Name(kits->InstalledSpoiler), "spoiler2");
    // As with the roof intake, variant and marker share the index, here 2.
    EXPECT_EQ(kits->InstalledSpoiler->transform().localPosition(), kits->spoilers[2]->localPosition());
    auto* v = kits->InstalledSpoiler->GetComponent<bodyKitValues>();
    ASSERT_TRUE(v->MainMaterial);
    EXPECT_EQ(v->MainMaterial->color(), (engine::Color{0, 0, 1, 1}));
    // An unpainted bumper shares CarMat with the body. A part with a stored colour must not, or
    // painting it would recolour the whole car.
    EXPECT_NE(v->MainMaterial, g.car->GetComponent<CarDatas>()->CarMat) << "a painted part has its own material";
}
