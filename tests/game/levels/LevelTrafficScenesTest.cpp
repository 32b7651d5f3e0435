// The level traffic of the shipped level scenes: the follow level's red car, the
// spline cars of level 40, the main-loop cars of levels 85 and 86, and none on the
// drag races.
#include <gtest/gtest.h>

#include "LevelDriver.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/core/V.h"
#include "game/levels/MouseCarController.h"
#include "game/world/TrafficWaypointControl.h"

using leveltest::LevelDriver;

namespace {

// Walks the root objects of each loaded scene, so a car parented under another object is not
// found. The pointers are borrowed from the scenes, and their order is that of the scenes and
// their roots.
std::vector<TrafficWaypointControl*> SplineCars(LevelDriver& d) {
    std::vector<TrafficWaypointControl*> out;
    for (engine::Scene* s : d.eng->scenes().loadedScenes())
        for (engine::SceneObject* o : s->GetRootGameObjects())
            if (auto* c = o->GetComponent<TrafficWaypointControl>()) out.push_back(c);
    return out;
}

// Counts the entries that still refer to a car; an empty one adds nothing.
int PhysicsCars() {
    int n = 0;
    for (auto& c : V::TrafficCarsLevels) n += c ? 1 : 0;
    return n;
}

} // namespace

TEST(LevelTrafficScenes, TheFollowLevelsRedCarWaitsForTheStartThenDrivesRouteZero) {
    LevelDriver d;
    ASSERT_TRUE(d.Enter(42));
    ASSERT_TRUE(V::CarToFollow);
    EXPECT_EQ(PhysicsCars(), 0) << "the followed car is the only traffic";
    EXPECT_TRUE(SplineCars(d).empty());
    auto* red = V::CarToFollow.get();
    EXPECT_EQ(red->GetComponent<CarDatas>()->CarId, 32);
    auto* driver = red->GetComponent<MouseCarController>();
    ASSERT_TRUE(driver);
    EXPECT_TRUE(driver->isRacingCar);
    EXPECT_EQ(driver->CurrentWay, 0);
    d.eng->RunFor(2.f);
    EXPECT_TRUE(driver->StopCar) << "held until the level starts";
    // Taken after the two held seconds, this position serves twice: it must lie within 1 of the
    // follow position, and it is the baseline for the drive after the start.
    const engine::Vec3 before = red->transform().position();
    EXPECT_LT(glm::length(before - V::CarToFollowPos), 1.f);
    ASSERT_TRUE(d.PressStart());
    EXPECT_FALSE(driver->StopCar);
    d.eng->RunFor(4.f);
    EXPECT_GT(glm::length(red->transform().position() - before), 8.f) << "it drives off along route 0";
}

TEST(LevelTrafficScenes, SplineCarsOnLevel40MainLoopCarsOn85And86NoneOnTheDragRace) {
    // With both counts at 0, as for levels 57 and 0, the movement loops have nothing to run over
    // and the two count checks decide the case.
    struct Case {
        int id;
        size_t splineCars;
        int physicsCars;
    } cases[] = {{40, 12, 0}, {85, 0, 5}, {86, 0, 5}, {57, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.id));
        LevelDriver d;
        ASSERT_TRUE(d.Enter(c.id));
        ASSERT_TRUE(d.PressStart());
        EXPECT_EQ(SplineCars(d).size(), c.splineCars);
        EXPECT_EQ(PhysicsCars(), c.physicsCars);
        // Holds the route cars first, then the spline cars. The loops after the run must visit
        // them in the same order, because k carries on from one into the other: on level 40 the
        // spline cars take 0 to 11, on level 85 the route cars take 0 to 4.
        std::vector<engine::Vec3> start;
        for (auto& car : V::TrafficCarsLevels) start.push_back(car->transform().position());
        for (auto* car : SplineCars(d)) start.push_back(car->transform().position());
        d.eng->RunFor(4.f);
        size_t k = 0;
        for (auto& car : V::TrafficCarsLevels) {
            const engine::Vec3 p = car->transform().position();
            // Straight-line distance, so more than 10 in 4 s needs an average above 2.5 per
            // second.
            EXPECT_GT(glm::length(p - start[k++]), 10.f) << "a route car drives";
            EXPECT_GT(p.y, -1.f) << "on the level's ground";
        }
        for (auto* car : SplineCars(d)) EXPECT_GT(glm::length(car->transform().position() - start[k++]), 10.f);
    }
}
