// Cost of one rebuild of a car's skid-mark mesh with its ring full: 1024 sections
// in four trails of one wheel each, 1020 quads. Target: under 0.2 ms per car.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Scenes.h"
#include "game/driving/Skidmarks.h"

namespace {

engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.dataDir = std::filesystem::temp_directory_path() / "skidmarks-bench";
    return o;
}

void BM_SkidMeshRebuildFullRing(benchmark::State& state) {
    engine::Engine eng(Options());
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    eng.scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "bench", 5, engine::LoadSceneMode::Single);
    engine::SceneObject* object = engine::CreateObject("Skidmarks");
    object->AddComponent<engine::MeshFilter>();
    auto* marks = object->AddComponent<Skidmarks>();
    // Holds the newest section index of each wheel's trail. The -1 start gives a trail's first
    // section no predecessor, so four trails over 1024 sections leave 1024 - 4 = 1020 joined
    // pairs.
    int last[4] = {-1, -1, -1, -1};
    for (int i = 0; i < marks->maxMarks; ++i) {
        const int wheel = i % 4;
        // Integer division gives four consecutive sections the same distance: i = 4 to 7 all get s
        // = 0.3, one per wheel, so the trails advance side by side.
        const float s = float(i / 4) * 0.3f;
        const engine::Vec3 at{float(wheel) * 1.5f + std::sin(s * 0.1f), 0, s};
        // The returned index is passed back four calls later, which chains each section to its own
        // wheel's previous one although the wheels are interleaved in the ring.
        last[wheel] = marks->AddSkidMark(at, {0, 1, 0}, 0.5f + 0.001f * float(i % 400), last[wheel]);
    }
    // The ring is filled before timing starts, so adding sections costs the measurement nothing.
    for (auto _ : state) {
        marks->UpdateSkidmarksMesh();
        benchmark::DoNotOptimize(marks->mesh()->vertexCount());
    }
    state.counters["quads"] = marks->quadCount();
}
BENCHMARK(BM_SkidMeshRebuildFullRing)->Unit(benchmark::kMicrosecond);

} // namespace
