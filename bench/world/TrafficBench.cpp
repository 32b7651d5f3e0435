// A free-drive frame with 20 traffic cars (their physics, AI driver, front triggers
// and recycling checks) against the same frame with none, the player's car standing
// on the road.
#include <benchmark/benchmark.h>

#include "FreeDriveSession.h"
#include "game/core/V.h"

namespace {

void BM_FreeDriveFrameWithTraffic(benchmark::State& state) {
    const int cars = int(state.range(0));
    // Through the loading menu, then one car per second.
    benchworld::FreeDriveSession s("trafficbench", 0, cars, 100 + 50 * cars);
    int live = 0;
    for (auto& c : V::TrafficCarArrayFreeDrive) live += c ? 1 : 0;
    for (auto _ : state) s.eng->Step(1);
    state.counters["cars"] = live;
}
BENCHMARK(BM_FreeDriveFrameWithTraffic)->Arg(0)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
