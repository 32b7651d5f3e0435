// Cost of one frame with many behaviours and many pending timed calls.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

struct Ticker : engine::Behaviour {
    float value = 0;
    void Update() override { value += 1.f; }
};

void BM_FrameWithBehavioursAndTimers(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "bench-frame";
    engine::Engine eng(o);
    for (int i = 0; i < n; ++i) {
        auto* t = engine::CreateObject("t")->AddComponent<Ticker>();
        // Far in the future: pending all through the benchmark.
        t->Invoke("later", 1e6f, [] {});
    }
    eng.Step(2);
    for (auto _ : state) eng.RunFrame();
    state.counters["behaviours"] = double(eng.behaviourCount());
    state.counters["timers"] = double(eng.pendingTimedCalls());
}

} // namespace

BENCHMARK(BM_FrameWithBehavioursAndTimers)->Arg(10000)->Unit(benchmark::kMicrosecond);
