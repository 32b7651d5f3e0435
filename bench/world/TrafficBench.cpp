// A free-drive frame with 20 traffic cars (their physics, AI driver, front triggers
// and recycling checks) against the same frame with none, the player's car standing
// on the road.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/Scenes.h"
#include "game/core/V.h"

namespace {

struct Session {
    std::filesystem::path data;
    std::unique_ptr<engine::Engine> eng;
    explicit Session(int cars) {
        data = std::filesystem::temp_directory_path() / ("trafficbench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        engine::EngineOptions o;
        o.dataDir = data;
        o.contentDir = std::filesystem::path(GAME_SOURCE_DIR) / "data";
        o.frameTime = 0.02f;
        engine::Log::SetMinLevel(engine::LogLevel::Warning);
        eng = std::make_unique<engine::Engine>(o);
        engine::Prefs::SetInt("CarQuantity", cars);
        V::PlaceToSpawn = 0;
        V::startInHome = false;
        V::isMultiFree = false;
        eng->scenes().LoadSceneNow(13);
        eng->Step(100 + 50 * cars);  // through the loading menu, then one car per second
    }
    ~Session() {
        eng.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

void BM_FreeDriveFrameWithTraffic(benchmark::State& state) {
    Session s(int(state.range(0)));
    int live = 0;
    for (auto& c : V::TrafficCarArrayFreeDrive) live += c ? 1 : 0;
    for (auto _ : state) s.eng->Step(1);
    state.counters["cars"] = live;
}
BENCHMARK(BM_FreeDriveFrameWithTraffic)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
