// Ten minutes of free-drive traffic on the simulated clock, headless: the player
// stands in the city for five minutes, then is put on the first road by the rescue,
// while world parts come and go around the lanes. Lanes run on into parts that are
// not loaded; the cars must be brought back in front of the player instead of
// driving off the loaded world. Every car comes back within 350 m of the player,
// none stands still for long with nothing in its front trigger, none stays off the
// road for long, and nothing about any car becomes non-finite.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "WorldFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/cars/CarDatas.h"
#include "game/driving/Drivetrain.h"
#include "game/driving/Wheel.h"
#include "game/levels/MouseCarController.h"
#include "game/world/FreeDriveTraffic.h"
#include "game/world/TrafficCarTriger.h"
#include "game/world/TriggerScriptTrafficCar.h"

using worldtest::FreeDrive;

namespace {

bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Seconds in a row (and the worst run) of one car in each state.
struct CarWatch {
    int farFor = 0, standingFor = 0, offRoadFor = 0;
    int worstFar = 0, worstStanding = 0, worstOffRoad = 0;
};

void Count(int& run, int& worst, bool now) {
    run = now ? run + 1 : 0;
    worst = std::max(worst, run);
}

} // namespace

TEST(TrafficSoak, TenMinutesNearThePlayerMovingAndFinite) {
    FreeDrive game(0);
    engine::Prefs::SetInt("CarQuantity", 12);
    game.Start();
    ASSERT_TRUE(V::freeDriveTraffic && V::freeDriveControl && V::car);
    auto* playerBody = V::car->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(playerBody);
    std::map<const engine::SceneObject*, CarWatch> watch;
    int moves = 0;

    for (int second = 0; second < 600; ++second) {
        game.eng->Step(50);
        ASSERT_TRUE(Finite(V::car->transform().position())) << "player's car at second " << second;
        const engine::Vec3 player = V::car->transform().position();
        for (auto& c : V::TrafficCarArrayFreeDrive) {
            if (!c) continue;
            SCOPED_TRACE("car " + std::to_string(watch.size()) + " at second " + std::to_string(second));
            auto* body = c->GetComponent<engine::Rigidbody>();
            auto* mcc = c->GetComponent<MouseCarController>();
            auto* datas = c->GetComponent<CarDatas>();
            auto* tct = c->GetComponent<TrafficCarTriger>();
            auto* dr = c->GetComponent<Drivetrain>();
            ASSERT_TRUE(body && mcc && datas && tct && dr);
            ASSERT_TRUE(Finite(c->transform().position()) && Finite(body->velocity()) &&
                        Finite(body->angularVelocity()));
            ASSERT_TRUE(std::isfinite(mcc->angleBetween1) && std::isfinite(mcc->TargetSpeed) &&
                        std::isfinite(dr->rpm));
            for (const Wheel* w : c->GetComponentsInChildren<Wheel>()) ASSERT_TRUE(std::isfinite(w->angularVelocity));

            CarWatch& w = watch[c.get()];
            Count(w.offRoadFor, w.worstOffRoad, tct->parkedOffRoad());
            if (tct->parkedOffRoad()) continue;  // hidden: neither far nor standing on a road
            Count(w.farFor, w.worstFar, glm::length(c->transform().position() - player) > 350.f);
            const int blockers = datas->trigerScriptTraffic ? datas->trigerScriptTraffic->count : 0;
            Count(w.standingFor, w.worstStanding, glm::length(body->velocity()) < 0.5f && blockers == 0);
            moves += glm::length(body->velocity()) > 5.f;
        }
        if (second == 300) {
            // To the first road, put there as the rescue puts a car: its part comes,
            // and every car is suddenly far away.
            playerBody->SetKinematic(true);
            const engine::Vec3 road = V::rowTrafficArrays[3][500];
            V::car->transform().SetPosition({road.x, 0.6f, road.z});
            game.eng->Step(2);
            V::CurrentIndexArrayPositionCar = V::freeDriveControl->current_tar_index = 500;
            V::freeDriveControl->ToRoad();
        }
    }
    ASSERT_EQ(watch.size(), 12u);
    EXPECT_GT(moves, 12 * 600 / 3) << "the cars drive (above 5 m/s) a third of the time at least";
    for (const auto& [car, w] : watch) {
        // A check each second; a spot it draws that is taken is tried again a second later.
        EXPECT_LE(w.worstFar, 10) << "a car stayed beyond 350 m";
        EXPECT_LE(w.worstStanding, 30) << "a car stood still with nothing in front";
        EXPECT_LE(w.worstOffRoad, 10) << "a car stayed off the road";
    }
}
