// The exterior screen's colour targets, paint, shininess and headlight rule, the
// stored colours a rebuilt car shows, and the rim row with its prices, preview,
// purchase and revert.
#include <gtest/gtest.h>

#include "TuningFixture.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/driving/Wheel.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/tuning/ColorTarget.h"

using engine::Color;
using engine::Prefs;
using tuning::Garage;

namespace {

// Gives a reference into the live car, so tests can both read and replace its materials. The car
// must carry a CarDatas component.
CarDatas& Datas(Garage& g) { return *g.car->GetComponent<CarDatas>(); }

// Compares channel by channel, so a failure shows which one is off, and the text tells apart the
// several calls within a test.
void ExpectColor(const Color& a, const Color& b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 1e-4f) << what;
    EXPECT_NEAR(a.g, b.g, 1e-4f) << what;
    EXPECT_NEAR(a.b, b.b, 1e-4f) << what;
    EXPECT_NEAR(a.a, b.a, 1e-4f) << what;
}

// The player drags the picker to `c` while the target is chosen.
void Paint(Garage& g, ExteriorTuning& ext, ColorTarget target, const Color& c) {
    ext.SetColorSelect(int(target));
    // The order is that of a real drag. Between the started and ended calls the picker counts as
    // held, and a change outside that span is ignored.
    g.setCar->OnColorChangedStarted();
    ext.colorPicker->Select(c);
    g.setCar->OnColorChanged();
    g.setCar->OnColorChangedEnd();
}

} // namespace

// The targets form a ring from 0 to 6. Vinyl needs a sticker under the brush, Body Kit a previewed
// part and HeadLight a headlight material; the other four can be chosen at any time.
TEST(ColourTargets, ArrowsSkipTargetsThatHaveNothingToPaint) {
    // In {true, false, false, 3, 6, 2} the forward arrow leaves the window, skips the part (4) and
    // the headlight (5) and stops at the smoke. From 6 it wraps to 0, and back from 0 it wraps to
    // 6.
    struct Case {
        bool brush, part, headlight;
        int from, next, prev;
    } cases[] = {
        {false, false, false, 0, 2, 6}, {true, false, false, 0, 1, 6},  {true, true, true, 1, 2, 0},
        {false, true, true, 2, 3, 0},   {true, true, true, 2, 3, 1},    {true, true, true, 3, 4, 2},
        {true, false, true, 3, 5, 2},   {true, false, false, 3, 6, 2},  {true, true, false, 4, 6, 3},
        {true, true, true, 5, 6, 4},    {true, false, true, 5, 6, 3},   {true, true, true, 6, 0, 5},
        {true, true, false, 6, 0, 4},   {true, false, false, 6, 0, 3},
    };
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13);
    ExteriorTuning* ext = tuning::AddExteriorScreen(g);
    engine::SceneObject* brush = engine::CreateObject("sticker");
    auto partMaterial = std::make_shared<engine::Material>();
    auto* part = engine::CreateObject("previewed part")->AddComponent<bodyKitValues>();
    part->MainMaterial = partMaterial;
    // The loop clears diodMat in some rows, so the material is held here to be put back. A car
    // without one gets a plain material.
    const auto diod = Datas(g).diodMat ? Datas(g).diodMat : std::make_shared<engine::Material>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << " brush " << c.brush << " part " << c.part
                                        << " headlight " << c.headlight);
        ext->texturePainter->LastBrush = c.brush ? brush : nullptr;
        ext->lastBodyKitValues = c.part ? part : nullptr;
        Datas(g).diodMat = c.headlight ? diod : nullptr;
        ext->SetColorSelect(c.from);
        ext->NextColor();
        EXPECT_EQ(g.setCar->ColorChangeIndex, c.next);
        EXPECT_EQ(ext->CurrentIndexColor, c.next);
        // NextColor has moved the selection, so the starting target is chosen again before the
        // backward step.
        ext->SetColorSelect(c.from);
        ext->PrevColor();
        EXPECT_EQ(g.setCar->ColorChangeIndex, c.prev);
    }
    const char* titles[] = {"Car", "Vinyl", "Wheel", "Window", "Body Kit:", "HeadLight:", "Smoke:"};
    // The last row left no part and no headlight material, yet 4 and 5 can still be selected here:
    // only the arrows skip, a direct choice does not.
    for (int t = 0; t < 7; ++t) {
        ext->SetColorSelect(t);
        EXPECT_EQ(ext->colorTitle->text(), titles[t]);
        EXPECT_EQ(ext->CarStickerAddedRowParent->activeSelf(), t != 3 && t != 5 && t != 6) << t;
        EXPECT_EQ(ext->windowReflectiveColor->gameObject().activeSelf(), t == 3) << t;
    }
}

// Checks live paint, the moment of saving and the rebuilt look for two cars, 13 and 70.
TEST(Paint, APaintedCarKeepsItsColoursAfterARebuild) {
    const Color red{0.9f, 0.1f, 0.1f, 1};
    for (int car : {13, 70}) {
        SCOPED_TRACE(car);
        testsupport::TestEngine eng;
        Garage g = tuning::MakeGarage(car);
        eng->RunFor(0.2f);  // the stored paint is applied 0.1 s after start
        ExteriorTuning* ext = tuning::AddExteriorScreen(g);
        g.menu->ShowExteriorMenu();
        ASSERT_EQ(V::MenuIndex, 10);
        ASSERT_TRUE(Datas(g).CarMat);
        // Read after the delayed stored paint has arrived. Taken earlier, it would differ from the
        // later colour for a reason unrelated to the picker.
        const Color before = Datas(g).CarMat->color();
        // Moving the picker without a finger on it colours nothing.
        ext->SetColorSelect(int(ColorTarget::Car));
        ext->colorPicker->Select(red);
        g.setCar->OnColorChanged();
        ExpectColor(Datas(g).CarMat->color(), before, "no press");
        Paint(g, *ext, ColorTarget::Car, red);
        // Compared with what the picker reports and not with red itself, since the picker's value
        // is what gets painted.
        ExpectColor(Datas(g).CarMat->color(), ext->colorPicker->value(), "painted");
        const Color painted = Datas(g).CarMat->color();
        // The reflection is one minus the slider: 0.25 gives 0.75 in each colour channel, with
        // alpha 0.
        g.setCar->shininessCar->Set(0.25f, false);
        g.setCar->OnShininessChangedCar();
        ExpectColor(Datas(g).CarMat->GetColor("_ReflectColor"), {0.75f, 0.75f, 0.75f, 0}, "shine");
        // Nothing is stored until the player leaves the screen.
        EXPECT_FALSE(Prefs::HasKey(CarPrefs::Key(CarPrefs::CarColor, car) + ".r"));
        // Leaving by Back stores the colours. The rebuilt car below depends on this call.
        g.menu->Back();
        EXPECT_EQ(V::MenuIndex, 2);
        EXPECT_FALSE(V::OnExteriorMenu);

        Garage again = tuning::MakeGarage(car);
        // The new car also applies its stored paint 0.1 s after start, so checking at once would
        // be too early.
        eng->RunFor(0.2f);
        ASSERT_TRUE(Datas(again).CarMat);
        ExpectColor(Datas(again).CarMat->color(), painted, "rebuilt paint");
        ExpectColor(Datas(again).CarMat->GetColor("_ReflectColor"), {0.75f, 0.75f, 0.75f, 0}, "rebuilt shine");
    }
}

// For the window the slider sets the alpha instead of the shine, and the reflection has a picker
// of its own.
TEST(Paint, WindowColourAlphaAndReflection) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13);
    ExteriorTuning* ext = tuning::AddExteriorScreen(g);
    ASSERT_TRUE(Datas(g).WindowMat);
    ext->SetColorSelect(int(ColorTarget::Window));
    ext->windowReflectiveColor->Select(Color{0, 0, 1, 1});
    // The slider must be at 0 before painting, because the alpha comes from it and not from the
    // picked colour, whose alpha is 1.
    g.setCar->shininessCar->Set(0, false);
    Paint(g, *ext, ColorTarget::Window, {0.2f, 0.8f, 0.2f, 1});
    EXPECT_NEAR(Datas(g).WindowMat->color().a, 0.95f, 1e-5f);
    ExpectColor(Datas(g).WindowMat->GetColor("_SpecColor"), ext->windowReflectiveColor->value(), "window reflection");
    g.setCar->shininessCar->Set(1, false);
    g.setCar->OnShininessChangedCar();
    // The alpha falls from 0.95 at slider 0 to 0.3 at slider 1, so the glass is neither fully
    // solid nor fully clear at the ends.
    EXPECT_NEAR(Datas(g).WindowMat->color().a, 0.3f, 1e-5f);
    const Color window = Datas(g).WindowMat->color();
    g.setCar->SaveColors();
    Garage again = tuning::MakeGarage(13);
    // Unlike the body paint, the window colour is in place as soon as the car is built, so no time
    // is run here.
    ExpectColor(Datas(again).WindowMat->color(), window, "rebuilt window");
}

// A locked headlight colour may be tried but not kept. The rule is applied both when an arrow
// leaves the target and when the colours are saved.
TEST(Paint, HeadlightColourIsKeptOnlyOnceUnlocked) {
    struct Case {
        int unlocked;
        bool kept;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        testsupport::TestEngine eng;
        Garage g = tuning::MakeGarage(13);
        ExteriorTuning* ext = tuning::AddExteriorScreen(g);
        if (!Datas(g).diodMat) Datas(g).diodMat = std::make_shared<engine::Material>();
        // The unlock key has no car number, while the colour itself is stored per car.
        Prefs::SetInt("DiodColor", c.unlocked);
        Paint(g, *ext, ColorTarget::HeadLight, {0, 1, 0, 1});
        const Color picked = Datas(g).diodMat->color();
        ext->NextColor();
        // Without the unlock the material goes back to white, so the preview does not stay on the
        // car.
        ExpectColor(Datas(g).diodMat->color(), c.kept ? picked : Color{1, 1, 1, 1}, "after the arrow");
        EXPECT_EQ(Prefs::HasKey("Diod_C_13.g"), c.kept);
        // A different colour from the first, so that the result of SaveColors cannot be mistaken
        // for what the arrow left behind.
        Paint(g, *ext, ColorTarget::HeadLight, {1, 0, 1, 1});
        const Color second = Datas(g).diodMat->color();
        g.setCar->SaveColors();
        ExpectColor(Datas(g).diodMat->color(), c.kept ? second : Color{1, 1, 1, 1}, "after leaving");
    }
}

TEST(RimRow, ListPricesRiseAndStayWithinTheirBounds) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13);
    ExteriorTuning* ext = tuning::AddExteriorScreen(g, 11);
    // The step between prices grows by 100 each time: 300, 400, 500 and so on up to 900. The ninth
    // rim would cost 5200 + 1000 = 6200 and is held at 6000, as are the rims after it.
    const int expected[] = {1000, 1300, 1700, 2200, 2800, 3500, 4300, 5200, 6000, 6000, 6000};
    ASSERT_EQ(ext->parentOfWheel->transform().childCount(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(ext->AllWheels[size_t(i)].price, expected[i]) << i;
        // Entries are named from 1 while AllWheels counts from 0, so entry "1" shows the price of
        // AllWheels[0].
        engine::Transform* entry = ext->parentOfWheel->transform().Find(std::to_string(i + 1));
        ASSERT_TRUE(entry);
        EXPECT_FLOAT_EQ(entry->localPosition().x, 130.f * float(i));
        EXPECT_EQ(entry->GetChild(2)->gameObject().GetComponent<ui::Label>()->text(), " " + std::to_string(expected[i]));
    }
    Prefs::SetInt("wheelToSet13", 4);
    // The stored rim is already owned, so it costs nothing and fitting it again is free.
    EXPECT_EQ(ext->GetPriceWheel(4), 0);
    EXPECT_EQ(ext->GetPriceWheel(3), 1700);
    // An id beyond the eleven rims gets the lowest price and does not index past the list.
    EXPECT_EQ(ext->GetPriceWheel(99), 1000);
}

// Two rims matter here: the one being previewed and the one RevertWheel returns to. Only a
// purchase changes the second, and the stored key with it.
TEST(RimRow, PreviewBuyAndRevert) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13, 1500);
    // Cleared so that the HasKey check after the failed purchase shows whether that purchase wrote
    // anything.
    Prefs::DeleteKey("wheelToSet13");
    // Rim 6 is put on before the screen opens, which makes it the rim to return to. SetWheel
    // itself stores no key.
    PlayerDatas::SetWheel(*g.car, 6);
    ExteriorTuning* ext = tuning::AddExteriorScreen(g, 8);
    g.menu->ShowExteriorMenu();
    auto entry = [&](int id) { return &ext->parentOfWheel->transform().Find(std::to_string(id))->gameObject(); };
    // An unbought preview goes back to the rim the car wore when the screen opened.
    g.setCar->SetIndexOfWheel(entry(3));
    EXPECT_EQ(Datas(g).WheelId, 3);
    // Choosing a rim also makes the wheel the colour target, so the picker then paints the rim.
    EXPECT_EQ(g.setCar->ColorChangeIndex, int(ColorTarget::Wheel));
    EXPECT_TRUE(ext->EdtiButtons[1]->activeSelf());
    ext->RevertWheel();
    EXPECT_EQ(Datas(g).WheelId, 6);
    // Too little money: nothing stored, the money screen returns to the exterior screen.
    g.setCar->SetIndexOfWheel(entry(4));  // list price 2200
    ext->ApllyWheel();
    // The price of 2200 exceeds the 1500 available. The index records where the money screen was
    // opened from, which lets Back return to screen 10.
    EXPECT_EQ(V::NotEnoughMonIndex, 3);
    EXPECT_EQ(V::MenuIndex, 13);
    EXPECT_FALSE(Prefs::HasKey("wheelToSet13"));
    g.menu->Back();
    EXPECT_EQ(V::MenuIndex, 10);
    // Enough: stored, paid once, and the car keeps it.
    g.setCar->SetIndexOfWheel(entry(2));  // list price 1300
    ext->ApllyWheel();
    EXPECT_EQ(Prefs::GetInt("wheelToSet13", -1), 2);
    // 1500 - 1300 = 200.
    EXPECT_FLOAT_EQ(V::money, 200);
    // The rim's colour is stored along with its id, so the rebuilt car gets both.
    EXPECT_TRUE(Prefs::HasKey("Car13W.r"));
    ext->RevertWheel();
    // After the purchase the revert goes to rim 2 and no longer to 6.
    EXPECT_EQ(Datas(g).WheelId, 2);
    ext->ApllyWheel();  // the stored rim costs nothing
    EXPECT_FLOAT_EQ(V::money, 200);
    Garage again = tuning::MakeGarage(13);
    EXPECT_EQ(Datas(again).WheelId, 2);
}

// A sticker's colour lives in one of two places: the renderer's material for a picture, the
// TextMesh for a text.
TEST(Paint, StickerUnderTheBrushTakesThePickerColour) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13);
    ExteriorTuning* ext = tuning::AddExteriorScreen(g);
    // A picture sticker and its mirror copy, then a text sticker.
    auto pictureSticker = [] {
        // Each call makes a material of its own, so the mirror copy turns blue only if it is
        // painted too and not through a shared material.
        engine::SceneObject* s = engine::CreateObject("sticker");
        s->AddComponent<engine::MeshRenderer>()->SetMaterial(std::make_shared<engine::Material>());
        return s;
    };
    engine::SceneObject* picture = pictureSticker();
    engine::SceneObject* mirror = pictureSticker();
    ext->texturePainter->LastBrush = picture;
    ext->texturePainter->mirrorBruch = mirror;
    Paint(g, *ext, ColorTarget::Vinyl, {0, 0, 1, 1});
    const Color chosen = ext->colorPicker->value();
    for (engine::SceneObject* s : {picture, mirror})
        ExpectColor(s->GetComponent<engine::MeshRenderer>()->material()->color(), chosen, "picture sticker");
    g.setCar->shininessCar->Set(0.4f, false);
    g.setCar->OnShininessChangedCar();
    // For a sticker the slider gives transparency: 1 - 0.4 = 0.6.
    EXPECT_NEAR(picture->GetComponent<engine::MeshRenderer>()->material()->color().a, 0.6f, 1e-5f);

    engine::SceneObject* text = engine::CreateObject("text sticker");
    engine::SceneObject* letters = engine::CreateObject("letters");
    // The mesh sits on a child and the sticker object itself has none, so the colour has to be
    // carried down to the children.
    letters->transform().SetParent(&text->transform(), false);
    auto* mesh = letters->AddComponent<engine::TextMesh>();
    ext->texturePainter->LastBrush = text;
    // The mirror of the picture is removed, so that painting the text touches only the text.
    ext->texturePainter->mirrorBruch = nullptr;
    Paint(g, *ext, ColorTarget::Vinyl, {1, 1, 0, 1});
    ExpectColor(mesh->color, ext->colorPicker->value(), "text sticker");
}

// While smoke is the chosen target, each frame emits particles at the rear wheels in the picker's
// colour. Choosing another target ends this.
TEST(Paint, TyreSmokePreviewAndItsStoredColour) {
    testsupport::TestEngine eng;
    Garage g = tuning::MakeGarage(13);
    ExteriorTuning* ext = tuning::AddExteriorScreen(g);
    auto& rear = g.axles().rearAxle;
    for (auto& w : rear.wheels) {
        auto* smoke = w->gameObject().AddComponent<engine::ParticleSystem>();
        // The system must not emit by itself, or its own particles would upset the exact count
        // below.
        smoke->playOnAwake = false;
        smoke->Stop();
        smoke->startColor = {0.5f, 0.5f, 0.5f, 1};
        w->skidSmoke = smoke;
    }
    ext->SetColorSelect(int(ColorTarget::Smoke));
    // Choosing the target loads the picker with the smoke's present grey, so the player starts
    // from the current colour.
    EXPECT_NEAR(ext->colorPicker->value().r, 0.5f, 0.02f);
    ext->colorPicker->Select(Color{1, 0, 0, 1});
    const Color chosen = ext->colorPicker->value();
    // Removes whatever was emitted before, so that the next frame's particles are the only ones
    // counted.
    for (auto& w : rear.wheels) w->skidSmoke->Clear();
    eng->Step(1);
    for (auto& w : rear.wheels) {
        const auto& particles = w->skidSmoke->particles();
        ASSERT_EQ(particles.size(), 2u) << w->gameObject().name();
        // The contact point lies on the ground, so raising it by the radius gives the wheel's
        // centre.
        const engine::Vec3 centre = w->hitDown.point + engine::Vec3{0, w->radius, 0};
        for (const auto& p : particles) {
            ExpectColor(p.startColor, chosen, "particle");
            // Where it was emitted: its position less what it has flown since.
            const engine::Vec3 emitted = p.position - p.velocity * (p.startLifetime - p.remainingLifetime);
            // The position is traced back by velocity times age, age being the start lifetime less
            // what remains. Without this the flight during the frame would count as distance from
            // the wheel.
            EXPECT_LE(glm::length(emitted - centre), 0.18f);
            EXPECT_NEAR(p.velocity.x, 6, 1e-4f);
        }
    }
    ExpectColor(rear.wheels[0]->skidSmoke->startColor, chosen, "first rear wheel");
    g.setCar->SaveColors();
    // The default is transparent black, so a missing key cannot match the chosen colour.
    ExpectColor(PlayerDatas::GetColor("Smoke_C_13", {0, 0, 0, 0}), chosen, "stored");
    // Another target: no more smoke.
    ext->SetColorSelect(int(ColorTarget::Car));
    // The particles still alive from the preview are cleared first, so a count of 0 proves that
    // nothing new was emitted.
    for (auto& w : rear.wheels) w->skidSmoke->Clear();
    eng->Step(1);
    EXPECT_EQ(rear.wheels[0]->skidSmoke->particleCount(), 0);
}
