// Cost of bringing one player's car into a scene: LoadCarFromResource with its
// whole assembly (catalogue, rims with rotors and low-detail rims, stored
// settings, hitch, body and interior). "Warm": the car's templates are loaded
// already, as for every spawn after the first of a car; "cold": they are made
// from the content templates first. Target: under 5 ms for one car.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarResources.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

namespace {

struct Rig {
    engine::Engine eng;
    explicit Rig(const char* name) : eng(Options(name)) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        eng.scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "bench", 5,
                                       engine::LoadSceneMode::Single);
        CarResources::Ensure();
    }
    static engine::EngineOptions Options(const char* name) {
        engine::EngineOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / name;
        return o;
    }
    // Removes the spawned car (the end of the frame destroys it).
    void Clear() {
        if (V::car) engine::Destroy(V::car.get());
        eng.Step(1);
    }
};

void BM_SpawnAndAssembleWarm(benchmark::State& state) {
    const int car = int(state.range(0));
    Rig rig("bench-cars-warm");
    PlayerDatas::LoadCarFromResource(car, {0, 1, 0});
    rig.Clear();
    for (auto _ : state) {
        PlayerDatas::LoadCarFromResource(car, {0, 1, 0});
        state.PauseTiming();
        rig.Clear();
        state.ResumeTiming();
    }
}

void BM_SpawnAndAssembleCold(benchmark::State& state) {
    const int car = int(state.range(0));
    Rig rig("bench-cars-cold");
    for (auto _ : state) {
        state.PauseTiming();
        rig.eng.resources().UnloadUnusedAssets();
        state.ResumeTiming();
        PlayerDatas::LoadCarFromResource(car, {0, 1, 0});
        state.PauseTiming();
        rig.Clear();
        state.ResumeTiming();
    }
}

} // namespace

// 13 a saloon, 14 a sports car with a detailed interior, 70 the big truck (no rims).
BENCHMARK(BM_SpawnAndAssembleWarm)->Arg(13)->Arg(14)->Arg(70)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpawnAndAssembleCold)->Arg(13)->Arg(14)->Arg(70)->Unit(benchmark::kMillisecond);
