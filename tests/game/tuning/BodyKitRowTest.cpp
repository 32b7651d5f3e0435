// The exterior screen's body-kit row on car 12 (three variants of every counted
// slot, spoiler and air-intake markers 1..4): the list, preview, purchase, revert
// and removal by previewing the installed part.
#include <gtest/gtest.h>

#include "TuningFixture.h"
#include "engine/ui/Label.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Widget.h"
#include "game/core/CarCameras.h"
#include "game/tuning/BodyKits.h"
#include "game/tuning/bodyItem.h"
#include "game/tuning/bodyKitValues.h"

using engine::Prefs;

namespace {

// A garage holding car 12 with the exterior screen's body-kit list already built. `eng` is
// declared before `g` because members are constructed in that order, and the garage's objects need
// a running engine. The tests tap entries through Tap, then read the result from the car's
// BodyKits, the screen's last preview, V and Prefs.
struct Row {
    testsupport::TestEngine eng;
    tuning::Garage g;
    ExteriorTuning* ext = nullptr;
    BodyKits* kits = nullptr;

    explicit Row(float money = 20000) : g(tuning::MakeGarage(12, money)) {
        ext = tuning::AddExteriorScreen(g);
        ext->parentOfBodyKits = engine::CreateObject("body-kit list");
        engine::SceneObject* entry = engine::CreateObject("body-kit entry");
        auto* item = entry->AddComponent<bodyItem>();
        auto part = [entry](const char* name) { return tuning::Screen(name, entry); };
        item->background = part("frame")->AddComponent<ui::Widget>();
        item->priceLabel = part("price")->AddComponent<ui::Label>();
        item->count = part("number")->AddComponent<ui::Label>();
        item->texture = part("picture")->AddComponent<ui::Texture>();
        item->doneMark = part("owned");
        // Switched off before it becomes the template, so it does not show as an entry of its own.
        entry->SetActive(false);
        ext->bodyItemTemplate = entry;
        // Indexed by slot minus one: slot 4 shows "hood", at index 3. Spoiler pictures go by id
        // minus one, as spoiler ids start at 1.
        ext->DefaultBodyTextures = {"front", "rear", "skirts", "hood", "", "", "fender"};
        ext->Spoilers = {"spoiler 1", "spoiler 2", "spoiler 3", "spoiler 4"};
        ext->AirIntakes = {"intake 1", "intake 2", "intake 3", "intake 4"};
        kits = g.car->GetComponent<BodyKits>();
        eng->Step(1);
        ext->CreateBodyParts();
    }
    bodyItem* Entry(int slot, int id) {
        // References in the list can be empty, so each is tested before use; no match gives null.
        for (auto& e : ext->MenuBodyItems)
            if (e && e->BodyType == slot && e->indexInType == id) return e.get();
        return nullptr;
    }
    void Tap(int slot, int id) {
        bodyItem* e = Entry(slot, id);
        // A fatal assertion in a helper leaves only the helper: the test is marked failed but goes
        // on after Tap.
        ASSERT_NE(e, nullptr) << slot << " " << id;
        e->Select();
        eng->Step(1);
    }
    static std::string Name(const BodyKits::Obj& o) {
        if (!o) return "none";
        const std::string& n = o->name();
        // Cuts an instance suffix, so "fbumper2(Clone)" becomes "fbumper2". Without a '(' find
        // gives npos and the whole name is kept.
        return n.substr(0, n.find('('));
    }
};

} // namespace

TEST(BodyKitRow, ListsEveryVariantInSlotGroupsWithPricesAndNumbers) {
    Row r;
    // 4 spoilers, 3 variants for each of the 5 counted slots (1 to 4 and 7), and 4 intakes for
    // each of slots 5 and 6: 27 entries.
    ASSERT_EQ(r.ext->MenuBodyItems.size(), size_t(4 + 3 * 5 + 4 + 4));
    // x is 80 × slot + 130 × place in the list. Slot 5, id 1 comes after 4 spoilers and 4 × 3
    // variants, so at place 16: 400 + 2080. Counted slots number their ids from 0, so id 2 reads
    // "#3".
    struct Case {
        int slot, id;
        float x;
        const char* number;
    } cases[] = {
        {0, 1, 0, ""},                 // spoilers first, no gap
        {1, 0, 80 + 130 * 4, "#1"},    // front bumpers after one gap
        {2, 2, 160 + 130 * 9, "#3"},
        {5, 1, 400 + 130 * 16, ""},    // hood intakes after the fifth gap
        {7, 0, 560 + 130 * 24, "#1"},  // fenders last, after seven gaps
    };
    for (const Case& c : cases) {
        bodyItem* e = r.Entry(c.slot, c.id);
        ASSERT_NE(e, nullptr) << c.slot;
        EXPECT_NEAR(e->transform().localPosition().x, c.x, 1e-3f) << c.slot << " " << c.id;
        EXPECT_EQ(e->count->text(), c.number);
        EXPECT_EQ(e->priceLabel->text(), "5000");
    }
    EXPECT_EQ(r.Entry(0, 2)->texture->mainTexture.name(), "spoiler 2");
    EXPECT_EQ(r.Entry(4, 1)->texture->mainTexture.name(), "hood");
    // A new car shows variant 0 of the counted slots as fitted.
    EXPECT_TRUE(r.Entry(1, 0)->doneMark->activeSelf());
    EXPECT_FALSE(r.Entry(1, 1)->doneMark->activeSelf());
}

TEST(BodyKitRow, PreviewBuyAndRevertOnlyKeepWhatWasBought) {
    Row r;
    r.Tap(1, 2);  // preview front bumper 2
    EXPECT_EQ(Row::Name(r.kits->InstalledFrontBumper), "fbumper2");
    EXPECT_EQ(r.ext->lastBodyType, 1);
    EXPECT_EQ(r.ext->lastBodyId, 2);
    EXPECT_TRUE(r.ext->EdtiButtons[2]->activeSelf());
    // Leaving the row without buying puts variant 0 back.
    r.ext->ChangeRow(int(ExteriorRow::Vinyls));
    r.eng->RunFor(1);
    EXPECT_EQ(Row::Name(r.kits->InstalledFrontBumper), "fbumper0");
    // -2 is a default no slot stores (a removed hood stores -1), so getting it back shows that the
    // preview wrote nothing.
    EXPECT_EQ(Prefs::GetInt("type1_12", -2), -2);

    r.Tap(1, 2);
    r.ext->ApplyBodyKit();
    EXPECT_FLOAT_EQ(V::money, 15000);
    // Two separate records: this key holds the variant fitted in slot 1 of car 12, the next one
    // marks variant 2 as owned.
    EXPECT_EQ(Prefs::GetInt("type1_12", -2), 2);
    EXPECT_EQ(Prefs::GetInt("type1_has_2_12", 0), 1);
    EXPECT_EQ(r.ext->lastBodyType, -1);
    // A second press of apply has no preview to buy.
    r.ext->ApplyBodyKit();
    EXPECT_FLOAT_EQ(V::money, 15000);
    // With lastBodyType at -1, a purchase that went through would have been stored under this key.
    EXPECT_FALSE(Prefs::HasKey("type-1_12"));
    // Revert goes back to the stored variant, which is now 2 instead of 0.
    r.ext->RevertBodyKit();
    r.eng->RunFor(1);
    EXPECT_EQ(Row::Name(r.kits->InstalledFrontBumper), "fbumper2");
    // Fitting an owned variant again costs nothing.
    EXPECT_EQ(r.Entry(1, 2)->price, 0);
    EXPECT_EQ(r.Entry(1, 2)->priceLabel->text(), "0");
}

TEST(BodyKitRow, PreviewingTheInstalledPartAndLeavingRemovesIt) {
    struct Case {
        int slot, id;
        // Spoiler ids start at 1, which leaves 0 free to mean none. For the hood 0 is a real
        // variant, so its removal needs -1.
        int stored;  // what the slot stores afterwards
        const char* left;
    } cases[] = {
        {0, 3, 0, "none"},       // the spoiler goes
        {4, 1, -1, "none"},      // the hood is removed
        {1, 1, 0, "fbumper0"},   // the front bumper returns to variant 0
    };
    for (const Case& c : cases) {
        // A new garage for each case, so every purchase starts from 20000.
        Row r;
        r.Tap(c.slot, c.id);
        r.ext->ApplyBodyKit();
        r.Tap(c.slot, c.id);  // the installed variant again
        r.ext->RevertBodyKit();
        r.eng->RunFor(1);
        const std::string key = "type" + std::to_string(c.slot) + "_12";
        EXPECT_EQ(Prefs::GetInt(key, -2), c.stored) << c.slot;
        EXPECT_EQ(Row::Name(r.kits->Installed(c.slot)), c.left) << c.slot;
    }
}

TEST(BodyKitRow, PreviewingAnotherSlotPutsTheFirstOneBack) {
    Row r;
    r.Tap(7, 2);
    EXPECT_EQ(Row::Name(r.kits->installedFender), "fender2");
    r.Tap(0, 1);
    r.eng->RunFor(1);
    EXPECT_EQ(Row::Name(r.kits->installedFender), "fender0");
    EXPECT_EQ(Row::Name(r.kits->InstalledSpoiler), "spoiler1");
    // Only one preview is held at a time, and it is now the spoiler's.
    EXPECT_EQ(r.ext->lastBodyType, 0);
}

TEST(BodyKitRow, ShortMoneyKeepsThePreviewAndApplyWithoutAPreviewDoesNothing) {
    // 100 is far below the price of 5000.
    Row r(100);
    r.ext->ApplyBodyKit();  // nothing previewed
    EXPECT_FLOAT_EQ(V::money, 100);
    EXPECT_EQ(V::MenuIndex, 0);
    r.Tap(2, 1);
    r.ext->ApplyBodyKit();
    EXPECT_EQ(V::NotEnoughMonIndex, 3);
    EXPECT_EQ(V::MenuIndex, 13);
    EXPECT_EQ(Prefs::GetInt("type2_12", -2), -2);
    EXPECT_EQ(r.ext->lastBodyType, 2) << "the preview stays";
    EXPECT_FLOAT_EQ(V::money, 100);
}

TEST(BodyKitRow, TheCameraTurnsTowardThePreviewedPart) {
    Row r;
    // Uses the camera's own orbit if it has one, and points V::carCameras at the same object whose
    // angle is read below.
    auto* orbit = r.g.camera->GetComponent<CarCameras>();
    if (!orbit) orbit = r.g.camera->AddComponent<CarCameras>();
    V::carCameras = orbit;
    // The upper bounds for slots 4 and 7 lie half a degree above the start; with whole degrees
    // required below, only the unchanged angle passes. The other slots must leave their start for
    // a range.
    struct Case {
        int slot;
        float from;
        float lo, hi;  // where the angle ends, hi excluded
    } cases[] = {
        {1, 0, 30, 130}, {4, 100, 100, 100.5f}, {2, 10, 230, 300}, {3, 250, 130, 230}, {7, 12, 12, 12.5f},
    };
    for (const Case& c : cases) {
        // Set anew each time so the turn from the previous case does not carry over. The angle is
        // read right after Tap, so the turn must be done within its single frame.
        orbit->xAngle = c.from;
        r.Tap(c.slot, 1);
        EXPECT_GE(orbit->xAngle, c.lo) << c.slot;
        EXPECT_LT(orbit->xAngle, c.hi) << c.slot;
        EXPECT_EQ(orbit->xAngle, std::floor(orbit->xAngle)) << "whole degrees";
    }
}
