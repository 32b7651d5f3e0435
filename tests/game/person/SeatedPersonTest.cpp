// The player's person seated at the wheel by the body solver, in free drive.
#include <gtest/gtest.h>

#include "../world/WorldFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/levels/SceneMenu.h"
#include "game/person/DriverController.h"
#include "game/person/PersonIk.h"
#include "game/person/PersonSkins.h"

using engine::Vec3;

TEST(SeatedPerson, PointsEveryEffectorAtItsSeatTargetWithTheTablesWeights) {
    worldtest::FreeDrive game(0);
    engine::Prefs::DeleteKey("SelectedPerson");
    game.Start();
    // The loading menu holds game time; the person comes 0.1 s of game time after the car starts.
    for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) game.eng->Step(1);
    game.eng->RunFor(0.15f);
    ASSERT_TRUE(V::car);
    auto* dc = V::car->GetComponent<DriverController>();
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(V::driverPerson) << "the player's person is made 0.1 s after the car starts";
    // No stored skin: one of 0..5 is chosen and kept for the next scene.
    const int skin = engine::Prefs::GetInt("SelectedPerson", -1);
    EXPECT_GE(skin, 0);
    EXPECT_LE(skin, 5);
    EXPECT_EQ(V::car->GetComponent<CarDatas>()->CurrentPerson.get(), V::driverPerson.get());
    auto* ik = V::driverPerson->GetComponent<PersonIk>();
    ASSERT_NE(ik, nullptr);
    EXPECT_FLOAT_EQ(ik->IKPositionWeight, 1.f);
    const auto& bp = dc->driverBodyPoints;
    struct Row {
        PersonIk::Effector e;
        const engine::Ref<engine::SceneObject>& target;
        float position, rotation;
    } rows[] = {
        {PersonIk::LeftHand, bp.LHand, 1, 1},       {PersonIk::RightHand, bp.RHand, 1, 1},
        {PersonIk::LeftFoot, bp.LFoot, 1, 1},       {PersonIk::RightFoot, bp.RFoot, 1, 1},
        {PersonIk::LeftThigh, bp.LThigh, 0.5f, 0.5f}, {PersonIk::RightThigh, bp.RThigh, 0.5f, 0.5f},
        {PersonIk::LeftShoulder, bp.LUpperArm, 1, 0}, {PersonIk::RightShoulder, bp.RUpperArm, 1, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.e));
        const auto& ef = ik->effectors[size_t(r.e)];
        ASSERT_TRUE(r.target);
        EXPECT_EQ(ef.target.get(), &r.target->transform());
        EXPECT_FLOAT_EQ(ef.positionWeight, r.position);
        EXPECT_FLOAT_EQ(ef.rotationWeight, r.rotation);
    }
    for (int c = 0; c < PersonIk::kChains; ++c) EXPECT_FLOAT_EQ(ik->chains[size_t(c)].weight, 1.f);
    // After a frame the hands and feet are on their targets, the shoulders on theirs.
    game.eng->Step(1);
    auto near = [](const engine::Ref<engine::Transform>& bone, const engine::Ref<engine::SceneObject>& t) {
        return glm::length(bone->position() - t->transform().position());
    };
    EXPECT_LT(near(ik->bones[PersonIk::LeftArm][2], bp.LHand), 0.01f);
    EXPECT_LT(near(ik->bones[PersonIk::RightArm][2], bp.RHand), 0.01f);
    EXPECT_LT(near(ik->bones[PersonIk::LeftLeg][2], bp.LFoot), 0.01f);
    EXPECT_LT(near(ik->bones[PersonIk::RightLeg][2], bp.RFoot), 0.01f);
    EXPECT_LT(near(ik->bones[PersonIk::LeftArm][0], bp.LUpperArm), 0.01f);
    // The driver sits on the wheel's side (left) and the head point is made above the head.
    EXPECT_LT(V::driverPerson->transform().localPosition().x, 0.f);
    ASSERT_TRUE(dc->camDriverView);
    EXPECT_EQ(dc->camDriverView->name(), "driverViewCam");
}

TEST(SeatedPerson, SkinsAndStoredChoices) {
    testsupport::TestEngine eng;
    PersonSkins::Ensure();
    struct {
        const char* path;
        bool exists;
    } paths[] = {{"person0", true}, {"persons/person16", true}, {"person16", true}, {"person17", false}, {"personx", false}};
    for (auto& p : paths) EXPECT_EQ(engine::Resources::Load(p.path) != nullptr, p.exists) << p.path;
    struct {
        int stored;
        int low, high;
    } choices[] = {{9, 9, 9}, {16, 16, 16}, {40, 0, 5}, {-3, 0, 5}};
    for (auto& c : choices) {
        engine::Prefs::SetInt("SelectedPerson", c.stored);
        const int n = DriverController::ChosenSkin();
        EXPECT_GE(n, c.low) << c.stored;
        EXPECT_LE(n, c.high) << c.stored;
        EXPECT_EQ(engine::Prefs::GetInt("SelectedPerson", -1), n) << "the choice is kept";
    }
}
