// Free drive's per-frame cost with the player's car and every world system running
// (lane tracking, the world's triggers and part streaming, atmosphere, street lamps,
// ambient sound; no traffic), and the cost of loading one world part at once.
#include <benchmark/benchmark.h>

#include "FreeDriveSession.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"

namespace {

// Free drive in one environment, through the loading menu to driving.
struct Session : benchworld::FreeDriveSession {
    explicit Session(int environment) : FreeDriveSession("worldbench", environment, 0, 100) {}
};

// The player's car is carried along the main loop at 20 m/s as a kinematic body (its
// own systems keep running), from the desert through road 1: the parts ahead load by
// the world's triggers as it goes. 12,000 frames (240 s of game time) cover 4.8 km.
void BM_FreeDriveFrame(benchmark::State& state) {
    Session s(2);
    if (!V::car) {
        state.SkipWithError("no player's car");
        return;
    }
    auto* rb = V::car->GetComponent<engine::Rigidbody>();
    if (rb) rb->SetKinematic(true);
    const auto& main = V::row4TrafficArray;
    int i = 4;
    float along = 0;
    const float step = 20.f * 0.02f;
    V::freeDriveControl->current_tar_index = i;
    for (auto _ : state) {
        const engine::Vec3 a = main[size_t(i)], b = main[size_t(i + 1)];
        const float len = glm::length(b - a);
        V::car->transform().SetPosition(a + (b - a) * (along / len) + engine::Vec3(0, 0.6f, 0));
        V::car->transform().SetEulerAngles({0, glm::degrees(std::atan2(b.x - a.x, b.z - a.z)), 0});
        s.eng->Step(1);
        along += step;
        while (along >= glm::length(main[size_t(i + 1)] - main[size_t(i)]) && i + 2 < int(main.size())) {
            along -= glm::length(main[size_t(i + 1)] - main[size_t(i)]);
            ++i;
        }
    }
    state.counters["lane_index"] = V::CurrentIndexArrayPositionCar;
    state.counters["parts_loaded"] = double(s.eng->scenes().sceneCount() - 1);
}
BENCHMARK(BM_FreeDriveFrame)->Unit(benchmark::kMicrosecond)->Iterations(12000);

void BM_WorldPartLoad(benchmark::State& state) {
    Session s(1);
    auto& scenes = s.eng->scenes();
    for (auto _ : state) {
        V::sceneControl->LoadMainCity(true);
        state.PauseTiming();
        V::sceneControl->UnloadMainCity();
        s.eng->Step(3);
        state.ResumeTiming();
    }
    state.counters["parts"] = double(scenes.sceneCount());
}
BENCHMARK(BM_WorldPartLoad)->Unit(benchmark::kMicrosecond);

} // namespace
