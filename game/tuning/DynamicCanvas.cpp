/*
 * Composes a car's paint and stickers into one texture by rendering a small separate scene on
 * request. PaintCar runs the whole sequence: pick the target texture, set up the base, lay out the
 * stickers, switch the car's material to the texture, render. The other methods are its single
 * steps, also usable by the sticker editor.
 */
#include "game/tuning/DynamicCanvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(DynamicCanvas);

namespace {
constexpr const char* kClearCall = "ClearAllVinyls";
constexpr const char* kRenderCall = "Render";
} // namespace

void DynamicCanvas::Fields(engine::FieldVisitor& f) {
    f("canvasCamera", canvasCamera);
    f("parentVinyls", parentVinyls);
    f("basTextureMat", basTextureMat);
    f("stickerTemplate", stickerTemplate);
}

void DynamicCanvas::Awake() {
    if (canvasCamera) {
        // A disabled camera does not draw on its own; the canvas is rendered through Render.
        canvasCamera->SetEnabled(false);
        canvasCamera->targetTexture = nullptr;
    }
    V::dynamicCanvas = this;
}

std::shared_ptr<engine::RenderTexture> DynamicCanvas::CreateNewRenderTexture(
    std::shared_ptr<engine::RenderTexture> renderTexture) {
    // A car that already has a texture keeps it, so repainting does not allocate another one.
    if (!renderTexture) {
        const int size = V::LowRAM ? kLowRamTextureSize : kTextureSize;
        renderTexture = std::make_shared<engine::RenderTexture>(size, size, 0, engine::RenderTextureFormat::ARGB32,
                                                                "sticker canvas");
    }
    if (canvasCamera) canvasCamera->targetTexture = renderTexture;
    return renderTexture;
}

void DynamicCanvas::ClearAllVinyls() {
    if (!parentVinyls) return;
    for (engine::Transform* child : parentVinyls->children()) engine::Destroy(child->gameObject());
}

void DynamicCanvas::ClearAllVinylsAfter() {
    // Drops a clearing still waiting, so several requests end in one.
    CancelInvoke(kClearCall);
    Invoke(kClearCall, 0, [this] { ClearAllVinyls(); });
}

void DynamicCanvas::Render() {
    if (canvasCamera) canvasCamera->Render();
}

void DynamicCanvas::RenderAfter(float delay) { Invoke(kRenderCall, delay, [this] { Render(); }); }

bool DynamicCanvas::isCleared() const { return !parentVinyls || parentVinyls->childCount() == 0; }

bool DynamicCanvas::PaintCar(CarDatas& car, const engine::Color& paint, bool keepStickers) {
    if (!car.CarMat) return false;
    ClearAllVinyls();
    car.renderTexture = CreateNewRenderTexture(car.renderTexture);
    if (basTextureMat) {
        // The base always shows the car's original body texture, never a render
        // texture made earlier (that would bake deleted stickers in).
        basTextureMat->SetMainTexture(car.StockMaterial ? car.StockMaterial->mainTexture() : nullptr);
        // The paint colour goes into the rendered base, so the body material is set to white
        // below. Keeping the paint there as well would multiply it twice: a channel of 0.5 would
        // show as 0.25.
        basTextureMat->SetColor(paint);
    }
    PlayerDatas::LoadAllStickers(car.gameObject());
    car.CarMat->SetMainTexture(car.renderTexture);
    car.CarMat->SetColor(engine::Color{1, 1, 1, 1});
    // Comes after the stickers are loaded, since the render captures what lies on the canvas at
    // this moment.
    Render();
    if (!keepStickers) ClearAllVinylsAfter();
    return true;
}
