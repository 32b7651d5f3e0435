// The level traffic layouts by scene, level and online state, and the placing of
// route cars from a scene's routes.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "game/core/V.h"
#include "game/levels/MouseCarController.h"
#include "game/levels/TargetControll.h"
#include "game/world/TrafficCarControl.h"

using Control = TrafficCarControl;
using Kind = TrafficCarControl::Kind;

TEST(LevelTraffic, LayoutTable) {
    using P = TrafficCarControl::Place;
    struct Case {
        int scene, level;
        bool online;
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
        EXPECT_EQ(l.kind, c.kind) << "scene " << c.scene << " level " << c.level;
        EXPECT_EQ(l.cars, c.cars) << "scene " << c.scene << " level " << c.level;
    }
}

TEST(LevelTraffic, RouteCarsArePlacedWhereTheRouteHasThePointsAndDestroyedOnce) {
    testsupport::TestEngine eng{0.02f};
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
    EXPECT_EQ(control->PlaceLayout(l), 2);
    ASSERT_EQ(V::TrafficCarsLevels.size(), 2u);
    auto* first = V::TrafficCarsLevels[0].get();
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->transform().position().z, 10, 1e-3f);
    EXPECT_NEAR(first->transform().position().y, 1, 1e-3f);
    auto* mcc = first->GetComponent<MouseCarController>();
    ASSERT_TRUE(mcc);
    EXPECT_EQ(mcc->current_tar_index, 3);
    EXPECT_EQ(mcc->sign, 1);
    EXPECT_EQ(mcc->CurrentWay, 0);
    EXPECT_FLOAT_EQ(mcc->TargetSpeed, 20);
    EXPECT_EQ(V::TrafficCarsLevels[1]->GetComponent<MouseCarController>()->CurrentWay, 1);

    control->DestroyAllTrafficCar();
    eng->Step(1);
    for (auto& c : V::TrafficCarsLevels) EXPECT_FALSE(c) << "destroyed";
    control->DestroyAllTrafficCar();  // nothing left to destroy
    eng->Step(1);
    engine::Destroy(holder);
    eng->Step(1);
    EXPECT_TRUE(V::TrafficCarsLevels.empty()) << "the list goes with the scene's spawner";
}
