// The exterior screen's sticker row: list prices, saving with its price rules and
// refusals, cancelling and editing placed stickers, the row switch, the hint, and
// a saved sticker coming back in the same pose after the car is rebuilt.
#include <gtest/gtest.h>

#include "StickerFixture.h"
#include "TuningFixture.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "game/core/MainController.h"
#include "game/tuning/StickerItem.h"
#include "game/tuning/bodyItem.h"
#include "game/tuning/TexturePainter.h"

using engine::Prefs;
using engine::Vec3;

namespace {

// The garage with car 13, the exterior screen, its painter on the sticker canvas,
// the message line, a placed-sticker list and a catalogue of three entries whose
// list prices are 100 (entry 0), 1000 (text entry 1) and 300 (entry 2).
struct Screen {
    // The engine is declared first because members are built in declaration order and destroyed in
    // reverse. The garage and canvas create engine objects, so the engine must exist before them
    // and outlive them.
    testsupport::TestEngine eng;
    tuning::Garage g;
    stickers::Canvas canvas;
    ExteriorTuning* ext = nullptr;
    TexturePainter* painter = nullptr;
    CarDatas* car = nullptr;
    ui::Label* message = nullptr;

    // The default of 10000 is enough for the purchases in tests that are not about money. Car 13
    // is why the stored keys below end in "_13".
    explicit Screen(float money = 10000) : g(tuning::MakeGarage(13, money)) {
        ext = tuning::AddExteriorScreen(g);
        painter = ext->texturePainter.get();
        painter->brushContainer = canvas.canvas->parentVinyls;
        painter->stickerTemplate = canvas.stickerTemplate;
        stickers::MakeCatalogue();
        // The screen needs the catalogue before CreatStickersToSelect runs. The entries are
        // pointers shared with V::AllVinyls, so a list price can be read through either list.
        ext->AllVinyls = V::AllVinyls;
        ext->CreatStickersToSelect();
        ext->vinylText = engine::CreateObject("text field")->AddComponent<ui::Input>();
        ext->italic = engine::CreateObject("italic")->AddComponent<ui::Toggle>();
        ext->bold = engine::CreateObject("bold")->AddComponent<ui::Toggle>();
        ext->ParentOfItems = engine::CreateObject("placed list");
        engine::SceneObject* item = engine::CreateObject("placed entry");
        item->AddComponent<StickerItem>();
        // The template stays inactive. ItemOf looks for active entries under the list object, so a
        // hidden one is not taken for a placed sticker.
        item->SetActive(false);
        ext->itemTemplate = item;
        // The message line only: the controller sits on an inactive object, so it sets no scene up.
        engine::SceneObject* holder = engine::CreateObject("message holder");
        holder->SetActive(false);
        auto* main = holder->AddComponent<MainController>();
        message = engine::CreateObject("message")->AddComponent<ui::Label>();
        main->MessageLabel = message;
        V::mainController = main;
        car = g.car->GetComponent<CarDatas>();
        // There is one place per slot, 0 to 99, so a slot number can index the list directly.
        car->AllDecals.assign(100, {});
        eng->Step(1);
    }
    // A new sticker of catalogue entry `entry` at canvas point p, as a tap on the car makes it.
    engine::SceneObject* NewSticker(int entry, Vec3 p = {0.1f, 0.2f, 0}) {
        // The entry number has to be set before the brush is made, because CreatNewLasBrush takes
        // no entry and uses this one. The returned pointer stays usable after a save, since saving
        // moves the same object into AllDecals.
        painter->LastVinylIndex = entry;
        painter->CreatNewLasBrush(p);
        return painter->LastBrush.get();
    }
    // Finds the list entry whose Order equals the slot, or returns null when the slot has none.
    // Tests that dereference the result directly rely on a saved sticker in that slot.
    StickerItem* ItemOf(int slot) {
        for (engine::Transform* t : ext->ParentOfItems->transform().children())
            if (auto* item = t->gameObject().GetComponent<StickerItem>(); item && t->gameObject().activeSelf() && item->Order == slot)
                return item;
        return nullptr;
    }
};

// The range excludes `to`: FillSlots(13, 1, 100) takes slots 1 to 99 and leaves 0 free. Just the
// flags are written, so these slots count as taken but have no object and no pose.
void FillSlots(int carId, int from, int to) {
    for (int s = from; s < to; ++s) Prefs::SetInt(StickerSlot::Key(StickerSlot::HasSticker, s, carId), 1);
}

} // namespace

// The cases fit 100 + entry * base / 10, capped at 6000, with entry 1 fixed at 1000 whatever its
// base. Base 1000 and entry 3 give 100 + 300 = 400, base 10 and entry 5 give 105, and entry 80
// would come to 8100 and stops at 6000.
TEST(StickerScreen, ListPricesFollowTheEntryNumberWithTheTextEntryAtAThousand) {
    struct Case {
        int base, entry, price;
    } cases[] = {
        {1000, 0, 100},  {5000, 0, 100},   {1000, 1, 1000}, {40, 1, 1000},    {1000, 2, 300},
        {1000, 3, 400},  {1000, 58, 5900}, {1000, 59, 6000}, {1000, 80, 6000}, {10, 5, 105},
    };
    for (const Case& c : cases) EXPECT_EQ(ExteriorTuning::StickerPrice(c.base, c.entry), c.price) << c.base << " " << c.entry;
    // The function above is checked alone. The screen shows that its results also reach the
    // catalogue entries.
    Screen s;
    EXPECT_EQ(V::AllVinyls[2]->price, 300);
    EXPECT_EQ(V::AllVinyls[1]->price, 1000);
}

// The money runs 1000, then 700 after buying entry 2 at 300, still 700 after saving it again
// unchanged, and 600 after switching it to entry 0 at 100. The whole new price is charged on a
// switch, with nothing given back for the old entry.
TEST(StickerScreen, SavingStoresTheSlotChargesThePriceAndReEditingTheSameEntryIsFree) {
    Screen s(1000);
    engine::SceneObject* brush = s.NewSticker(2, {0.1f, 0.2f, 0});
    ASSERT_TRUE(brush);
    // Angle and tint are set on the brush object itself, because SaveVinyl reads them from there.
    brush->transform().SetLocalEulerAngles({0, 0, 30});
    brush->GetComponent<engine::MeshRenderer>()->material()->SetColor({1, 0, 0, 1});
    ASSERT_TRUE(s.ext->SaveVinyl());
    EXPECT_FLOAT_EQ(V::money, 700);
    EXPECT_EQ(Prefs::GetInt("HasSticker_0_13", -1), 1);
    EXPECT_EQ(Prefs::GetInt("stickerIndex_0_13", -1), 2);
    // The fallback of -1 differs from the expected 0, so a key that was not written fails the
    // check.
    EXPECT_EQ(Prefs::GetInt("isText_0_13", -1), 0);
    EXPECT_NEAR(Prefs::GetFloat("position_0_13.X", 0), 0.1f, 1e-5f);
    // The tap had z 0, yet 0.9 is stored: the depth comes from the slot, not from the tapped
    // point.
    EXPECT_NEAR(Prefs::GetFloat("position_0_13.Z", 0), 0.9f, 1e-5f);
    EXPECT_NEAR(Prefs::GetFloat("euler_0_13.Z", 0), 30, 1e-3f);
    EXPECT_NEAR(Prefs::GetFloat("color_0_13.g", -1), 0, 1e-5f);
    // The save hands the brush itself over to the car's list and makes no copy. The painter then
    // lets go of it, so the next tap cannot alter a saved sticker.
    EXPECT_EQ(s.car->AllDecals[0].get(), brush);
    EXPECT_FALSE(s.painter->LastBrush);
    EXPECT_EQ(s.painter->action, 1);
    s.eng->Step(1);

    // Editing it and saving again with the same entry costs nothing; another entry costs its price.
    StickerItem* item = s.ItemOf(0);
    ASSERT_NE(item, nullptr);
    // Focusing makes the placed object the painter's brush again and marks the session as an edit.
    // That mark is what lets the save reuse slot 0 and skip the charge for an unchanged entry.
    s.ext->focusOnDecal(*item);
    EXPECT_TRUE(s.ext->editingVinyl);
    EXPECT_EQ(s.painter->LastBrush.get(), brush);
    ASSERT_TRUE(s.ext->SaveVinyl());
    EXPECT_FLOAT_EQ(V::money, 700);
    s.eng->Step(1);
    s.ext->focusOnDecal(*s.ItemOf(0));
    s.painter->LastVinylIndex = 0;
    s.ext->ChangeVinyl(0);
    ASSERT_TRUE(s.ext->SaveVinyl());
    EXPECT_FLOAT_EQ(V::money, 600);
    EXPECT_EQ(Prefs::GetInt("stickerIndex_0_13", -1), 0);
    // The edited sticker was written back into its own slot, so there is still one and not two.
    EXPECT_EQ(PlayerDatas::CountAllSticker(13), 1);
}

// A new sticker needs a free slot, while an edited one already owns its slot. The refusal must
// therefore depend on whether an edit is under way and not just on the count.
TEST(StickerScreen, AFullCarRefusesANewStickerButAnEditedOneStillSaves) {
    Screen s;
    FillSlots(13, 1, 100);
    s.NewSticker(2);
    ASSERT_TRUE(s.ext->SaveVinyl());  // slot 0, the last free one
    s.eng->Step(1);
    engine::SceneObject* extra = s.NewSticker(2);
    const float money = V::money;
    EXPECT_FALSE(s.ext->SaveVinyl());
    EXPECT_EQ(s.message->text(), "Vinyl is full");
    // The refusal comes before any charge, so the player does not pay for a sticker that has no
    // slot.
    EXPECT_FLOAT_EQ(V::money, money);
    EXPECT_EQ(s.painter->LastBrush.get(), extra) << "the brush stays";
    // The refused brush is dropped first, so that the painter is free to take up the placed
    // sticker.
    s.ext->CancelOrDelete();
    s.eng->Step(1);
    s.ext->focusOnDecal(*s.ItemOf(0));
    EXPECT_TRUE(s.ext->SaveVinyl());
}

TEST(StickerScreen, ShortMoneyOpensTheMoneyScreenAndKeepsTheBrush) {
    Screen s(299);
    engine::SceneObject* brush = s.NewSticker(2);
    EXPECT_FALSE(s.ext->SaveVinyl());
    // The failed save also says why the money screen opened, through NotEnoughMonIndex. The 13 in
    // MenuIndex is a screen number and has nothing to do with car 13.
    EXPECT_EQ(V::NotEnoughMonIndex, 3);
    EXPECT_EQ(V::MenuIndex, 13);
    EXPECT_EQ(s.painter->LastBrush.get(), brush);
    // The flag is still unset, so a refused purchase leaves the slot free for another try with the
    // brush that was kept.
    EXPECT_EQ(Prefs::GetInt("HasSticker_0_13", -1), -1);
    EXPECT_FLOAT_EQ(V::money, 299);
}

TEST(StickerScreen, CancellingAnEditedStickerDeletesItsSlotAndItsObjectOnce) {
    Screen s;
    engine::SceneObject* brush = s.NewSticker(2);
    ASSERT_TRUE(s.ext->SaveVinyl());
    s.eng->Step(1);
    // The Ref turns false once the object is destroyed. The raw `brush` pointer would dangle and
    // could not be tested.
    engine::Ref<engine::SceneObject> kept = brush;
    s.ext->focusOnDecal(*s.ItemOf(0));
    s.ext->CancelOrDelete();
    // The slot's deletion already removes the object: the brush is let go, not destroyed again.
    EXPECT_FALSE(s.painter->LastBrush);
    EXPECT_FALSE(s.ext->editingVinyl);
    EXPECT_EQ(Prefs::GetInt("HasSticker_0_13", -1), -1);
    EXPECT_FALSE(s.car->AllDecals[0]);
    s.eng->Step(1);
    EXPECT_FALSE(kept);
    // The slot's entry must leave the placed list too, or a tap on it would focus a sticker that
    // no longer exists.
    EXPECT_EQ(s.ItemOf(0), nullptr);
    EXPECT_EQ(s.canvas.canvas->parentVinyls->childCount(), 0);
    // Nothing is left to cancel: a second press does nothing.
    s.ext->CancelOrDelete();
    EXPECT_EQ(PlayerDatas::CountAllSticker(13), 0);
}

// Leaving the row treats the brush by its origin. An unsaved sticker is thrown away, while one
// taken up for editing has been paid for and stored, so it stays. This differs from
// CancelOrDelete, which deletes an edited sticker together with its slot.
TEST(StickerScreen, TheRimRowDropsANewStickerButKeepsAnEditedOne) {
    Screen s;
    engine::Ref<engine::SceneObject> fresh = s.NewSticker(2);
    s.ext->ChangeRow(int(ExteriorRow::Wheels));
    s.eng->Step(1);
    EXPECT_FALSE(fresh);
    EXPECT_FALSE(s.painter->LastBrush);

    // The screen goes back to the sticker row before the second half, which repeats the switch
    // with a saved sticker.
    s.ext->ChangeRow(int(ExteriorRow::Vinyls));
    engine::Ref<engine::SceneObject> saved = s.NewSticker(2);
    ASSERT_TRUE(s.ext->SaveVinyl());
    s.eng->Step(1);
    s.ext->focusOnDecal(*s.ItemOf(0));
    s.ext->ChangeRow(int(ExteriorRow::Wheels));
    s.eng->Step(1);
    EXPECT_TRUE(saved);
    EXPECT_EQ(Prefs::GetInt("HasSticker_0_13", -1), 1);
}

TEST(StickerScreen, TheTapHintShowsAtMostThreeTimes) {
    Screen s;
    s.ext->clickIndicator = engine::CreateObject("pointer");
    s.ext->clickIndicator->SetActive(false);
    int shown = 0;
    for (int i = 0; i < 5; ++i) {
        // The line is emptied before each choice, so a hint left from the previous round is not
        // counted again.
        s.message->SetText("");
        // This overload takes the tapped object and reads the entry number from its name, here
        // "2".
        s.ext->ChangeVinyl(engine::CreateObject("2"));
        shown += s.message->text() == "Click car to place Vinyl";
        s.eng->RunFor(2.5f);
    }
    // Five choices give exactly three hints, so the hint must also really appear and not merely
    // stay within the limit.
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(s.painter->action, 1);
}

TEST(StickerScreen, AnEntryNameOutsideTheCatalogueChoosesNothing) {
    Screen s;
    // Starting from 2 makes a wrong choice visible. If "x" were read as 0, the index would change
    // to entry 0. "3" is the first number past the three entries.
    s.painter->LastVinylIndex = 2;
    for (const char* name : {"3", "-1", "x"}) {
        s.ext->ChangeVinyl(engine::CreateObject(name));
        EXPECT_EQ(s.painter->LastVinylIndex, 2) << name;
    }
}

TEST(StickerScreen, ATextBrushBelowTwoGrowsToFiveWhenTheTextEntryIsChosen) {
    Screen s;
    s.ext->vinylText->SetValue("GO");
    // Entry 1 is the text entry, so the new brush takes its words from the input field, and its
    // picture renderer is off.
    engine::SceneObject* brush = s.NewSticker(1);
    auto* text = brush->transform().GetChild(0)->gameObject().GetComponent<engine::TextMesh>();
    EXPECT_EQ(text->text, "GO");
    EXPECT_FALSE(brush->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_NEAR(brush->transform().localScale().x, 1, 1e-5f) << "a new sticker takes the brush size";
    // Choosing the text entry again with scale 1, which is below 2, raises it to 5. The later
    // scale of 3 is past the limit and is left alone, so a size the player has set is not
    // overwritten.
    s.ext->ChangeVinyl(1);
    EXPECT_NEAR(brush->transform().localScale().x, 5, 1e-5f);
    brush->transform().SetLocalScale({3, 3, 3});
    s.ext->ChangeVinyl(1);
    EXPECT_NEAR(brush->transform().localScale().x, 3, 1e-5f) << "2 or more stays";
    ASSERT_TRUE(s.ext->SaveVinyl());
    EXPECT_EQ(Prefs::GetInt("isText_0_13", -1), 1);
    EXPECT_EQ(Prefs::GetString("text_0_13", ""), "GO");
}

// This is the round trip through the store: the pose is saved, the stickers are made anew by
// PaintCar, and the new object is compared with the old pose.
TEST(StickerScreen, ASavedStickerComesBackInTheSamePoseWhenTheCarIsPaintedAgain) {
    Screen s;
    engine::SceneObject* brush = s.NewSticker(2, {-0.2f, 0.15f, 0});
    brush->transform().SetLocalEulerAngles({0, 0, 45});
    brush->transform().SetLocalScale({0.3f, 0.2f, 1});
    s.ext->FlipX();
    ASSERT_TRUE(s.ext->SaveVinyl());
    // The pose is copied after the save, which sets the depth, and before the repaint, which
    // replaces the object.
    const Vec3 pos = brush->transform().localPosition(), euler = brush->transform().localEulerAngles(),
               scale = brush->transform().localScale();
    s.eng->Step(1);
    ASSERT_TRUE(s.canvas.canvas->PaintCar(*s.car, {1, 1, 1, 1}, true));
    s.eng->Step(1);
    ASSERT_TRUE(s.car->AllDecals[0]);
    // A different object proves that the sticker was really reloaded. Just the address of `brush`
    // is compared, since the old object may be gone by now.
    ASSERT_NE(s.car->AllDecals[0].get(), brush);
    const engine::Transform& again = s.car->AllDecals[0]->transform();
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(again.localPosition()[k], pos[k], 1e-4f);
        EXPECT_NEAR(again.localEulerAngles()[k], euler[k], 1e-3f);
        EXPECT_NEAR(again.localScale()[k], scale[k], 1e-4f);
    }
    // The test looks at the sign alone, because a negative horizontal texture scale is what
    // mirrors the picture.
    EXPECT_LT(s.car->AllDecals[0]->GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTextureScale().x, 0)
        << "still mirrored";
}

// CopyBrush saves the current sticker and goes on only if that succeeds. Otherwise a player short
// of money could fill the canvas with unpaid copies.
TEST(StickerScreen, CopyingSavesTheStickerFirstAndMakesNoCopyWhenTheSaveIsRefused) {
    Screen s(299);
    engine::SceneObject* brush = s.NewSticker(2, {0.1f, -0.1f, 0});
    brush->transform().SetLocalEulerAngles({0, 0, 20});
    s.painter->CopyBrush();
    // Not enough money for entry 2 (300): nothing stored, no second sticker on the canvas.
    EXPECT_EQ(s.painter->LastBrush.get(), brush);
    EXPECT_EQ(PlayerDatas::CountAllSticker(13), 0);
    s.eng->Step(1);
    EXPECT_EQ(s.canvas.canvas->parentVinyls->childCount(), 1);

    V::money = 1000;
    s.painter->CopyBrush();
    // The original is now stored in slot 0, while the copy is a new unsaved brush. That is why the
    // count is 1 although two objects lie on the canvas.
    EXPECT_EQ(PlayerDatas::CountAllSticker(13), 1);
    EXPECT_EQ(s.car->AllDecals[0].get(), brush);
    ASSERT_TRUE(s.painter->LastBrush);
    engine::Transform& copy = s.painter->LastBrush->transform();
    EXPECT_NE(&copy.gameObject(), brush);
    EXPECT_NEAR(copy.localPosition().x, 0.1f, 1e-5f);
    EXPECT_NEAR(copy.localPosition().y, -0.1f, 1e-5f);
    // Slot 0 lies at 0.9 and each following slot 0.01 lower, so the copy, meant for slot 1, gets
    // 0.89.
    EXPECT_NEAR(copy.localPosition().z, 0.89f, 1e-5f) << "the copy goes into the next free slot's depth";
    EXPECT_NEAR(copy.localEulerAngles().z, 20, 1e-3f);
    s.eng->Step(1);
    EXPECT_EQ(s.canvas.canvas->parentVinyls->childCount(), 2);
}

// The forward order is Wheels, Vinyls, Body and back to Wheels. Without body entries two rows
// remain, so next and previous lead to the same row.
TEST(StickerScreen, RowButtonsCycleAndSkipAnEmptyBodyRow) {
    struct Case {
        bool bodyKits;
        ExteriorRow from;
        ExteriorRow next, prev;
    } cases[] = {
        {true, ExteriorRow::Wheels, ExteriorRow::Vinyls, ExteriorRow::Body},
        {true, ExteriorRow::Vinyls, ExteriorRow::Body, ExteriorRow::Wheels},
        {true, ExteriorRow::Body, ExteriorRow::Wheels, ExteriorRow::Vinyls},
        {false, ExteriorRow::Vinyls, ExteriorRow::Wheels, ExteriorRow::Wheels},
        {false, ExteriorRow::Wheels, ExteriorRow::Vinyls, ExteriorRow::Vinyls},
    };
    Screen s;
    s.ext->CurrentModeLabel = engine::CreateObject("row title")->AddComponent<ui::Label>();
    auto* entry = engine::CreateObject("entry")->AddComponent<bodyItem>();
    // The titles are indexed by the row's number, so their order has to match ExteriorRow.
    const char* titles[] = {"Wheels:", "Vinyls:", "Body:"};
    for (const Case& c : cases) {
        s.ext->MenuBodyItems.clear();
        // An empty MenuBodyItems is what makes the buttons skip the body row. One entry is enough
        // to bring it back.
        if (c.bodyKits) s.ext->MenuBodyItems.push_back(entry);
        s.ext->currentRowSelected = int(c.from);
        s.ext->WheelOrVinylChange();
        EXPECT_EQ(s.ext->currentRowSelected, int(c.next));
        EXPECT_EQ(s.ext->CurrentModeLabel->text(), titles[int(c.next)]);
        if (c.bodyKits) s.ext->MenuBodyItems.assign(1, entry);  // the revert rebuilds the list from the car
        // The starting row is set again because the first button press has already moved it.
        s.ext->currentRowSelected = int(c.from);
        s.ext->WheelOrVinylChangePrev();
        EXPECT_EQ(s.ext->currentRowSelected, int(c.prev));
    }
}

// Money equal to the price is enough and leaves nothing; one coin short is refused
// and keeps the money. Entry 2 lists at 300; slot 0 is free each time.
TEST(StickerPurchase, ExactlyThePriceBuysTheStickerOneLessDoesNot) {
    for (float money : {299.f, 300.f}) {
        // Both rounds start with a new screen, so slot 0 is free and the first result cannot
        // affect the second.
        Screen s(money);
        // The amounts 299 and 300 test the limit just while the list price is 300, so a changed
        // price stops the test here.
        ASSERT_EQ(s.ext->AllVinyls[2]->price, 300);
        s.NewSticker(2);
        const bool bought = money >= 300;
        EXPECT_EQ(s.ext->SaveVinyl(), bought) << money;
        EXPECT_FLOAT_EQ(V::money, bought ? 0.f : money);
        EXPECT_EQ(Prefs::GetInt("HasSticker_0_13", -1), bought ? 1 : -1) << money;
    }
}
