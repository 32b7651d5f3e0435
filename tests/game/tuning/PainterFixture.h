#pragma once
// The sticker painter on a small test body: a car whose body is two side panels
// (x = -1 facing left, x = +1 facing right, each 6 x 6 m) whose texture
// coordinates map the left panel onto u 0..0.5 and the right one onto u 0.5..1
// (u = 0.25 + z / 12 on the left, 0.75 + z / 12 on the right, v = 0.5 + y / 6).
// The garage camera stands 4 m left of the left panel looking at it (+x), 60
// degrees of view on a 200 x 200 screen, so the screen centre sees the left
// panel's centre (texture point 0.25, 0.5). The sticker canvas is the one of
// StickerFixture (orthographic size 0.5). Handle templates carry the move, rotate
// and scale colliders "P" (centre), "R" (1 m above) and "S" (1 m right), and a
// thin drag surface stands at x = -1.25 on layer 18.
#include <cmath>

#include "StickerFixture.h"
#include "engine/core/DeviceProfile.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Input.h"
#include "game/core/CarCameras.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/TexturePainter.h"

namespace painter {

constexpr int kScreen = 200;

inline std::shared_ptr<engine::Mesh> SidePanels() {
    auto mesh = std::make_shared<engine::Mesh>("side panels");
    std::vector<engine::Vec3> v;
    std::vector<engine::Vec2> uv;
    for (float side : {-1.f, 1.f})
        for (float y : {-3.f, 3.f})
            for (float z : {-3.f, 3.f}) {
                v.push_back({side, y, z});
                uv.push_back({(side < 0 ? 0.25f : 0.75f) + z / 12, 0.5f + y / 6});
            }
    mesh->SetVertices(v);
    mesh->SetUVs(uv);
    mesh->SetTriangles({0, 1, 3, 0, 3, 2, 4, 5, 7, 4, 7, 6}, 0);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

inline engine::SceneObject* Box(const char* name, engine::Vec3 at, engine::Vec3 size, int layer,
                                engine::Transform* parent = nullptr) {
    engine::SceneObject* o = engine::CreateObject(name);
    if (parent) o->transform().SetParent(parent, false);
    o->transform().SetLocalPosition(at);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
    o->SetLayer(layer);
    return o;
}

// The pixel where the garage camera sees a world point (hand-worked projection of
// the camera at (-5, 0, 0) looking +x: right is -z, up is +y).
inline engine::Vec2 PixelOf(engine::Vec3 world) {
    const engine::Vec3 d = world - engine::Vec3(-5, 0, 0);
    const float t = std::tan(glm::radians(30.f));
    return {100 + 100 * (-d.z / d.x) / t, 100 + 100 * (d.y / d.x) / t};
}

struct Garage {
    testsupport::TestEngine eng;
    stickers::Canvas canvas;
    engine::SceneObject* car = nullptr;
    CarDatas* datas = nullptr;
    engine::SceneObject* body = nullptr;
    engine::Camera* camera = nullptr;
    TexturePainter* painter = nullptr;
    ExteriorTuning* screen = nullptr;

    Garage() {
        eng->device().screenWidth = kScreen;
        eng->device().screenHeight = kScreen;
        stickers::MakeCatalogue();
        datas = stickers::BareCar(17);
        car = &datas->gameObject();
        V::car = car;
        V::carId = 17;
        V::MenuIndex = 10;
        body = stickers::Quad("body", datas->CarMat, 0);
        body->GetComponent<engine::MeshFilter>()->SetSharedMesh(SidePanels());
        body->transform().SetParent(&car->transform(), false);
        datas->body = body;

        engine::SceneObject* cam = engine::CreateObject("Main Camera");
        cam->transform().SetPosition({-5, 0, 0});
        cam->transform().SetEulerAngles({0, 90, 0});
        camera = cam->AddComponent<engine::Camera>();
        camera->fieldOfView = 60;
        V::carCameras = cam->AddComponent<CarCameras>();
        V::carCameras->SetEnabled(false);
        painter = cam->AddComponent<TexturePainter>();
        painter->sceneCamera = camera;
        painter->canvasCam = canvas.camera;
        painter->brushContainer = canvas.canvas->parentVinyls;
        painter->stickerTemplate = canvas.stickerTemplate;
        painter->baseMaterial = canvas.canvas->basTextureMat;
        painter->planeTemplate = HandleTemplate();
        painter->visualIconsTemplate = IconTemplate();
        painter->ScaleQuad = engine::CreateObject("scale frame");
        screen = cam->AddComponent<ExteriorTuning>();
        stickers::MakeCatalogue();  // the screen publishes its own (empty) catalogue when created
        screen->AllVinyls = V::AllVinyls;
        screen->vinylText = engine::CreateObject("text field")->AddComponent<ui::Input>();
        screen->italic = engine::CreateObject("italic")->AddComponent<ui::Toggle>();
        screen->bold = engine::CreateObject("bold")->AddComponent<ui::Toggle>();
        screen->EdtiButtons = {engine::CreateObject("sticker buttons"), engine::CreateObject("rim buttons"),
                               engine::CreateObject("body-kit buttons")};
        Box("drag surface", {-1.25f, 0, 0}, {0.001f, 20, 20}, TexturePainter::kDragLayer);
        painter->PrepareBody();
        eng->Step(1);
    }

    static engine::SceneObject* HandleTemplate() {
        engine::SceneObject* t = engine::CreateObject("handles");
        for (auto [name, at] : {std::pair{"P", engine::Vec3(0, 0, 0)}, {"R", engine::Vec3(0, 1, 0)},
                                {"S", engine::Vec3(1, 0, 0)}}) {
            engine::SceneObject* h = Box(name, at, {1, 1, 1}, TexturePainter::kHandleLayer, &t->transform());
            h->SetTag("Draggable");
        }
        t->SetActive(false);
        return t;
    }
    static engine::SceneObject* IconTemplate() {
        engine::SceneObject* t = engine::CreateObject("icons");
        for (auto [name, at] : {std::pair{"P", engine::Vec3(0, 0, 0)}, {"R", engine::Vec3(0, 1, 0)},
                                {"S", engine::Vec3(1, 0, 0)}, {"M", engine::Vec3(0, 0, 0)}}) {
            engine::SceneObject* i = engine::CreateObject(name);
            i->transform().SetParent(&t->transform(), false);
            i->transform().SetLocalPosition(at);
        }
        t->SetActive(false);
        return t;
    }

    engine::InputSystem& input() { return engine::InputSystem::Get(); }
    // A finger goes down at `from`, moves to `to` (when different) and lifts.
    void Press(engine::Vec2 from, engine::Vec2 to) {
        input().TouchBegin(0, from);
        eng->Step(1);
        if (to != from) {
            input().TouchMove(0, to);
            eng->Step(1);
        }
        input().TouchEnd(0);
        eng->Step(2);
    }
    void Tap(engine::Vec2 at) { Press(at, at); }
    int CanvasChildren() const { return int(canvas.canvas->parentVinyls->childCount()); }
};

} // namespace painter
