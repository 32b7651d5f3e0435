// Faults of the free-drive start and the lane readers, mended: a world part that
// never loads, a car that cannot be made, lane indices outside their lanes, lanes
// that were never published, and the zone probe's own layer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "WorldFixture.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/levels/SceneMenu.h"

using worldtest::FreeDrive;

TEST(WorldMends, APartThatNeverLoadsEndsTheWaitWithAMessageAndTheMainMenu) {
    FreeDrive game(0);
    // The main city's scene cannot be built: its load never completes.
    game.eng->scenes().RegisterGenerated(14, "MainCity", [] { return nlohmann::json::object(); });
    game.Start();
    std::string message;
    int menuAt = -1;
    for (int f = 0; f < 2500 && menuAt < 0; ++f) {
        game.eng->Step(1);
        if (V::mainController && V::mainController->MessageLabel && V::mainController->MessageLabel->gameObject().activeSelf())
            message = V::mainController->MessageLabel->text();
        if (game.eng->scenes().activeSceneBuildIndex() == testgame::kMainMenu) menuAt = f;
    }
    EXPECT_GT(menuAt, int(FreeDriveControl::kFirstPartWaitLimit / 0.02f)) << "the start waited its time";
    EXPECT_NE(menuAt, -1) << "back in the main menu";
    EXPECT_NE(message.find("could not be loaded"), std::string::npos) << message;
}

// The low-memory notice leaves free drive the UI root's way: the car's fuel is stored
// and the main menu loads.
TEST(WorldMends, ALowMemoryNoticeStoresTheCarAndLeavesForTheMainMenu) {
    FreeDrive game(0);
    game.Start();
    game.eng->Step(100);
    ASSERT_TRUE(V::FirstCarMultiPlayer && V::freeDriveControl);
    const auto* datas = V::FirstCarMultiPlayer->GetComponent<CarDatas>();
    ASSERT_NE(datas, nullptr);
    const std::string key = "CurrentFuel" + std::to_string(datas->CarId);
    engine::Prefs::DeleteKey(key);
    V::freeDriveControl->OnLowMemory();
    EXPECT_TRUE(engine::Prefs::HasKey(key)) << "fuel stored on the way out";
    bool inMenu = false;
    for (int f = 0; f < 500 && !inMenu; ++f) {
        game.eng->Step(1);
        inMenu = game.eng->scenes().activeSceneBuildIndex() == testgame::kMainMenu;
    }
    EXPECT_TRUE(inMenu);
}

TEST(WorldMends, ACarThatCannotBeMadeGivesWayToTheFirstFreeCar) {
    FreeDrive game(2);
    engine::Prefs::SetInt("LastCarId", 999);
    game.Start();
    ASSERT_TRUE(V::car);
    EXPECT_EQ(V::car->GetComponent<CarDatas>()->CarId, V::firstFreeCar);
}

TEST(WorldMends, LaneIndicesOutsideTheirLanesAreClampedOrWrapped) {
    FreeDrive game(2);
    game.Start();
    game.eng->Step(80);
    FreeDriveControl& fdc = *V::freeDriveControl;
    const int n = int(fdc.targetsMainLoop.size()), m = int(fdc.targetsMountainBig.size());
    struct Case {
        int main, mountain;   // indices before one step
        int mainAfter;        // -1: any in 2 .. n-2
        float mainDistance;   // 200: reported far
        bool mountainInLoop;
    } cases[] = {
        {-1, -1, -1, -1, true},
        {0, 0, -1, -1, true},
        {n - 1, m - 1, n - 1, 200, true},
        {n + 40, m + 40, n + 40, 200, true},
    };
    for (auto c : cases) {
        fdc.current_tar_index = c.main;
        fdc.current_tar_indexMountain = c.mountain;
        const float d = fdc.FindClose();
        fdc.FindCloseMountain();
        if (c.mainAfter >= 0) {
            EXPECT_EQ(fdc.current_tar_index, c.mainAfter) << c.main;
        } else {
            EXPECT_TRUE(fdc.current_tar_index >= 2 && fdc.current_tar_index <= n - 2) << c.main;
        }
        if (c.mainDistance == 200) {
            EXPECT_EQ(d, 200) << c.main;
        }
        EXPECT_TRUE(fdc.current_tar_indexMountain >= 2 && fdc.current_tar_indexMountain <= m - 2) << c.mountain;
    }
    // A rescue from an index off either end of the main loop lands on its first or last points.
    auto* rb = V::car->GetComponent<engine::Rigidbody>();
    for (int index : {-5, 0, n + 100}) {
        rb->SetKinematic(true);
        V::CurrentIndexArrayPositionCar = index;
        V::CloserMountain = false;
        V::TriggerCheck = 0;
        V::OnStraightRoad = V::nearIsland = false;
        fdc.ToRoadAfter();
        const engine::Vec3 at = V::car->transform().position();
        const engine::Vec3 end = index < 6 ? fdc.targetsMainLoop.front() : fdc.targetsMainLoop.back();
        EXPECT_LT(glm::length(at - end - engine::Vec3(0, 1.5f, 0)), 6.f) << index;
    }
}

TEST(WorldMends, WithoutLanesTrackingReportsFarAndARescueMovesNothing) {
    FreeDrive game(2);
    game.Start();
    game.eng->Step(80);
    FreeDriveControl& fdc = *V::freeDriveControl;
    fdc.targetsMainLoop.clear();
    fdc.targetsMountainBig.clear();
    EXPECT_EQ(fdc.FindClose(), 200);
    EXPECT_EQ(fdc.FindCloseMountain(), 200);
    const engine::Vec3 before = V::car->transform().position();
    V::TriggerCheck = 0;
    fdc.ToRoadAfter();
    EXPECT_EQ(V::car->transform().position(), before);
    V::rowTrafficArrays.clear();
    V::sceneControl->SetBirdsPosition();  // no lanes: the birds stay
    bool warned = false;
    EXPECT_EQ(PlayerDatas::LaneRow(3, warned), nullptr);
    EXPECT_TRUE(warned);
}

TEST(WorldMends, TheZoneProbeMeetsNoOtherLayer) {
    FreeDrive game(2);
    game.Start();
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(FreeDriveControl::kZoneProbeLayer, layer)) << layer;
    for (auto* t : game.Find("ZoneProbe")->transform().children())
        EXPECT_EQ(t->gameObject().layer(), FreeDriveControl::kZoneProbeLayer) << t->gameObject().name();
}
