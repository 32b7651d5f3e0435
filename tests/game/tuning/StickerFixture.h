/*
 * Builds by hand the scene that DynamicCanvas renders a car's texture from, along with the data it
 * works on. Constructing Canvas wires up the camera, base and template, MakeCatalogue fills the
 * shared V::AllVinyls, and StorePicture writes a sticker's record to Prefs under keys made from
 * slot and car number. A test that paints stored stickers needs all of these in place, with the
 * same car number given to BareCar and StorePicture, before it calls PaintCar.
 */
#pragma once
// A sticker canvas (orthographic camera, base quad, sticker parent and sticker
// template), a small sticker catalogue and a bare car object, for the sticker
// records and the canvas.
#include <memory>

#include "TestEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/OneVinylData.h"
#include "game/tuning/StickerSlot.h"

namespace stickers {

inline std::shared_ptr<engine::Texture2D> Solid(int size, engine::Color c) {
    auto t = std::make_shared<engine::Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, c);
    t->Apply();
    return t;
}

// The material is shared, not copied per quad, so whoever keeps the pointer can still change what
// the quad shows.
inline engine::SceneObject* Quad(const char* name, std::shared_ptr<engine::Material> m, int layer) {
    engine::SceneObject* o = engine::CreateObject(name);
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreateQuad());
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(m));
    o->SetLayer(layer);
    return o;
}

// The canvas frames the unit texture square: orthographic size 0.5, the sticker
// parent at the camera, so local (u - 0.5, v - 0.5) is texture point (u, v).
struct Canvas {
    static constexpr int kLayer = 30;
    DynamicCanvas* canvas = nullptr;
    engine::SceneObject* base = nullptr;
    engine::SceneObject* stickerTemplate = nullptr;
    engine::Camera* camera = nullptr;

    Canvas() {
        engine::SceneObject* root = engine::CreateObject("Canvas");
        root->transform().SetPosition({100, 0, 0});
        engine::SceneObject* cam = engine::CreateObject("canvas camera");
        cam->transform().SetParent(&root->transform(), false);
        camera = cam->AddComponent<engine::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 0.5f;
        camera->nearClipPlane = 0.01f;
        camera->farClipPlane = 5;
        // The camera sees layer 30 alone, so a car body on another layer stays out of the texture.
        // Each object meant to be drawn, the text child included, needs this layer set on itself.
        camera->cullingMask = 1 << kLayer;
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = engine::Color{0, 0, 0, 1};
        engine::SceneObject* vinyls = engine::CreateObject("vinyls");
        vinyls->transform().SetParent(&cam->transform(), false);
        // The base quad and basTextureMat hold this same material, so a texture or colour set
        // through basTextureMat appears on the quad.
        auto baseMat = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
        base = Quad("base", baseMat, kLayer);
        base->transform().SetParent(&cam->transform(), false);
        // Stickers are stored at depths around 0.9, nearer the camera than the base at 1, so they
        // are drawn over it. One placed beyond 1 would lie behind the base.
        base->transform().SetLocalPosition({0, 0, 1});
        auto stickerMat = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Transparent"));
        stickerTemplate = Quad("sticker", stickerMat, kLayer);
        engine::SceneObject* text = engine::CreateObject("text");
        text->transform().SetParent(&stickerTemplate->transform(), false);
        text->SetLayer(kLayer);
        auto* letters = text->AddComponent<engine::TextMesh>();
        letters->anchor = engine::TextAnchor::MiddleCenter;  // as the scene's sticker
        letters->characterSize = 0.02f;
        // Switched off so that the template and its text child are not drawn themselves.
        stickerTemplate->SetActive(false);
        canvas = cam->AddComponent<DynamicCanvas>();
        canvas->canvasCamera = camera;
        canvas->parentVinyls = &vinyls->transform();
        canvas->basTextureMat = baseMat;
        canvas->stickerTemplate = stickerTemplate;
        // Called by hand after the four fields are set, so that Awake finds them filled.
        canvas->Awake();
    }
};

// Three catalogue entries: 0 and 2 pictures, 1 the text entry.
inline void MakeCatalogue() {
    // The list outlives a single test, so without clearing it a second call would leave six
    // entries and indices that no longer match positions.
    V::AllVinyls.clear();
    for (int i = 0; i < 3; ++i) {
        auto e = std::make_shared<OneVinylData>();
        e->index = i;
        e->isText = i == OneVinylData::kTextIndex;
        // White leaves a sticker's tint unchanged: a tint of (1, 0, 0) renders as (255, 0, 0).
        e->sprite = Solid(4, engine::Color{1, 1, 1, 1});
        V::AllVinyls.push_back(e);
    }
}

// A car object with the car number and a body material, without the assembly.
inline CarDatas* BareCar(int carId) {
    engine::SceneObject* o = engine::CreateObject("car" + std::to_string(carId));
    auto* d = o->AddComponent<CarDatas>();
    d->CarId = carId;
    d->CarMat = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture"));
    // One empty entry per allowed slot, so a slot number below MaxAllowedStickers is a valid
    // index.
    d->AllDecals.assign(size_t(V::MaxAllowedStickers), {});
    return d;
}

// What the exterior screen writes for a picture sticker.
inline void StorePicture(int slot, int carId, engine::Vec3 pos, engine::Vec3 euler, engine::Vec3 scale,
                         engine::Color color, int index, int flipX = 0) {
    using engine::Prefs;
    Prefs::SetInt(StickerSlot::Key(StickerSlot::HasSticker, slot, carId), 1);
    // The position is local to the canvas camera: texture point (0.25, 0.75) is stored as (-0.25,
    // 0.25), with z as the depth that decides which sticker covers which.
    PlayerDatas::SetVector3(StickerSlot::Key(StickerSlot::Position, slot, carId), pos);
    PlayerDatas::SetVector3(StickerSlot::Key(StickerSlot::Euler, slot, carId), euler);
    PlayerDatas::SetVector3(StickerSlot::Key(StickerSlot::Scale, slot, carId), scale);
    PlayerDatas::SetColor(StickerSlot::Key(StickerSlot::Color, slot, carId), color);
    Prefs::SetInt(StickerSlot::Key(StickerSlot::StickerIndex, slot, carId), index);
    // Written even though it is zero, so a slot that held text before becomes a picture again. A
    // test that wants a text sticker must set IsText after this call, or it is overwritten.
    Prefs::SetInt(StickerSlot::Key(StickerSlot::IsText, slot, carId), 0);
    Prefs::SetInt(StickerSlot::Key(StickerSlot::FlipX, slot, carId), flipX);
}

} // namespace stickers
