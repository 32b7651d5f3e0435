// Costs that grow with the size of a scene: destroying many objects in one frame,
// starting many components at once next to many running ones, deactivating a large
// tree whose objects run routines, a frame over many inactive objects that never
// started. Each should stay near linear in the object count.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace {

struct Ticker : engine::Behaviour {
    float value = 0;
    void Update() override { value += 1.f; }
};

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "bench-lifecycle";
    return o;
}

// One frame that destroys n objects: roots, or the children of one parent (range(1) == 1).
void BM_DestroyManyInOneFrame(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool siblings = state.range(1) == 1;
    engine::Engine eng(Options());
    for (auto _ : state) {
        state.PauseTiming();
        auto* parent = engine::CreateObject("parent");
        std::vector<engine::SceneObject*> objects;
        for (int i = 0; i < n; ++i) {
            auto* o = engine::CreateObject("o");
            if (siblings) o->transform().SetParent(&parent->transform());
            o->AddComponent<Ticker>();
            objects.push_back(o);
        }
        eng.RunFrame();
        state.ResumeTiming();
        for (auto* o : objects) engine::Destroy(o);
        eng.RunFrame();
        state.PauseTiming();
        engine::Destroy(parent);
        eng.RunFrame();
        state.ResumeTiming();
    }
}

// The frame that starts n new components while n others already run.
void BM_StartManyNextToMany(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::Engine eng(Options());
    for (int i = 0; i < n; ++i) engine::CreateObject("running")->AddComponent<Ticker>();
    eng.RunFrame();
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<engine::SceneObject*> fresh;
        for (int i = 0; i < n; ++i) {
            fresh.push_back(engine::CreateObject("fresh"));
            fresh.back()->AddComponent<Ticker>();
        }
        state.ResumeTiming();
        eng.RunFrame();
        state.PauseTiming();
        for (auto* o : fresh) engine::Destroy(o);
        eng.RunFrame();
        state.ResumeTiming();
    }
}

engine::Routine Forever() {
    for (;;) co_await engine::NextFrame{};
}

// Deactivating one root over n objects that each run a routine.
void BM_DeactivateTreeWithRoutines(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::Engine eng(Options());
    auto* root = engine::CreateObject("root");
    std::vector<Ticker*> tickers;
    for (int i = 0; i < n; ++i) {
        auto* o = engine::CreateObject("o");
        o->transform().SetParent(&root->transform());
        tickers.push_back(o->AddComponent<Ticker>());
    }
    for (auto _ : state) {
        state.PauseTiming();
        root->SetActive(true);
        for (auto* t : tickers) t->StartRoutine(Forever());
        eng.RunFrame();
        state.ResumeTiming();
        root->SetActive(false);
        state.PauseTiming();
        eng.RunFrame();  // drops the stopped routines
        state.ResumeTiming();
    }
}

// One frame of a scene holding n inactive objects whose components wait to start
// (pooled objects, hidden panels).
void BM_FrameWithManyInactive(benchmark::State& state) {
    const int n = int(state.range(0));
    engine::Engine eng(Options());
    for (int i = 0; i < n; ++i) {
        auto* o = engine::CreateObject("pooled");
        o->SetActive(false);
        o->AddComponent<Ticker>();
    }
    eng.Step(2);
    for (auto _ : state) eng.RunFrame();
}

} // namespace

BENCHMARK(BM_DestroyManyInOneFrame)->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartManyNextToMany)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeactivateTreeWithRoutines)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWithManyInactive)->Arg(10000)->Unit(benchmark::kMicrosecond);
