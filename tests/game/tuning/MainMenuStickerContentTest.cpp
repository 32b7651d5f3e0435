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
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/OneVinylData.h"
#include "game/tuning/TexturePainter.h"
#include "tests/game/core/GameFixture.h"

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

    // Back to the garage: the body is back on the car and the canvas renders only when asked.
    menu->Back();
    game.eng->RunFor(1);
    EXPECT_FALSE(V::OnExteriorMenu);
    EXPECT_EQ(car->body->transform().parent(), seat);
    EXPECT_NEAR(glm::length(car->body->transform().localPosition() - rest), 0, 1e-4f);
    EXPECT_EQ(car->body->GetComponent<engine::MeshCollider>(), nullptr);
    EXPECT_FALSE(V::dynamicCanvas->canvasCamera->enabled());
}
