// Buying a sticker with exactly its price: money equal to the price is enough and
// leaves nothing; one coin short is refused and keeps the money.
#include <gtest/gtest.h>

#include "StickerFixture.h"
#include "TuningFixture.h"
#include "engine/ui/Input.h"
#include "engine/ui/Toggle.h"
#include "game/tuning/StickerItem.h"
#include "game/tuning/TexturePainter.h"

TEST(StickerPurchase, ExactlyThePriceBuysTheStickerOneLessDoesNot) {
    // Catalogue entry 2 lists at 300; the refusal runs first, while slot 0 is still free.
    for (float money : {299.f, 300.f}) {
        testsupport::TestEngine eng;
        tuning::Garage g = tuning::MakeGarage(13, money);
        stickers::Canvas canvas;
        ExteriorTuning* ext = tuning::AddExteriorScreen(g);
        TexturePainter* painter = ext->texturePainter.get();
        painter->brushContainer = canvas.canvas->parentVinyls;
        painter->stickerTemplate = canvas.stickerTemplate;
        stickers::MakeCatalogue();
        ext->AllVinyls = V::AllVinyls;
        ext->CreatStickersToSelect();
        ext->vinylText = engine::CreateObject("text field")->AddComponent<ui::Input>();
        ext->italic = engine::CreateObject("italic")->AddComponent<ui::Toggle>();
        ext->bold = engine::CreateObject("bold")->AddComponent<ui::Toggle>();
        ext->ParentOfItems = engine::CreateObject("placed list");
        engine::SceneObject* item = engine::CreateObject("placed entry");
        item->AddComponent<StickerItem>();
        item->SetActive(false);
        ext->itemTemplate = item;
        g.car->GetComponent<CarDatas>()->AllDecals.assign(100, {});
        eng->Step(1);
        ASSERT_EQ(ext->AllVinyls[2]->price, 300);

        painter->LastVinylIndex = 2;
        painter->CreatNewLasBrush({0.1f, 0.2f, 0});
        const bool bought = money >= 300;
        EXPECT_EQ(ext->SaveVinyl(), bought) << money;
        EXPECT_FLOAT_EQ(V::money, bought ? 0.f : money);
        EXPECT_EQ(engine::Prefs::GetInt("HasSticker_0_13", -1), bought ? 1 : -1) << money;
    }
}
