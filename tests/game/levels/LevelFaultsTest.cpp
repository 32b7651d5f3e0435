// Mended faults of the level flow: the racing watchdog, the all-levels event that
// counts levels completed without a time, and the gearbox mode chosen on foot.
#include <gtest/gtest.h>

#include "LevelDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"
#include "game/levels/LevelScript.h"

using engine::Prefs;
using leveltest::LevelDriver;

TEST(LevelFaults, ARaceWhoseCarsNeverReachTheLineFails) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(58));
    ASSERT_TRUE(d.PressStart());
    // Both cars held where they stand.
    for (auto* car : {V::car.get(), V::RacingCarLevel.get()}) car->GetComponent<engine::Rigidbody>()->SetKinematic(true);
    d.eng->RunFor(59.f);
    EXPECT_EQ(V::MenuIndex, 1) << "still waiting for the cars";
    ASSERT_TRUE(d.RunUntil([] { return V::MenuIndex == 5; }, 3));
    EXPECT_EQ(V::failString, "The race could not start!");
}

TEST(LevelFaults, AllLevelsEventCountsLevelsCompletedWithoutATime) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(0));
    // Every level of the order but the last one has a result; levels without a
    // countdown store 0.
    for (size_t i = 0; i + 2 < V::IDOrderLevels.size(); ++i)
        Prefs::SetFloat("bestResultID" + std::to_string(V::IDOrderLevels[i]), i % 2 ? 0.f : 12.f);
    PlayerDatas::SendDoneInOneDay();
    EXPECT_FALSE(Prefs::HasKey("DoneInOneDaySend")) << "one level is still open";
    Prefs::SetFloat("bestResultID" + std::to_string(V::IDOrderLevels[V::IDOrderLevels.size() - 2]), 0.f);
    PlayerDatas::SendDoneInOneDay();
    EXPECT_EQ(Prefs::GetInt("DoneInOneDaySend", 0), 1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("bestResultID" + std::to_string(V::IDOrderLevels[1]), -1), 0) << "bests stay";
}

TEST(LevelFaults, GearboxModeChosenOnFootWaitsForTheCar) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(0));
    ASSERT_TRUE(d.PressStart());
    // The player has left the car.
    V::OutOfCar = true;
    V::car = nullptr;
    auto* drivetrain = V::FirstCarLevel->GetComponent<Drivetrain>();
    ASSERT_TRUE(drivetrain->automatic);
    V::levelScript->SelectedManualShiftingMode(2, false);
    EXPECT_EQ(Prefs::GetInt("ManualShiftingMode", -1), 2);
    EXPECT_TRUE(drivetrain->automatic) << "no car to change on foot";
    V::levelScript->StartLevel();  // replay: the driver is put back into the car
    EXPECT_FALSE(drivetrain->automatic);
    EXPECT_TRUE(drivetrain->canStall) << "hard: can stall";
    EXPECT_FALSE(drivetrain->autoClutch) << "hard: manual clutch";
}
