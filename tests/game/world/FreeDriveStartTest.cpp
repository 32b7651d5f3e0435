// The six start choices of free drive, played headless on the fixed clock.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/cars/CarDatas.h"
#include "game/levels/SceneMenu.h"

using worldtest::FreeDrive;

TEST(FreeDriveStart, EachChoiceEndsDrivingOnASpawnPointWithItsPartLoaded) {
    struct Case {
        const char* what;
        int environment;
        bool home, homeOpen, lowMemory;
        int part;             // the world part that must be in
        int startIndex;       // V::CurrentIndexArrayPositionCar right after the spawn
        float handOverAt;     // real seconds after the start when the driving menu shows
        bool atHome;
    } cases[] = {
        {"main city", 0, false, false, false, 14, 845, 1.6f, false},
        {"road 1", 1, false, false, false, 19, 343, 1.1f, false},
        {"desert", 2, false, false, false, 15, 118, 1.1f, false},
        {"mountain", 3, false, false, false, 16, 1087, 1.6f, false},
        {"race track", 4, false, false, false, 23, 1087, 1.1f, false},
        {"home", 0, true, true, false, 17, 845, 1.6f, true},
        {"home on a low-memory device", 0, true, true, true, 17, 845, 1.1f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreeDrive game(c.environment, c.home);
        // The scene reads both from the device and the stored home.
        engine::Prefs::SetInt("homeOpen", c.homeOpen ? 1 : 0);
        game.eng->device().systemMemoryMB = c.lowMemory ? 1000 : 4096;
        ASSERT_NE(game.Start(), nullptr);
        ASSERT_TRUE(V::car) << "the player's car is made at the start";
        EXPECT_EQ(V::MenuIndex, int(SceneMenu::Loading));
        EXPECT_EQ(V::car->GetComponent<CarDatas>()->current_tar_index, c.startIndex);
        SceneControl* sc = V::sceneControl.get();
        ASSERT_NE(sc, nullptr);
        // The car stands 1 m above one of the environment's spawn points.
        const auto& points = c.environment == 0 ? sc->spawnPointsCity
                             : c.environment == 1 ? sc->spawnPointsHighway
                             : c.environment == 2 ? sc->spawnPointsDesert
                             : c.environment == 3 ? sc->spawnPointsMountain
                                                  : sc->spawnPointsRacing;
        ASSERT_EQ(points.size(), 8u);
        float nearest = 1e9f;
        for (auto& p : points) nearest = std::min(nearest, glm::length(V::car->transform().position() - p->position() - engine::Vec3(0, 1, 0)));
        EXPECT_LT(nearest, 0.01f);
        const float start = float(engine::Time::realtimeSinceStartup());
        float handOver = -1;
        for (int f = 0; f < 300 && handOver < 0; ++f) {
            game.eng->Step(1);
            if (V::MenuIndex == int(SceneMenu::Driving)) handOver = float(engine::Time::realtimeSinceStartup()) - start;
        }
        EXPECT_NEAR(handOver, c.handOverAt, 0.1f) << "hand-over time";
        EXPECT_TRUE(game.Resident().count(c.part)) << "part " << c.part;
        EXPECT_EQ(game.MostCopies(), 1);
        if (c.atHome) {
            // The person has got out: the car is parked at the home, the person by it.
            EXPECT_TRUE(V::OutOfCar);
            ASSERT_TRUE(V::lastUsedCar);
            EXPECT_LT(glm::length(V::lastUsedCar->transform().position() - sc->carInHomePos->position()), 1.5f);
            ASSERT_TRUE(V::driverPerson);
            EXPECT_LT(glm::length(V::driverPerson->transform().position() - sc->personInHomePos->position()), 1.5f);
            EXPECT_EQ(game.Resident().count(14), c.lowMemory ? 0u : 1u) << "the city waits for a normal device only";
        }
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    }
    V::startInHome = false;
}
