// Free-drive traffic in the generated world, headless: the stored number of cars
// comes in one per second ahead of the player, each on a lane, and they drive along
// their lanes under the AI driver without leaving the road.
#include <gtest/gtest.h>

#include <cmath>

#include "WorldFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/cars/CarDatas.h"
#include "game/levels/MouseCarController.h"
#include "game/world/TrafficCarTriger.h"
#include "game/world/TriggerScriptTrafficCar.h"
#include "game/world/FreeDriveTraffic.h"

using worldtest::FreeDrive;

namespace {

float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Distance in the ground plane from `p` to the nearest lane segment of the world.
float OffRoad(const engine::Vec3& p) {
    float best = 1e9f;
    for (int r = 0; r < 14; ++r) {
        const auto& lane = V::rowTrafficArrays[size_t(r)];
        for (size_t k = 0; k + 1 < lane.size(); ++k) {
            const engine::Vec3 a = lane[k], b = lane[k + 1];
            if (std::abs(a.y) >= 100 || std::abs(b.y) >= 100) continue;
            const float dx = b.x - a.x, dz = b.z - a.z, len2 = dx * dx + dz * dz;
            float t = len2 > 0 ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0.f;
            t = std::clamp(t, 0.f, 1.f);
            best = std::min(best, Flat(p, {a.x + t * dx, 0, a.z + t * dz}));
        }
    }
    return best;
}

int Cars() {
    int n = 0;
    for (auto& c : V::TrafficCarArrayFreeDrive) n += c ? 1 : 0;
    return n;
}

} // namespace

TEST(FreeDriveTraffic, CarsComeOnePerSecondAndKeepToTheirLanes) {
    FreeDrive game(0);
    engine::Prefs::SetInt("CarQuantity", 4);
    game.Start();
    ASSERT_TRUE(V::freeDriveTraffic);
    int waited = 0;
    while (Cars() == 0 && waited < 500) game.eng->Step(1), ++waited;
    ASSERT_EQ(Cars(), 1) << "the first car comes at once";
    // Then one more each second of game time (the loading menu may hold the clock at first).
    waited = 0;
    while (Cars() == 1 && waited < 150) game.eng->Step(1), ++waited;
    for (int cars = 2; cars <= 4; ++cars) {
        game.eng->Step(cars == 2 ? 25 : 50);
        EXPECT_EQ(Cars(), cars) << "half a second after car " << cars << " was due";
    }
    game.eng->Step(100);
    EXPECT_EQ(Cars(), 4);
    ASSERT_TRUE(V::car);
    for (auto& c : V::TrafficCarArrayFreeDrive) {
        if (!c) continue;
        EXPECT_TRUE(c->CompareTag("TrafficCar"));
        EXPECT_LT(OffRoad(c->transform().position()), 3.f) << "placed on a lane";
        EXPECT_LT(Flat(c->transform().position(), V::car->transform().position()), 120.f) << "near the player";
        EXPECT_TRUE(c->transform().Find("body"));
    }
    std::vector<engine::Vec3> last;
    for (auto& c : V::TrafficCarArrayFreeDrive) last.push_back(c->transform().position());
    // Metres driven; a jump of more than 60 m in a second is a recycling, not driving.
    std::vector<float> driven(last.size(), 0.f);
    // Two minutes of driving, checked every second.
    float worst = 0;
    for (int second = 0; second < 120; ++second) {
        game.eng->Step(50);
        for (size_t k = 0; k < last.size(); ++k) {
            auto& c = V::TrafficCarArrayFreeDrive[k];
            const engine::Vec3 p = c->transform().position();
            const float step = Flat(p, last[k]);
            if (step < 60) driven[k] += step;
            last[k] = p;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            worst = std::max(worst, OffRoad(p));
        }
    }
    EXPECT_LT(worst, 6.f) << "a car left the road";
    // Each car has driven at least 200 m, or stands behind something in its front trigger.
    for (size_t k = 0; k < last.size(); ++k) {
        auto& c = V::TrafficCarArrayFreeDrive[k];
        auto* mcc = c->GetComponent<MouseCarController>();
        auto* datas = c->GetComponent<CarDatas>();
        const float moved = driven[k];
        const int blockers = datas && datas->trigerScriptTraffic ? datas->trigerScriptTraffic->count : 0;
        EXPECT_TRUE(moved > 200 || (mcc->StopCar && blockers > 0))
            << "car " << k << " on row " << mcc->row << " moved " << moved << " m, " << blockers << " in front";
    }

    // Hiding the city switches the traffic off with it, and showing it back on.
    V::sceneControl->ShowHideCityParts(false);
    for (auto& c : V::TrafficCarArrayFreeDrive) {
        EXPECT_FALSE(c->activeSelf());
        EXPECT_FALSE(c->GetComponent<TrafficCarTriger>()->enabledCar);
    }
    V::sceneControl->ShowHideCityParts(true);
    for (auto& c : V::TrafficCarArrayFreeDrive) EXPECT_TRUE(c->GetComponent<TrafficCarTriger>()->enabledCar);
}
