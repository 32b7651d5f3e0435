// Cost of one sticker-canvas render: a 1024 x 1024 car texture with its painted base
// and 100 stickers over it, drawn on this machine's drawing context (llvmpipe here).
// Goal: below 5 ms a render.
//   BM_CanvasRender100Stickers          the render as the game asks for it
//   BM_CanvasRender100StickersReadBack  the same, finished and read back to the CPU
//                                       (the read-back of 4 MB is part of the figure)
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/OneVinylData.h"

namespace {

// The pixels are all written first and Apply is called once after the last of them. The result is
// a single flat colour, alpha included, which is enough here because the bench measures drawing,
// not picture content.
std::shared_ptr<engine::Texture2D> Picture(int size, engine::Color c) {
    auto t = std::make_shared<engine::Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, c);
    t->Apply();
    return t;
}

// The material is shared, not copied: the caller can keep its own pointer, as the rig does with
// baseMat, and the canvas and the quad then work on the same material. The layer decides which
// cameras draw the quad.
engine::SceneObject* Quad(const char* name, std::shared_ptr<engine::Material> m, int layer) {
    engine::SceneObject* o = engine::CreateObject(name);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreateQuad());
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(m));
    o->SetLayer(layer);
    return o;
}

// A scene with the canvas (orthographic camera, base, sticker parent and template),
// a sticker catalogue of 8 pictures and one car with 100 stickers on the canvas.
struct Rig {
    // Used both as the quads' layer and as the camera's mask bit, so the two must change together.
    // 1 << 30 still fits a signed int.
    static constexpr int kLayer = 30;
    // Declared first so that the engine is running before the constructor body creates any object.
    // The two pointers below refer to components of scene objects and are not owned by the rig.
    engine::Engine eng;
    DynamicCanvas* canvas = nullptr;
    CarDatas* car = nullptr;
    bool ok = false;

    // The body runs to its end even when the display does not open; ok carries the failure to the
    // benchmarks, which test it before their timed loop.
    Rig() : eng(Options()) {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        eng.device().screenWidth = 320;
        eng.device().screenHeight = 240;
        ok = engine::Display::Get().Open();
        engine::SceneObject* cam = engine::CreateObject("canvas camera");
        cam->transform().SetPosition({100, 0, 0});
        auto* camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 0.5f;
        camera->nearClipPlane = 0.01f;
        // The base lies at a local depth of 1, between the near plane at 0.01 and this far plane.
        camera->farClipPlane = 5;
        camera->cullingMask = 1 << kLayer;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        engine::SceneObject* vinyls = engine::CreateObject("vinyls");
        vinyls->transform().SetParent(&cam->transform(), false);
        auto baseMat = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
        engine::SceneObject* base = Quad("base", baseMat, kLayer);
        base->transform().SetParent(&cam->transform(), false);
        base->transform().SetLocalPosition({0, 0, 1});
        engine::SceneObject* sticker =
            Quad("sticker", std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent")), kLayer);
        engine::SceneObject* text = engine::CreateObject("text");
        text->transform().SetParent(&sticker->transform(), false);
        text->AddComponent<engine::TextMesh>();
        // The template is on the canvas layer like the base, so it is switched off to keep it from
        // being drawn as a sticker of its own.
        sticker->SetActive(false);
        canvas = cam->AddComponent<DynamicCanvas>();
        canvas->canvasCamera = camera;
        canvas->parentVinyls = &vinyls->transform();
        canvas->basTextureMat = baseMat;
        canvas->stickerTemplate = sticker;
        // Awake is called by hand only after the camera, sticker parent, base material and
        // template have been assigned.
        canvas->Awake();
        for (int i = 0; i < 8; ++i) {
            auto e = std::make_shared<OneVinylData>();
            e->index = i;
            // Odd pictures are half transparent and even ones opaque, so a render contains both
            // kinds.
            e->sprite = Picture(128, {1, 1, 1, i % 2 ? 0.5f : 1.f});
            V::AllVinyls.push_back(e);
        }
        engine::SceneObject* carObject = engine::CreateObject("car17");
        car = carObject->AddComponent<CarDatas>();
        car->CarId = 17;
        car->CarMat = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
        car->StockMaterial = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
        car->StockMaterial->SetMainTexture(Picture(1024, {0.8f, 0.8f, 0.8f, 1}));
        // One entry per sticker; keep this count equal to the loop's bound below.
        car->AllDecals.assign(100, {});
        // 100 stickers spread over the texture, each 0.15 wide, farther ones first.
        for (int s = 0; s < 100; ++s) {
            // The suffix joins sticker number and car id, so sticker 37 is stored under keys such
            // as HasSticker_37_17. The 17 must match CarId above.
            const std::string n = "_" + std::to_string(s) + "_17";
            engine::Prefs::SetInt("HasSticker" + n, 1);
            // Ten columns by ten rows, the integer division giving the row. Sticker 37 lands at x
            // = 7 * 0.1 - 0.45 = 0.25, y = 3 * 0.1 - 0.45 = -0.15 and z = 0.9 - 0.37 = 0.53.
            PlayerDatas::SetVector3("position" + n, {float(s % 10) * 0.1f - 0.45f, float(s / 10) * 0.1f - 0.45f,
                                                      0.9f - 0.01f * float(s)});
            PlayerDatas::SetVector3("euler" + n, {0, 0, float(s * 7)});
            PlayerDatas::SetVector3("scale" + n, {0.15f, 0.15f, 1});
            // Red cycles through three values and green through five, giving 15 different tints.
            // Sticker 37 gets red 0.5 and green 0.5.
            PlayerDatas::SetColor("color" + n, {float(s % 3) * 0.5f, float(s % 5) * 0.25f, 1, 1});
            engine::Prefs::SetInt("stickerIndex" + n, s % 8);
        }
        // Painting comes after every sticker has been stored. Without a display the call is
        // skipped, and a failed paint also clears ok.
        ok = ok && canvas->PaintCar(*car, {0.2f, 0.4f, 0.6f, 1}, true);
        eng.Step(2);
        engine::Display::Get().ReadPixels(car->renderTexture);  // textures uploaded, caches warm
    }
    // Static because it runs in the initializer of eng, before the rig is complete. The folder
    // name is fixed, so whatever an earlier rig left there is deleted first and no old preferences
    // carry over.
    static engine::EngineOptions Options() {
        engine::EngineOptions o;
        o.dataDir = std::filesystem::temp_directory_path() / "bench-canvas";
        std::filesystem::remove_all(o.dataDir);
        return o;
    }
};

// The rig is built before the timed loop, which keeps scene building and the first paint out of
// the figure. The counter reports how many children the sticker parent really has, so a run that
// drew fewer stickers shows up in the results.
void BM_CanvasRender100Stickers(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) return state.SkipWithError("no drawing context");
    for (auto _ : state) rig.canvas->Render();
    state.counters["stickers"] = double(rig.canvas->parentVinyls->childCount());
}

void BM_CanvasRender100StickersReadBack(benchmark::State& state) {
    Rig rig;
    if (!rig.ok) return state.SkipWithError("no drawing context");
    for (auto _ : state) {
        rig.canvas->Render();
        // DoNotOptimize keeps the returned pixels in use, so the compiler cannot drop the
        // read-back as unused work.
        benchmark::DoNotOptimize(engine::Display::Get().ReadPixels(rig.car->renderTexture));
    }
}

} // namespace

// The library may call a benchmark function several times while it settles on an iteration count,
// and each call builds a new rig.
BENCHMARK(BM_CanvasRender100Stickers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CanvasRender100StickersReadBack)->Unit(benchmark::kMillisecond);
