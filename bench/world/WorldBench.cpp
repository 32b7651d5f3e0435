// Free drive's per-frame cost with the player's car and every world system running
// (lane tracking, the world's triggers, atmosphere, street lamps, ambient sound; no
// traffic), the car driven by its touch controller at full throttle along the desert;
// and the cost of loading one world part at once.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/V.h"
#include "game/world/SceneControl.h"

namespace {

struct Session {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> eng;
    explicit Session(int environment) {
        data = std::filesystem::temp_directory_path() / ("worldbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        engine::EngineOptions o;
        o.dataDir = data;
        o.contentDir = std::filesystem::path(GAME_SOURCE_DIR) / "data";
        o.frameTime = 0.02f;
        engine::Log::SetMinLevel(engine::LogLevel::Warning);
        eng = std::make_unique<engine::Engine>(o);
        V::PlaceToSpawn = environment;
        V::startInHome = false;
        V::isMultiFree = false;
        eng->scenes().LoadSceneNow(13);
        eng->Step(100);  // through the loading menu to driving
    }
    ~Session() {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

void BM_FreeDriveFrame(benchmark::State& state) {
    Session s(2);
    if (!V::car) {
        state.SkipWithError("no player's car");
        return;
    }
    V::throttleInput = 1;
    for (auto _ : state) s.eng->Step(1);
    if (V::car) {
        const auto p = V::car->transform().position();
        state.counters["lane_index"] = V::CurrentIndexArrayPositionCar;
        state.counters["z"] = p.z;
    }
}
BENCHMARK(BM_FreeDriveFrame)->Unit(benchmark::kMicrosecond);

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
