// The main menu's sticker content: the canvas, the painter and the generated
// catalogue stand in the scene, and opening the exterior screen makes the car's
// body paintable and lists the catalogue with its prices.
#include <gtest/gtest.h>

#include "game/cars/CarDatas.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Label.h"
#include "game/core/MenuControl.h"
#include "game/core/V.h"
#include "game/core/PlayerDatas.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UISystem.h"
#include <array>
#include <cmath>
#include "engine/ui/Widget.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/OneVinylData.h"
#include "game/tuning/TexturePainter.h"
#include "tests/game/core/GameFixture.h"

namespace {

// Whether two widgets' rectangles on the screen share any area.
bool Overlap(const engine::SceneObject& a, const engine::SceneObject& b) {
    auto box = [](const engine::SceneObject& o) {
        const auto c = o.GetComponent<ui::Widget>()->worldCorners();
        return std::array<float, 4>{c[0].x, c[0].y, c[2].x, c[2].y};
    };
    const auto p = box(a), q = box(b);
    return p[0] < q[2] && q[0] < p[2] && p[1] < q[3] && q[1] < p[3];
}

} // namespace

TEST(MainMenuStickerContent, TheExteriorScreenOpensWithThePainterTheCanvasAndTheCatalogue) {
    testgame::GameFixture game;
    game.Enter(testgame::kMainMenu);
    game.eng->RunFor(2);
    ASSERT_TRUE(V::texturePainter);
    ASSERT_TRUE(V::dynamicCanvas);
    ASSERT_TRUE(V::exteriorTuning);
    TexturePainter& painter = *V::texturePainter;
    EXPECT_EQ(painter.canvasCam.get(), V::dynamicCanvas->canvasCamera.get());
    EXPECT_EQ(painter.brushContainer.get(), V::dynamicCanvas->parentVinyls.get());
    EXPECT_EQ(painter.baseMaterial, V::dynamicCanvas->basTextureMat);
    ASSERT_EQ(V::AllVinyls.size(), size_t(24));
    EXPECT_TRUE(V::AllVinyls[1]->isText);
    EXPECT_EQ(V::AllVinyls[2]->price, 300);

    ASSERT_TRUE(V::car);
    CarDatas* car = V::car->GetComponent<CarDatas>();
    ASSERT_TRUE(car && car->body);
    engine::Transform* seat = car->body->transform().parent();
    const engine::Vec3 rest = car->body->transform().localPosition();
    auto* menu = game.Find("Main Camera")->GetComponent<MenuControl>();
    menu->ShowExteriorMenu();
    game.eng->RunFor(2);
    EXPECT_EQ(V::MenuIndex, 10);
    EXPECT_TRUE(V::OnExteriorMenu);
    EXPECT_TRUE(V::dynamicCanvas->canvasCamera->enabled()) << "the canvas renders while the screen is open";
    // The body stands on its own, hittable on layer 27, and shows the canvas.
    EXPECT_EQ(car->body->transform().parent(), nullptr);
    EXPECT_EQ(car->body->layer(), TexturePainter::kBodyLayer);
    EXPECT_NE(car->body->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_EQ(car->CarMat->mainTexture(), V::dynamicCanvas->canvasCamera->targetTexture);
    engine::Transform* catalogue = game.Find("UI Root/Menu/Exterior Tuning/Vinyls Row/Catalogue") ?
        &game.Find("UI Root/Menu/Exterior Tuning/Vinyls Row/Catalogue")->transform() : nullptr;
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(catalogue->childCount(), 24);
    engine::Transform* third = catalogue->Find("2");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetChild(2)->gameObject().GetComponent<ui::Label>()->text(), " 300");

    // A tap on the body places the chosen sticker at the touched point of the body's
    // texture, inside one face's own cell of the texture.
    V::exteriorTuning->ChangeVinyl(&third->gameObject());
    EXPECT_EQ(painter.LastVinylIndex, 2);
    const engine::Camera& cam = *painter.sceneCamera;
    auto pixelOf = [&cam](const engine::Vec3& world) {
        const engine::Vec3 local = glm::inverse(cam.transform().rotation()) * (world - cam.transform().position());
        const engine::Vec2 screen = cam.pixelSize();
        const float t = std::tan(glm::radians(cam.fieldOfView) / 2);
        return engine::Vec2{screen.x / 2 * (1 + local.x / (local.z * t * screen.x / screen.y)),
                            screen.y / 2 * (1 + local.y / (local.z * t))};
    };
    // A point of the body that no control of the screen covers.
    engine::Vec2 pixel{-1, -1};
    for (float x : {0.f, 0.3f, -0.3f, 0.45f, -0.45f})
        for (float z : {0.f, 0.3f, -0.3f, 0.45f, -0.45f})
            if (pixel.x < 0) {
                const engine::Vec2 p = pixelOf(car->body->transform().TransformPoint({x, 0.2f, z}));
                if (!ui::UISystem::Get().HitTest(p)) pixel = p;
            }
    ASSERT_GE(pixel.x, 0) << "every point of the body is under a control";
    engine::InputSystem::Get().TouchBegin(0, pixel);
    game.eng->Step(1);
    engine::InputSystem::Get().TouchEnd(0);
    game.eng->Step(2);
    ASSERT_TRUE(painter.LastBrush) << "pixel " << pixel.x << ", " << pixel.y;
    const engine::Vec3 p = painter.LastBrush->transform().localPosition() + engine::Vec3(0.5f, 0.5f, 0);
    const float cellU = std::fmod(p.x * 3, 1.f), cellV = std::fmod(p.y * 2, 1.f);
    EXPECT_GT(cellU, 0.01f);
    EXPECT_LT(cellU, 0.99f);
    EXPECT_GT(cellV, 0.01f);
    EXPECT_LT(cellV, 0.99f);
    // The editing buttons stand beside the car's stats (shown with the screen when it
    // is opened from the garage), not over them, and every catalogue entry's price
    // stands below its picture.
    const engine::SceneObject* stats = game.Find("UI Root/Menu/Car Panel/Stats");
    ASSERT_TRUE(stats);
    engine::SceneObject* buttons = game.Find("UI Root/Menu/Exterior Tuning/Sticker Buttons");
    ASSERT_TRUE(buttons && buttons->activeInHierarchy());
    for (int i = 0; i < buttons->transform().childCount(); ++i) {
        const engine::SceneObject& b = buttons->transform().GetChild(i)->gameObject();
        if (b.activeInHierarchy() && b.GetComponent<ui::Widget>()) {
            EXPECT_FALSE(Overlap(b, *stats)) << b.name();
        }
    }
    EXPECT_FALSE(Overlap(third->GetChild(1)->gameObject(), third->GetChild(2)->gameObject()));
    ASSERT_TRUE(V::exteriorTuning->SaveVinyl());
    EXPECT_EQ(PlayerDatas::CountAllSticker(V::carId), 1);

    // Back to the garage: the body is back on the car and the canvas renders only when asked.
    menu->Back();
    game.eng->RunFor(1);
    EXPECT_FALSE(V::OnExteriorMenu);
    EXPECT_EQ(car->body->transform().parent(), seat);
    EXPECT_NEAR(glm::length(car->body->transform().localPosition() - rest), 0, 1e-4f);
    EXPECT_EQ(car->body->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_FALSE(V::dynamicCanvas->canvasCamera->enabled());
}
