// The level traffic layouts by scene, level and online state, and the placing of
// route cars from a scene's routes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/core/V.h"
#include "game/levels/MouseCarController.h"
#include "game/levels/TargetControll.h"
#include "game/world/TrafficCarControl.h"
#include "game/world/TrafficCarTriger.h"
#include "game/driving/Drivetrain.h"
#include "game/world/TrafficWaypointControl.h"
#include "game/world/TriggerScriptTrafficCarWaypoint.h"
#include "engine/kits/PathManager.h"
#include "engine/kits/SplineMove.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using Control = TrafficCarControl;
using Kind = TrafficCarControl::Kind;

// LayoutFor is called without an engine: scene, level, online state and stored car number go in, a
// kind and a list of {route, point} pairs come out. The pairs are compared in order, so reordering
// a layout fails here too.
TEST(LevelTraffic, LayoutTable) {
    using P = TrafficCarControl::Place;
    struct Case {
        int scene, level;
        bool online;
        // The stored number does not act alike everywhere. In scene 5 a value of 2 keeps the first
        // two of the three cars, and in scene 8 level 61 a value of 0 leaves none, while scene 14
        // level 86 online still gets its five cars with 0.
        int number;
        Kind kind;
        std::vector<P> cars;
    } cases[] = {
        {5, 12, false, 3, Kind::Cars, {{0, 0}, {0, 4}, {0, 8}}},
        {5, 42, false, 2, Kind::Cars, {{0, 0}, {0, 4}}},  // the scene rule comes first
        {4, 42, false, 3, Kind::FollowedCar, {}},
        {6, 20, true, 3, Kind::Cars, {{0, 1}, {0, 18}, {0, 12}, {1, 1}, {2, 3}, {3, 2}}},
        {8, 40, false, 3, Kind::SplineCars,
         {{0, 0}, {0, 5}, {0, 10}, {0, 15}, {0, 20}, {0, 25}, {0, 30}, {0, 35}, {0, 40}, {3, 10}, {3, 18}, {3, 26}}},
        {8, 55, false, 3, Kind::Cars, {{0, 50}, {0, 100}, {0, 140}, {1, 50}, {1, 120}}},
        {14, 85, false, 3, Kind::Cars, {{-1, 60}, {-1, 90}, {-1, 40}, {-1, 50}, {-1, 70}}},
        {14, 86, true, 0, Kind::Cars, {{-1, 60}, {-1, 90}, {-1, 40}, {-1, 50}, {-1, 70}}},
        {8, 57, false, 3, Kind::None, {}},
        {8, 60, false, 3, Kind::None, {}},
        {8, 61, false, 2, Kind::Cars, {{0, 2}, {1, 2}}},
        {8, 61, true, 2, Kind::None, {}},
        {8, 61, false, 0, Kind::Cars, {}},
    };
    for (const Case& c : cases) {
        const auto l = Control::LayoutFor(c.scene, c.level, c.online, c.number);
        // The kind is checked apart from the list because an empty list goes with None, with
        // FollowedCar and with Cars when the number is 0.
        EXPECT_EQ(l.kind, c.kind) << "scene " << c.scene << " level " << c.level;
        EXPECT_EQ(l.cars, c.cars) << "scene " << c.scene << " level " << c.level;
    }
}

TEST(LevelTraffic, RouteCarsArePlacedWhereTheRouteHasThePointsAndDestroyedOnce) {
    testsupport::TestEngine eng{0.02f};
    // The list is global and outlives an engine, so each test that counts its entries empties it
    // first.
    V::TrafficCarsLevels.clear();
    auto* holder = eng->CreateObject("Targets");
    auto* routes = holder->AddComponent<TargetControll>();
    // Route 0 along +z, route 1 along +x; 20 points 5 m apart.
    routes->targets1V3.assign(2, {});
    for (int k = 0; k < 20; ++k) {
        routes->targets1V3[0].push_back({0, 0, 5.f * k});
        routes->targets1V3[1].push_back({5.f * k, 0, 50});
    }
    auto* control = holder->AddComponent<TrafficCarControl>();
    control->targetControll = routes;
    control->targetSpeed = 22;
    // Point 18 is the last that still has a point to look at; 19 and route 2 do not exist.
    TrafficCarControl::Layout l{Kind::Cars, {{0, 2}, {1, 18}, {1, 19}, {2, 1}}};
    // The result counts the cars really placed. Four are asked for, and the two whose route or
    // next point is missing are skipped without stopping the rest.
    EXPECT_EQ(control->PlaceLayout(l), 2);
    ASSERT_EQ(V::TrafficCarsLevels.size(), 2u);
    auto* first = V::TrafficCarsLevels[0].get();
    ASSERT_TRUE(first);
    // Point 2 lies at 2 * 5 = 10 m, and the car is set 1 m above the route. It aims at the next
    // point, 3, which is why a start on the very last point is refused.
    EXPECT_NEAR(first->transform().position().z, 10, 1e-3f);
    EXPECT_NEAR(first->transform().position().y, 1, 1e-3f);
    auto* mcc = first->GetComponent<MouseCarController>();
    ASSERT_TRUE(mcc);
    EXPECT_EQ(mcc->current_tar_index, 3);
    EXPECT_EQ(mcc->sign, 1);
    EXPECT_EQ(mcc->CurrentWay, 0);
    // 2 below the 22 given to the control.
    EXPECT_FLOAT_EQ(mcc->TargetSpeed, 20);
    EXPECT_EQ(V::TrafficCarsLevels[1]->GetComponent<MouseCarController>()->CurrentWay, 1);

    control->DestroyAllTrafficCar();
    // Destruction takes effect with the step, so the references are tested only after it.
    eng->Step(1);
    for (auto& c : V::TrafficCarsLevels) EXPECT_FALSE(c) << "destroyed";
    control->DestroyAllTrafficCar();  // nothing left to destroy
    eng->Step(1);
    // Destroying the holder takes the TrafficCarControl with it, and that is what has to empty the
    // global list; otherwise the next scene would begin with dead entries.
    engine::Destroy(holder);
    eng->Step(1);
    EXPECT_TRUE(V::TrafficCarsLevels.empty()) << "the list goes with the scene's spawner";
}

TEST(LevelTraffic, SplineCarsOfTheSplineLayoutDriveTheirPathsAndStopForABlocker) {
    testsupport::TestEngine eng{0.02f};
    V::TrafficCarsLevels.clear();
    auto* holder = eng->CreateObject("Traffic");
    auto* routes = holder->AddComponent<TargetControll>();
    // Four waypoint paths, loops of 48 waypoints round the origin (radius 60 + 20 m per path).
    for (int p = 0; p < 4; ++p) {
        std::vector<engine::Vec3> loop;
        for (int k = 0; k < 48; ++k) {
            // Waypoints are 7.5 degrees apart, beginning on +z, and the radii are 60, 80, 100 and
            // 120 m for paths 0 to 3.
            const float a = 6.2831853f * float(k) / 48.f, r = 60.f + 20.f * float(p);
            loop.push_back({r * std::sin(a), 0, r * std::cos(a)});
        }
        auto* path = eng->CreateObject("Path " + std::to_string(p))->AddComponent<engine::PathManager>();
        path->SetWaypoints(loop);
        routes->pathWaypoints.emplace_back(path);
    }
    auto* control = holder->AddComponent<TrafficCarControl>();
    control->targetControll = routes;
    // Twelve cars come although the stored number is 0, so the spline layout does not depend on
    // it. Nine go on path 0 and three on path 3.
    EXPECT_EQ(control->PlaceLayout(Control::LayoutFor(2, 40, false, 0)), 12);
    EXPECT_TRUE(V::TrafficCarsLevels.empty()) << "no physics traffic";
    std::vector<TrafficWaypointControl*> cars;
    // Spline cars are not entered in V::TrafficCarsLevels, so they are gathered from the scene's
    // roots. The indices used below count on the roots being listed in the order of creation: 0 to
    // 8 on path 0, 9 to 11 on path 3.
    for (engine::SceneObject* o : eng->scenes().activeScene().GetRootGameObjects())
        if (auto* c = o->GetComponent<TrafficWaypointControl>()) cars.push_back(c);
    ASSERT_EQ(cars.size(), 12u);
    std::vector<engine::Vec3> start;
    for (auto* c : cars) {
        start.push_back(c->transform().position());
        // The body has to be kinematic because the spline mover sets its position, and physics
        // forces would pull it off the path.
        EXPECT_TRUE(c->rb && c->rb->isKinematic());
        EXPECT_GE(c->targetSpeed, 36);
        EXPECT_LE(c->targetSpeed, 49);
        EXPECT_TRUE(c->transform().Find("body")) << "a body is mounted";
        EXPECT_TRUE(c->tstcw);
    }
    // Path 3 holds the last three, at waypoints 10, 18 and 26 of the 140 m loop.
    EXPECT_NEAR(glm::length(start[9]), 120.f, 0.5f);
    eng->RunFor(2.f);
    for (size_t k = 0; k < cars.size(); ++k) {
        // Straight-line distance from the start, which on a loop is shorter than the way driven.
        EXPECT_GT(glm::length(cars[k]->transform().position() - start[k]), 20.f) << "car " << k << " moves";
        // On its loop: the mover never leaves the path.
        const float r = glm::length(cars[k]->transform().position());
        EXPECT_TRUE(std::abs(r - 60.f) < 1.f || std::abs(r - 120.f) < 1.f) << r;
    }

    // A parked car across the road ahead of one: it glides to a halt and stays while it
    // stands there, and drives on when the blocker is gone.
    TrafficWaypointControl* car = cars[11];
    const engine::Vec3 ahead = car->transform().position() + car->transform().forward() * 12.f;
    auto* blocker = eng->CreateObject("parked");
    blocker->SetTag("Car");
    blocker->transform().SetPosition(ahead);
    blocker->transform().SetRotation(car->transform().rotation());
    // The box is 40 m long and centred 12 m ahead, so it reaches from about 8 m behind the car's
    // position to 32 m ahead. The car therefore still has it in front after gliding on while it
    // slows.
    blocker->AddComponent<engine::BoxCollider>()->SetSize({6, 3, 40});
    eng->RunFor(4.f);
    EXPECT_GE(car->tstcw->count, 1);
    EXPECT_LT(car->sm->speed, 1.f);
    // Measured only after 4 s, when the glide is over, so that the next second shows standing
    // still and not braking.
    const engine::Vec3 held = car->transform().position();
    eng->RunFor(1.f);
    EXPECT_LT(glm::length(car->transform().position() - held), 1.f);
    engine::Destroy(blocker);
    eng->RunFor(2.f);
    // A blocker that is destroyed must leave the count just as one that drives away, or the car
    // would wait for something that no longer exists.
    EXPECT_EQ(car->tstcw->count, 0);
    EXPECT_GE(car->targetSpeed, 35);
    EXPECT_GT(car->sm->speed, 20.f);
}

// JunctionDraws tells how many outcomes a car on route w at point p can draw, and JunctionWay
// turns one draw into a new route and point. Both are plain lookups, so every outcome is checked
// without chance. The same junction can answer by position: on route 0 "cross2" sends point 21 to
// {1, 24} but point 263 to {1, 119}, and point 100 gets no draw.
TEST(LevelTraffic, JunctionTableOfTheLevelRoads) {
    using W = TrafficCarTriger::Way;
    // The answer for a car that keeps its route; callers have to test for it before using the
    // values as indices.
    const W stay{-1, -1};
    struct Case {
        const char* junction;
        int w, p, draws;
        std::vector<W> ways;  // by draw
    } cases[] = {
        {"cross1", 0, 10, 3, {{0, 151}, {2, 1}, stay}},   {"cross1", 1, 131, 3, {{0, 151}, {2, 1}, stay}},
        {"cross1", 1, 139, 3, {{0, 151}, {2, 1}, stay}},  {"cross1", 0, 11, 0, {}},
        {"cross1", 1, 140, 0, {}},                        {"cross1", 2, 50, 3, {{0, 7}, {1, 136}, {2, 1}}},
        {"cross2", 0, 21, 3, {{1, 24}, {0, 271}, stay}},  {"cross2", 0, 263, 3, {{1, 119}, {0, 16}, stay}},
        {"cross2", 0, 100, 0, {}},                        {"cross2", 1, 100, 3, {{1, 121}, {0, 14}, stay}},
        {"cross3", 0, 24, 2, {{0, 225}, stay}},           {"cross3", 1, 24, 2, {{0, 35}, stay}},
        {"cross3", 0, 25, 0, {}},                         {"cross4", 0, 281, 2, {{0, 183}, {0, 79}}},
        {"cross4", 0, 280, 2, {{1, 1}, stay}},            {"cross4", 1, 10, 0, {}},
        {"cross5", 0, 5, 2, {{0, 87}, stay}},             {"cross5", 2, 5, 2, {{0, 170}, stay}},
        {"cross5", 1, 5, 0, {}},                          {"cross6", 1, 5, 2, {{3, 1}, stay}},
        {"cross6", 4, 5, 2, {{1, 70}, {0, 253}}},         {"cross6", 2, 5, 0, {}},
        {"cross7", 0, 5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.junction) + " w " + std::to_string(c.w) + " p " + std::to_string(c.p));
        EXPECT_EQ(TrafficCarTriger::JunctionDraws(c.junction, c.w, c.p), c.draws);
        for (int r = 0; r < int(c.ways.size()); ++r)
            EXPECT_EQ(TrafficCarTriger::JunctionWay(c.junction, c.w, c.p, r), c.ways[size_t(r)]) << "draw " << r;
        // A draw equal to the count is already out of range. For the rows with 0 draws this asks
        // for draw 0, so a junction that does not concern the car also answers stay.
        EXPECT_EQ(TrafficCarTriger::JunctionWay(c.junction, c.w, c.p, c.draws), stay) << "past the last draw";
    }
}

// Calls OnTriggerEnter by hand with made-up colliders and follows one car through recycling, a
// junction, the wait after it and both ramps. The steps build on each other, since the car's
// route, point and JustENtered carry over.
TEST(LevelTraffic, TriggersOfTheLevelRoadsRecycleTurnAndLeadOntoTheBridge) {
    testsupport::TestEngine eng{0.02f};
    V::TrafficCarsLevels.clear();
    // A global flag that an earlier free-drive test may have left set; the level routes are under
    // test here.
    V::isFreeDriveMode = false;
    auto* holder = eng->CreateObject("Targets");
    auto* routes = holder->AddComponent<TargetControll>();
    // Five routes of 300 points 2 m apart, side by side.
    routes->targets1V3.assign(5, {});
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 300; ++k) routes->targets1V3[size_t(r)].push_back({10.f * r, 0, 2.f * k});
    auto* control = holder->AddComponent<TrafficCarControl>();
    control->targetControll = routes;
    // Point 100 is 200 m along the route, far enough from point 2 for the recycling below to show.
    engine::SceneObject* car = control->CreateTrafficCar(0, 100);
    ASSERT_TRUE(car);
    // One step lets the new components start before their links are read.
    eng->Step(1);
    auto* tct = car->GetComponent<TrafficCarTriger>();
    auto* mcc = car->GetComponent<MouseCarController>();
    ASSERT_TRUE(tct && mcc);
    EXPECT_EQ(tct->targetControll.get(), routes) << "the level's routes";
    // The object's name picks the junction or ramp and the tag picks the kind of trigger; a null
    // tag leaves the object untagged.
    auto trigger = [&](const char* name, const char* tag) {
        auto* o = eng->CreateObject(name);
        if (tag) o->SetTag(tag);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        return box;
    };

    // The end of the road sends the car back to point 2 of its route, standing, in first gear.
    mcc->StopCar = true;
    tct->OnTriggerEnter(*trigger("end", "TrafficRestrict"));
    // Point 2 lies at 2 * 2 = 4 m. The car is put down 1.3 m above the route and aims at point 3.
    EXPECT_NEAR(car->transform().position().z, 4, 1e-3f);
    EXPECT_NEAR(car->transform().position().y, 1.3f, 1e-3f);
    EXPECT_EQ(mcc->current_tar_index, 3);
    EXPECT_FALSE(mcc->StopCar);
    EXPECT_EQ(car->GetComponent<Drivetrain>()->gear, 2);

    // A junction: route 0 at point 20 meets "cross3": on to route 0 point 225, or stays.
    mcc->current_tar_index = 20;
    auto* cross = trigger("cross3", "cross");
    tct->OnTriggerEnter(*cross);
    // The wait begins whichever way was drawn, so staying on the route sets the flag as well.
    EXPECT_TRUE(tct->JustENtered);
    EXPECT_TRUE(mcc->current_tar_index == 225 || mcc->current_tar_index == 20) << mcc->current_tar_index;
    EXPECT_EQ(mcc->CurrentWay, 0);
    // For 2 s no other junction counts; a ramp still does.
    mcc->current_tar_index = 20;
    tct->OnTriggerEnter(*trigger("cross6", "cross"));
    EXPECT_EQ(mcc->current_tar_index, 20);
    tct->OnTriggerEnter(*trigger("toBridge2", "cross"));
    EXPECT_EQ(mcc->CurrentWay, 4);
    // A ramp leads to point 1 of the bridge route, and the car's own target list has to be
    // refilled along with the index, or the index would run over the old route's points.
    EXPECT_EQ(mcc->current_tar_index, 1);
    EXPECT_EQ(mcc->targets.size(), 300u);
    // Just over the 2 s wait, as the flag is cleared by time and not by leaving the junction.
    eng->RunFor(2.1f);
    EXPECT_FALSE(tct->JustENtered);
    // Drawn many times, both ways of "cross3" come up.
    std::set<int> seen;
    for (int k = 0; k < 40; ++k) {
        // Clears the wait by hand instead of running 2 s for each of the 40 draws.
        tct->ResetJustEntered();
        // Puts the car back on route 0 at point 20, because after a draw of 225 it would meet the
        // junction from another position. With two outcomes, 40 draws make missing one of them
        // practically impossible.
        tct->ChangeTarget(0, 20);
        tct->OnTriggerEnter(*cross);
        seen.insert(mcc->current_tar_index);
    }
    EXPECT_EQ(seen, (std::set<int>{20, 225}));
    // The ramp is recognised by its name alone, as this one carries no tag.
    tct->OnTriggerEnter(*trigger("toBridge1", nullptr));
    EXPECT_EQ(mcc->CurrentWay, 0);
    EXPECT_EQ(mcc->current_tar_index, 1);
}
