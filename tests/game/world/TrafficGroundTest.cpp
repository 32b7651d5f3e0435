// What counts as loaded ground under a free-drive traffic lane: only static
// colliders. Other cars standing on the lane beyond the end of the loaded world
// carry bodies, so a car driving towards them is still sent back in front of the
// player rather than over the edge.
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/V.h"
#include "game/levels/MouseCarController.h"
#include "game/world/TrafficCarTriger.h"

TEST(TrafficGround, CarsStandingBeyondTheLoadedGroundAreNoGround) {
    testsupport::TestEngine eng(0.02f);
    eng->random().Seed(11);
    V::isFreeDriveMode = true;
    V::CloserMountain = false;
    V::DirectionCar = 1;
    // Rows 5 m apart, points 5 m apart along x; ground only up to x 3000 (point 600).
    V::rowTrafficArrays.assign(18, {});
    for (int row = 0; row < 14; ++row)
        for (int k = 0; k < 1300; ++k) V::rowTrafficArrays[size_t(row)].push_back({5.f * k, 0, 5.f * row});
    for (int x = 0; x < 3000; x += 100) {
        auto* tile = eng->CreateObject("tile");
        tile->transform().SetPosition({x + 50.f, -0.5f, 32.5f});
        tile->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 80});
    }
    // Two cars stopped on row 3 at points 603 and 607, past the loaded ground.
    for (float x : {3015.f, 3035.f}) {
        auto* parked = eng->CreateObject("parked car");
        parked->transform().SetPosition({x, 0.75f, 15});
        parked->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        parked->AddComponent<engine::BoxCollider>()->SetSize({4.5f, 1.5f, 2});
    }
    auto* player = eng->CreateObject("player");
    player->transform().SetPosition({2700, 0, 15});
    V::car = player;
    V::CurrentIndexArrayPositionCar = 100;
    auto* car = eng->CreateObject("traffic");
    car->SetTag("TrafficCar");
    car->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* mcc = car->AddComponent<MouseCarController>();
    mcc->SetEnabled(false);
    auto* tct = car->AddComponent<TrafficCarTriger>();
    eng->Step(1);

    // Driving row 3 forwards at point 595: points 603 and 607 ahead have only the cars under them.
    tct->ChangeRow(3);
    mcc->sign = 1;
    mcc->current_tar_index = 595;
    car->transform().SetPosition(V::rowTrafficArrays[3][595] + engine::Vec3(0, 1.1f, 0));
    tct->CheckDistacneWithCar();
    EXPECT_NEAR(car->transform().position().x, 5 * 118, 5.1f) << "placed 17-19 points ahead of the player";
    EXPECT_FALSE(tct->parkedOffRoad());

    V::rowTrafficArrays.clear();
    V::car = nullptr;
    V::isFreeDriveMode = false;
}
