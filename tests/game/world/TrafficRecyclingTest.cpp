// Recycling of a traffic car in front of the player on straight made-up lanes (rows
// 5 m apart, points 5 m apart along x) with a seeded random service, and the front
// trigger's count of what stands in front of the car.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/levels/MouseCarController.h"
#include "game/world/TrafficCarTriger.h"
#include "game/world/TriggerScriptTrafficCar.h"

namespace {

struct Traffic {
    testsupport::TestEngine eng{0.02f};
    engine::SceneObject* player = nullptr;
    engine::SceneObject* car = nullptr;
    MouseCarController* mcc = nullptr;
    TrafficCarTriger* tct = nullptr;
    TriggerScriptTrafficCar* front = nullptr;

    Traffic() {
        eng->random().Seed(11);
        V::isFreeDriveMode = true;
        V::CloserMountain = false;
        V::DirectionCar = 1;
        V::rowTrafficArrays.assign(18, {});
        for (int row = 0; row < 14; ++row)
            for (int k = 0; k < 1300; ++k) V::rowTrafficArrays[size_t(row)].push_back({5.f * k, 0, 5.f * row});
        // Free drive places cars only on loaded ground: tiles under every lane.
        for (int x = 0; x < 6600; x += 100) {
            auto* tile = eng->CreateObject("Tile " + std::to_string(x / 100));
            tile->transform().SetPosition({x + 50.f, -0.5f, 32.5f});
            tile->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 80});
        }
        player = eng->CreateObject("player");
        V::car = player;
        car = eng->CreateObject("traffic");
        car->SetTag("TrafficCar");
        car->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        mcc = car->AddComponent<MouseCarController>();
        mcc->SetEnabled(false);
        tct = car->AddComponent<TrafficCarTriger>();
        auto* box = eng->CreateObject("Trigger");
        box->transform().SetParent(&car->transform(), false);
        front = box->AddComponent<TriggerScriptTrafficCar>();
        front->mcc = mcc;
        tct->triggerScriptTrafficCar = front;
        car->transform().SetPosition({-3000, 0, -3000});
    }
    ~Traffic() {
        V::rowTrafficArrays.clear();
        V::car = nullptr;
        V::isFreeDriveMode = false;
    }
    bool Moved() const { return car->transform().position().x > -1000; }
    // The row the car stands on (rows are 5 m apart in z).
    int Row() const { return int(std::lround(car->transform().position().z / 5.f)); }
};

} // namespace

TEST(TrafficRecycling, PlayerIndexBoundsRowsAndPlacement) {
    struct Case {
        int playerIndex;
        bool mountain;
        bool moves;
        std::set<int> rows;  // where it may land
    } cases[] = {
        {20, false, false, {}},          {21, false, true, {3, 4}},    {100, false, true, {3, 4}},
        {1119, false, true, {2, 3, 4, 5}}, {1120, false, false, {}},   {20, true, false, {}},
        {21, true, true, {8, 9, 10, 11}},  {179, true, true, {8, 9, 10, 11}}, {180, true, false, {}},
    };
    for (const Case& c : cases) {
        Traffic t;
        V::CloserMountain = c.mountain;
        V::CurrentIndexArrayPositionCar = c.playerIndex;
        t.tct->ResetCar();
        ASSERT_EQ(t.Moved(), c.moves) << c.playerIndex << (c.mountain ? " mountain" : "");
        if (!c.moves) continue;
        const int row = t.Row();
        EXPECT_TRUE(c.rows.count(row)) << c.playerIndex << " landed on row " << row;
        // Lane directions of the road: rows 0-3, 8, 9 forwards, the others backwards.
        const int sign = (row <= 3 || row == 8 || row == 9) ? 1 : -1;
        EXPECT_EQ(t.mcc->sign, sign);
        // 17 to 19 points ahead of the player, on the row's own numbering, 1.1 m up.
        bool found = false;
        for (int a = 17; a <= 19; ++a) {
            const int index = c.mountain ? c.playerIndex + a : PlayerDatas::getEqualTargetIndex(c.playerIndex + a, row);
            const engine::Vec3 want = V::rowTrafficArrays[size_t(row)][size_t(index)] + engine::Vec3(0, 1.1f, 0);
            if (glm::length(t.car->transform().position() - want) < 1e-3f) {
                found = true;
                EXPECT_EQ(t.mcc->current_tar_index, index + sign);
            }
        }
        EXPECT_TRUE(found) << c.playerIndex;
        EXPECT_GE(t.mcc->TargetSpeed, 15);
        EXPECT_LE(t.mcc->TargetSpeed, 44);
        EXPECT_EQ(t.mcc->targets.size(), V::rowTrafficArrays[size_t(row)].size());
    }
}

TEST(TrafficRecycling, RowZeroIsNeverUsedAndEveryOtherCityRowIs) {
    Traffic t;
    V::CurrentIndexArrayPositionCar = 500;  // all eight city rows exist ahead
    std::set<int> seen;
    for (int k = 0; k < 80; ++k) {
        t.car->transform().SetPosition({-3000, 0, -3000});
        t.tct->ResetCar();
        if (t.Moved()) seen.insert(t.Row());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST(TrafficRecycling, DistanceRuleAndOccupiedSpot) {
    Traffic t;
    V::CurrentIndexArrayPositionCar = 100;
    t.player->transform().SetPosition({0, 0, 0});
    t.car->transform().SetPosition({350, 0, 0});
    t.tct->CheckDistacneWithCar();
    EXPECT_FLOAT_EQ(t.car->transform().position().x, 350) << "350 m away stays";

    // A parked box over both lanes ahead of the player takes every spot.
    auto* blocker = t.eng->CreateObject("parked");
    blocker->transform().SetPosition({5 * 118, 1.3f, 17.5f});
    blocker->AddComponent<engine::BoxCollider>()->SetSize({40, 3, 20});
    t.car->transform().SetPosition({350.01f, 0, 0});
    t.eng->Step(1);
    t.tct->CheckDistacneWithCar();
    EXPECT_FLOAT_EQ(t.car->transform().position().x, 350.01f) << "no free spot: it stays";
    engine::Destroy(blocker);
    t.eng->Step(1);
    t.tct->CheckDistacneWithCar();
    EXPECT_NEAR(t.car->transform().position().x, 5 * 118, 5.1f) << "350.01 m away is moved ahead";
}

TEST(TrafficRecycling, ALaneIntoAnUnloadedPartSendsTheCarBackOrOffTheRoad) {
    Traffic t;
    // Ground ends at x 3000 (main-loop point 600): beyond it the part is not loaded.
    for (int x = 3000; x < 6600; x += 100) engine::Destroy(t.eng->scenes().activeScene().Find("Tile " + std::to_string(x / 100)));
    t.eng->Step(1);
    // (The player's index is kept in the stretch with rows 3 and 4 only, where a
    // placement lands on the same x on either row.)
    V::CurrentIndexArrayPositionCar = 100;
    t.player->transform().SetPosition({2700, 0, 15});
    // Driving row 3 forwards, at a point.
    auto driveTo = [&](int index) {
        t.tct->ChangeRow(3);
        t.mcc->sign = 1;
        t.mcc->current_tar_index = index;
        t.car->transform().SetPosition(V::rowTrafficArrays[3][size_t(index)] + engine::Vec3(0, 1.1f, 0));
    };
    // 60 m of loaded road ahead: it drives on; 55 m: it is placed in front of the player.
    driveTo(587);
    t.tct->CheckDistacneWithCar();
    EXPECT_FLOAT_EQ(t.car->transform().position().x, 5 * 587);
    driveTo(589);
    t.tct->CheckDistacneWithCar();
    EXPECT_NEAR(t.car->transform().position().x, 5 * 118, 5.1f);
    EXPECT_TRUE(t.car->activeSelf());

    // No spot for it (the player's index outside the recycling range): off the road
    // until a check finds one, then back on it at a spot on the ground.
    for (int index : {1200, 21}) {
        t.player->transform().SetPosition({2700, 0, 15});
        V::CurrentIndexArrayPositionCar = index;
        driveTo(595);
        t.tct->CheckDistacneWithCar();
        EXPECT_EQ(t.tct->parkedOffRoad(), index == 1200) << index;
        EXPECT_EQ(t.car->activeSelf(), index != 1200) << index;
    }
    EXPECT_NEAR(t.car->transform().position().x, 5 * (21 + 18), 5.1f);
    V::CurrentIndexArrayPositionCar = 1200;
    driveTo(595);
    t.tct->CheckDistacneWithCar();
    ASSERT_TRUE(t.tct->parkedOffRoad());
    V::CurrentIndexArrayPositionCar = 950;  // the spots 17-19 ahead have no ground either
    t.tct->CheckDistacneWithCar();
    EXPECT_TRUE(t.tct->parkedOffRoad());
    V::CurrentIndexArrayPositionCar = 100;
    t.tct->CheckDistacneWithCar();
    EXPECT_FALSE(t.tct->parkedOffRoad());
    EXPECT_TRUE(t.car->activeSelf());
    EXPECT_NEAR(t.car->transform().position().x, 5 * 118, 5.1f);
}

TEST(TrafficRecycling, FrontTriggerCountsWhatIsInFront) {
    Traffic t;
    auto make = [&](const char* tag) {
        auto* o = t.eng->CreateObject(tag);
        o->SetTag(tag);
        return o->AddComponent<engine::BoxCollider>();
    };
    auto* a = make("TrafficCar");
    auto* b = make("ped");
    auto* tree = make("Untagged");
    t.front->OnTriggerEnter(*tree);
    EXPECT_FALSE(t.mcc->StopCar) << "an untagged object is not in the way";
    t.front->OnTriggerEnter(*a);
    t.front->OnTriggerEnter(*b);
    EXPECT_TRUE(t.mcc->StopCar);
    EXPECT_EQ(t.front->count, 2);
    t.front->OnTriggerExit(*a);
    EXPECT_TRUE(t.mcc->StopCar) << "one is still in front";
    t.front->OnTriggerExit(*b);
    EXPECT_FALSE(t.mcc->StopCar);
    EXPECT_EQ(t.front->count, 0);

    // Destroyed or switched off inside: no exit comes, the car goes on anyway.
    t.front->OnTriggerEnter(*a);
    t.front->OnTriggerEnter(*b);
    engine::Destroy(&a->gameObject());
    b->gameObject().SetActive(false);
    t.eng->Step(2);
    EXPECT_FALSE(t.mcc->StopCar);
    EXPECT_EQ(t.front->count, 0);

    // The followed car of the follow level never stops for what is in front.
    auto* c = make("Car");
    V::CarToFollow = t.car;
    t.front->OnTriggerEnter(*c);
    EXPECT_FALSE(t.mcc->StopCar);
    V::CarToFollow = nullptr;
}
