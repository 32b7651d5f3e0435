// Cost of a whole drawn frame at 1280 x 720 on this machine's drawing context
// (llvmpipe here): the game's frame (logic, physics) plus every camera's drawing,
// the UI on top and the end of the frame. The main menu with the player's car in
// front of the camera, and a parking-level scene with 13 cars.
// Goal: 60 frames a second (16.7 ms) for the level scene.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/scene/Scenes.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

namespace {

struct Rig {
    engine::Engine eng;
    explicit Rig(const char* name) : eng(Options(name)) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        eng.device().screenWidth = 1280;
        eng.device().screenHeight = 720;
        ok = engine::Display::Get().Open();
    }
    static engine::EngineOptions Options(const char* name) {
        engine::EngineOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(o.dataDir);
        return o;
    }
    // The cars' mirror cameras have no mirror surfaces yet and would draw over the screen.
    static void MirrorsOff() {
        for (engine::Camera* cam : engine::Camera::allCameras())
            if (!cam->targetTexture && cam->gameObject().name().size() == 4 && cam->gameObject().name().substr(1) == "Cam")
                cam->SetEnabled(false);
    }
    void Measure(benchmark::State& state) {
        MirrorsOff();
        eng.Step(30);  // bodies loaded, caches warm
        for (auto _ : state) eng.RunFrame();
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    }
    bool ok = false;
};

void BM_MainMenuFrame(benchmark::State& state) {
    Rig rig("bench-render-menu");
    if (!rig.ok) return state.SkipWithError("no drawing context");
    rig.eng.scenes().LoadSceneNow(0);
    rig.eng.RunFor(1.f);
    PlayerDatas::LoadCarFromResource(V::carId, {0, 0.6f, 0});
    rig.Measure(state);
}

void BM_LevelSceneFrame13Cars(benchmark::State& state) {
    Rig rig("bench-render-level");
    if (!rig.ok) return state.SkipWithError("no drawing context");
    rig.eng.scenes().LoadSceneNow(2);
    rig.eng.Step(1);
    if (!V::car) PlayerDatas::LoadCarFromResource(V::carId, {0, 0.6f, 0});
    // Twelve more in rows ahead of the player's, all in view.
    for (int k = 0; k < 12; ++k)
        PlayerDatas::LoadCarFromResource(V::carId, {float(k % 4) * 4.f - 6.f, 0.6f, 8.f + float(k / 4) * 7.f});
    rig.Measure(state);
}

} // namespace

BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelSceneFrame13Cars)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
