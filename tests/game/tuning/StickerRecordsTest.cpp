// The stored stickers of a car: keys, counting, the free slot, loading and deleting.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "StickerFixture.h"

using engine::Prefs;
using stickers::StorePicture;

// The expected names are written out as literals because stickers already stored on a device are
// found again by these exact strings. A changed constant would leave the old keys unread, and here
// it fails as a mismatch. The slot number comes before the car number, so swapping the two
// arguments gives "HasSticker_17_3", another car's record.
TEST(StickerRecords, SlotThreeOfCarSeventeenUsesTheStoredKeyNames) {
    const char* golden[][2] = {
        {StickerSlot::HasSticker, "HasSticker_3_17"},     {StickerSlot::Position, "position_3_17"},
        {StickerSlot::Euler, "euler_3_17"},               {StickerSlot::Scale, "scale_3_17"},
        {StickerSlot::Color, "color_3_17"},               {StickerSlot::StickerIndex, "stickerIndex_3_17"},
        {StickerSlot::IsText, "isText_3_17"},             {StickerSlot::Text, "text_3_17"},
        {StickerSlot::Font, "font_3_17"},                 {StickerSlot::Italic, "italic_3_17"},
        {StickerSlot::Bold, "bold_3_17"},                 {StickerSlot::FlipX, "flipX_3_17"},
        {StickerSlot::XAngle, "xAngle_3_17"},             {StickerSlot::YAngle, "yAngle_3_17"},
        {StickerSlot::PositionIcon, "position_icon_3_17"}, {StickerSlot::ScaleQuadEuler, "scaleQuadEuler_3_17"},
    };
    for (auto& g : golden) EXPECT_EQ(StickerSlot::Key(g[0], 3, 17), g[1]);
    // Numbers of two and three digits go in as they are, without padding.
    EXPECT_EQ(StickerSlot::Key(StickerSlot::HasSticker, 42, 118), "HasSticker_42_118");
}

// The cases fix how a stored flag is read: 1 means placed, -1 or a missing key means free, and
// other values such as 0 or 5 are neither. The free slot is the lowest free one, so with slots 0,
// 1 and 3 placed and slot 2 at -1 the count is 3 and the answer is 2.
TEST(StickerRecords, CountAndFreeSlotFollowTheStoredFlags) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> flags;  // slot, stored "HasSticker_" value
        int count, free;
    } cases[] = {
        {"no stickers", {}, 0, 0},
        {"slots 0, 1, 3 placed, 2 deleted", {{0, 1}, {1, 1}, {2, -1}, {3, 1}}, 3, 2},
        {"a slot holding 0 is neither placed nor free", {{0, 1}, {1, 0}, {2, 1}}, 2, 3},
        {"slot 0 holding 5 is skipped", {{0, 5}}, 0, 1},
    };
    for (const Case& c : cases) {
        // A new engine per case gives an empty store. A slot 3 flag left from the second case
        // would turn the third case's count from 2 into 3.
        testsupport::TestEngine eng;
        CarDatas* car = stickers::BareCar(17);
        for (auto [slot, v] : c.flags) Prefs::SetInt(StickerSlot::Key(StickerSlot::HasSticker, slot, 17), v);
        Prefs::SetInt("HasSticker_4_18", 1);  // another car's sticker
        EXPECT_EQ(PlayerDatas::CountAllSticker(17), c.count) << c.what;
        // The overload taking the car object has to find id 17 on the car and agree with the
        // overload taking the id.
        EXPECT_EQ(PlayerDatas::CountAllSticker(car->gameObject()), c.count) << c.what;
        EXPECT_EQ(PlayerDatas::GetEmtySticker(car->gameObject()), c.free) << c.what;
    }
}

// Slots run from 0 to 99, and -1 is the answer when none of them is free.
TEST(StickerRecords, AllHundredSlotsTakenLeavesNoFreeSlot) {
    testsupport::TestEngine eng;
    CarDatas* car = stickers::BareCar(17);
    for (int s = 0; s < 100; ++s) Prefs::SetInt("HasSticker_" + std::to_string(s) + "_17", 1);
    EXPECT_EQ(PlayerDatas::CountAllSticker(17), 100);
    EXPECT_EQ(PlayerDatas::GetEmtySticker(car->gameObject()), -1);
    // Freeing the very last slot proves that the search reaches index 99 and does not stop one
    // short.
    Prefs::SetInt("HasSticker_99_17", -1);
    EXPECT_EQ(PlayerDatas::GetEmtySticker(car->gameObject()), 99);
}

// LoadAllStickers turns stored records into objects and puts slot n at AllDecals[n]. The canvas
// and the catalogue are set up first, because the new objects are parented to the canvas and take
// their pictures from V::AllVinyls.
TEST(StickerRecords, LoadingMakesStickersUnderTheCanvasWithTheStoredPose) {
    testsupport::TestEngine eng;
    stickers::Canvas canvas;
    stickers::MakeCatalogue();
    CarDatas* car = stickers::BareCar(17);
    // The arguments are slot, car, position, Euler angles, scale, colour and catalogue index, then
    // an optional flipX value. The depths step down by 0.01 per slot, from 0.9 in slot 0 to 0.87
    // in slot 3.
    StorePicture(0, 17, {0.1f, -0.2f, 0.9f}, {0, 0, 30}, {0.2f, 0.3f, 1}, {1, 0, 0, 1}, 2);
    StorePicture(1, 17, {0, 0, 0.89f}, {0, 0, 0}, {1, 1, 1}, {0, 1, 0, 1}, 0, 1);  // mirrored
    StorePicture(2, 17, {0, 0, 0.88f}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}, 0, 2);  // 2 is not "mirrored"
    // Slot 3: a text sticker in font 1, bold and italic, over catalogue entry 1.
    StorePicture(3, 17, {0.3f, 0.3f, 0.87f}, {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 1}, 1);
    // StorePicture writes an isText_ value of its own, so the text keys have to be set after it.
    Prefs::SetInt("isText_3_17", 1);
    Prefs::SetString("text_3_17", "FAST");
    Prefs::SetInt("font_3_17", 1);
    Prefs::SetInt("italic_3_17", 1);
    Prefs::SetInt("bold_3_17", 1);
    // Loading has to work with no exterior screen present.
    V::exteriorTuning = nullptr;
    PlayerDatas::LoadAllStickers(car->gameObject());

    ASSERT_TRUE(car->AllDecals[0]);
    engine::Transform& t = car->AllDecals[0]->transform();
    EXPECT_EQ(t.parent(), canvas.canvas->parentVinyls.get());
    EXPECT_NEAR(t.localPosition().x, 0.1f, 1e-5f);
    EXPECT_NEAR(t.localPosition().y, -0.2f, 1e-5f);
    EXPECT_NEAR(t.localPosition().z, 0.9f, 1e-5f);
    EXPECT_NEAR(t.localEulerAngles().z, 30, 1e-3f);
    EXPECT_NEAR(t.localScale().y, 0.3f, 1e-5f);
    auto* r0 = car->AllDecals[0]->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(r0->sharedMaterial()->color(), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(r0->sharedMaterial()->mainTexture(), V::AllVinyls[2]->sprite);
    auto* r1 = car->AllDecals[1]->GetComponent<engine::MeshRenderer>();
    // This compares material pointers. With one shared material, slot 1's green would also
    // recolour slot 0, which is stored as red.
    EXPECT_NE(r0->sharedMaterial(), r1->sharedMaterial()) << "each sticker has its own tint";
    EXPECT_EQ(r1->sharedMaterial()->mainTextureScale().x, -1) << "flipX 1 mirrors";
    EXPECT_EQ(car->AllDecals[2]->GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTextureScale().x, 1)
        << "flipX 2 loads unmirrored";
    ASSERT_TRUE(car->AllDecals[3]);
    // A sticker object can show both forms: its own renderer draws the picture and its first child
    // holds the text. Loading a text sticker switches the renderer off and puts the stored colour
    // on the TextMesh, while loading a picture leaves the child inactive.
    auto* text = car->AllDecals[3]->transform().GetChild(0)->gameObject().GetComponent<engine::TextMesh>();
    EXPECT_EQ(text->text, "FAST");
    EXPECT_EQ(text->fontStyle, engine::TextMesh::BoldAndItalic);
    EXPECT_EQ(text->color, (engine::Color{0, 0, 1, 1}));
    EXPECT_FALSE(car->AllDecals[3]->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(car->AllDecals[1]->transform().GetChild(0)->gameObject().activeSelf() == false);

    // The same slot with "isText_" 0 loads the picture of entry 1.
    Prefs::SetInt("isText_3_17", 0);
    // The flag is read again on each load. The words and font of slot 3 are still stored, but with
    // isText_ at 0 they have no effect.
    engine::SceneObject* picture = PlayerDatas::LoadOneSticker(car->gameObject(), 3);
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_EQ(picture->GetComponent<engine::MeshRenderer>()->sharedMaterial()->mainTexture(), V::AllVinyls[1]->sprite);
}

// In these cases LoadOneSticker returns null. Index 7 lies past the three catalogue entries and -4
// lies before them.
TEST(StickerRecords, OutsideIndicesNoCatalogueOrNoBodyMaterialLoadNothing) {
    testsupport::TestEngine eng;
    stickers::Canvas canvas;
    stickers::MakeCatalogue();
    CarDatas* car = stickers::BareCar(17);
    StorePicture(0, 17, {}, {}, {1, 1, 1}, {1, 1, 1, 1}, 7);   // beyond the catalogue
    StorePicture(1, 17, {}, {}, {1, 1, 1}, {1, 1, 1, 1}, -4);  // negative picture index
    EXPECT_EQ(PlayerDatas::LoadOneSticker(car->gameObject(), 0), nullptr);
    EXPECT_EQ(PlayerDatas::LoadOneSticker(car->gameObject(), 1), nullptr);
    // This overload takes the values directly instead of a slot. Entry 3 is the first index past
    // the end, so it catches a bound that is off by one, which index 7 would not.
    EXPECT_EQ(PlayerDatas::LoadOneSticker({}, {1, 1, 1}, {}, {1, 1, 1, 1}, 3, "", 0, false, false, false), nullptr);
    EXPECT_TRUE(canvas.canvas->isCleared()) << "nothing was made";

    V::AllVinyls.clear();
    // Entry 0 exists in a filled catalogue, so the null result can come only from the emptied
    // list.
    StorePicture(2, 17, {}, {}, {1, 1, 1}, {1, 1, 1, 1}, 0);
    EXPECT_EQ(PlayerDatas::LoadOneSticker(car->gameObject(), 2), nullptr) << "no catalogue";
    // The catalogue is put back so that the missing body material is the one remaining reason for
    // null.
    stickers::MakeCatalogue();
    car->CarMat = nullptr;
    EXPECT_EQ(PlayerDatas::LoadOneSticker(car->gameObject(), 2), nullptr) << "no body material";
}

TEST(StickerRecords, DeletingFreesTheSlotKeepsTheTextKeysAndDestroysTheObject) {
    testsupport::TestEngine eng;
    stickers::Canvas canvas;
    stickers::MakeCatalogue();
    CarDatas* car = stickers::BareCar(17);
    for (int s = 0; s < 3; ++s) StorePicture(s, 17, {0, 0, 0.9f}, {}, {1, 1, 1}, {1, 1, 1, 1}, 0);
    Prefs::SetString("text_1_17", "kept");
    Prefs::SetFloat("xAngle_1_17", 40);
    PlayerDatas::LoadAllStickers(car->gameObject());
    // The list entry is cleared by the deletion, so a separate Ref is needed to see what happens
    // to the object itself.
    engine::Ref<engine::SceneObject> loaded = car->AllDecals[1];
    ASSERT_TRUE(loaded);

    // The middle slot is deleted, so slots 0 and 2 must stay counted and the free slot must be 1,
    // not 3.
    PlayerDatas::DeleteOneSticker(car->gameObject(), 1);
    EXPECT_EQ(PlayerDatas::CountAllSticker(17), 2);
    EXPECT_EQ(PlayerDatas::GetEmtySticker(car->gameObject()), 1);
    for (const char* gone : {"HasSticker_1_17", "position_1_17.X", "position_1_17.Z", "euler_1_17.Y", "scale_1_17.X",
                             "color_1_17.r", "color_1_17.a", "stickerIndex_1_17"})
        EXPECT_FALSE(Prefs::HasKey(gone)) << gone;
    // Some keys outlive the sticker, so the presence of a text_ or flipX_ key says nothing about
    // whether a slot is taken. HasSticker_ decides that.
    for (const char* kept : {"text_1_17", "xAngle_1_17", "isText_1_17", "flipX_1_17", "HasSticker_0_17"})
        EXPECT_TRUE(Prefs::HasKey(kept)) << kept;
    EXPECT_FALSE(car->AllDecals[1]);
    // The list entry is empty at once, but the object's destruction is checked after a step.
    eng->Step(1);
    EXPECT_FALSE(loaded) << "destroyed";

    // Slot 1 is already empty here, so deleting all has to pass over the gap and still reach slot
    // 2.
    PlayerDatas::DeleteAllStickers(car->gameObject());
    EXPECT_EQ(PlayerDatas::CountAllSticker(17), 0);
    EXPECT_EQ(PlayerDatas::GetEmtySticker(car->gameObject()), 0);
}
