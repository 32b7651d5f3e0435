// The paint screen's colour picker and shininess bar acting on the live car's
// materials, and storing the colours when the player leaves the screen.
#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/ScrollBar.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/SetCar.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/ColorTarget.h"
#include "game/tuning/ExteriorTuning.h"

namespace {

// Null when there is no live car or it has no CarDatas.
CarDatas* CurrentCar() {
    engine::SceneObject* car = V::car.get();
    return car ? car->GetComponent<CarDatas>() : nullptr;
}

// A sticker under the brush: its picture's material, or the text of its first child.
void ColourSticker(engine::SceneObject* sticker, const engine::Color& c) {
    if (!sticker) return;
    // An enabled renderer means a picture sticker. On a text sticker it is disabled, and the
    // colour goes to the text instead.
    if (auto* r = sticker->GetComponent<engine::Renderer>(); r && r->enabled()) {
        if (auto m = r->material()) m->SetColor(c);
        return;
    }
    auto& children = sticker->transform().children();
    if (!children.empty())
        if (auto* text = children[0]->gameObject().GetComponent<engine::TextMesh>()) text->color = c;
}

// Changes the alpha alone and keeps the tint, so the current colour is read back first.
void StickerAlpha(engine::SceneObject* sticker, float alpha) {
    auto* r = sticker ? sticker->GetComponent<engine::Renderer>() : nullptr;
    if (!r) return;
    if (auto m = r->material()) {
        engine::Color c = m->color();
        c.a = alpha;
        m->SetColor(c);
    }
}

} // namespace

// Opens a colour drag. OnColorChanged ignores picker values until this has run, so setting the
// picker from code does not repaint the car.
void SetCar::OnColorChangedStarted() {
    V::ignoreTouchesOnMenu = true;
    ColorStartChanging = true;
}
void SetCar::OnColorChangedStartedW() { OnColorChangedStarted(); }
// Closes the drag: menu touches count again and later picker values are ignored.
void SetCar::OnColorChangedEnd() {
    V::ignoreTouchesOnMenu = false;
    ColorStartChanging = false;
}
void SetCar::OnColorChangedEndW() { OnColorChangedEnd(); }

// Paints the target chosen by ColorChangeIndex with the picker's colour. This touches the live
// materials; SaveColors stores them.
void SetCar::OnColorChanged() {
    if (!ColorStartChanging || !CollorPicker) return;
    CarDatas* car = CurrentCar();
    if (!car) return;
    const engine::Color colour = CollorPicker->value();
    ExteriorTuning* screen = V::exteriorTuning.get();
    switch (ColorTarget(ColorChangeIndex)) {
        case ColorTarget::Car:
            if (car->CarMat) car->CarMat->SetColor(colour);
            break;
        case ColorTarget::Vinyl:
            // The mirrored twin takes the same colour, so the pair stays alike.
            if (screen && screen->HasBrush()) {
                ColourSticker(screen->Brush(), colour);
                ColourSticker(screen->MirrorBrush(), colour);
            }
            break;
        case ColorTarget::Wheel:
            if (car->WheelMat) car->WheelMat->SetColor(colour);
            break;
        case ColorTarget::Window:
            if (car->WindowMat) {
                engine::Color c = colour;
                const float shine = shininessCar ? shininessCar->value() : 0.f;
                // The shininess bar sets the glass opacity and replaces the picker's alpha: bar 0
                // gives 0.95, bar 0.5 gives 0.575 and bar 1 gives 0.2. Without a bar the glass
                // gets 0.95.
                c.a = engine::mathf::Lerp(0.2f, 0.95f, 1 - shine);
                car->WindowMat->SetColor(c);
                if (screen && screen->windowReflectiveColor)
                    car->WindowMat->SetColor("_SpecColor", screen->windowReflectiveColor->value());
            }
            break;
        case ColorTarget::BodyKit:
            // Tints the part being previewed; with no screen or no previewed material nothing
            // happens.
            if (auto material = screen ? screen->PreviewedMaterial() : nullptr) material->SetColor(colour);
            break;
        case ColorTarget::HeadLight:
            if (car->diodMat) car->diodMat->SetColor(colour);
            break;
        case ColorTarget::Smoke: break;
    }
}

// The bar runs against the reflection: bar 0.25 gives d = 0.75, a brighter reflection than bar
// 0.75 with d = 0.25.
void SetCar::OnShininessChangedCar() {
    CarDatas* car = CurrentCar();
    if (!car || !shininessCar) return;
    const float d = 1 - shininessCar->value();
    switch (ColorTarget(ColorChangeIndex)) {
        case ColorTarget::Car:
            if (car->CarMat) car->CarMat->SetColor("_ReflectColor", {d, d, d, 0});
            break;
        case ColorTarget::Vinyl:
            if (ExteriorTuning* screen = V::exteriorTuning.get()) StickerAlpha(screen->Brush(), d);
            break;
        case ColorTarget::Wheel:
            if (car->WheelMat) {
                car->WheelMat->SetColor("_ReflectColor", {d, d, d, 0});
                car->WheelMat->SetFloat("_Shininess", 1);
            }
            break;
        case ColorTarget::Window:
            if (car->WindowMat) {
                engine::Color c = car->WindowMat->color();
                // The tint stays and the opacity follows the bar: bar 0 gives 1, bar 1 gives 0.3.
                c.a = engine::mathf::Lerp(0.3f, 1.f, d);
                car->WindowMat->SetColor(c);
            }
            break;
        default: break;
    }
}

// Puts the bar where the paint already is, the inverse of OnShininessChangedCar. One channel is
// enough, since that method writes the same value to red, green and blue.
void SetCar::OnExteriorMenuOpen() {
    CarDatas* car = CurrentCar();
    if (car && car->CarMat && shininessCar) shininessCar->Set(1 - car->CarMat->GetColor("_ReflectColor").r, false);
}

// Stores the colours from the live materials. A material the car lacks is skipped, which leaves
// its stored keys as they were.
void SetCar::SaveColors() {
    CarDatas* car = CurrentCar();
    if (!car) return;
    const int c = V::carId;
    using PD = PlayerDatas;
    // The paint that was coloured: the car's paint material (the big truck's too).
    if (car->CarMat) {
        PD::SetColor(CarPrefs::Key(CarPrefs::CarColor, c), car->CarMat->color());
        PD::SetColor(CarPrefs::Key(CarPrefs::CarColorReflective, c), car->CarMat->GetColor("_ReflectColor"));
    }
    if (car->WindowMat) {
        PD::SetColor(CarPrefs::Key(CarPrefs::CarColorWindow, c), car->WindowMat->color());
        PD::SetColor(CarPrefs::Key(CarPrefs::WindowSpecColor, c), car->WindowMat->GetColor("_SpecColor"));
    }
    if (car->diodMat) {
        // The headlight and smoke keys use the car's own CarId, while the paint and window keys
        // use V::carId.
        const std::string key = CarPrefs::Key(CarPrefs::Diod_C_, car->CarId);
        if (engine::Prefs::GetInt("DiodColor", 0) == 1) PD::SetColor(key, car->diodMat->color());
        // A headlight colour previewed while locked is dropped: back to the stored one,
        // white when none (the colour a rebuilt car shows).
        else car->diodMat->SetColor(PD::GetColor(key, {1, 1, 1, 1}));
    }
    // With no rear smoke on the car its stored colour stays.
    if (engine::ParticleSystem* smoke = ExteriorTuning::RearSmoke())
        PD::SetColor(CarPrefs::Key(CarPrefs::Smoke_C_, car->CarId), smoke->startColor);
}

// Fits the rim whose number is the entry's object name. Trucks keep their wheels.
void SetCar::SetIndexOfWheel(engine::SceneObject* entry) {
    CarDatas* car = CurrentCar();
    if (!car || !entry || car->isTruck) return;
    int id = 0;
    // stoi throws on a name that does not begin with a number or is out of range; the tap is then
    // ignored. A name such as "12b" reads as 12.
    try {
        id = std::stoi(entry->name());
    } catch (...) {
        return;
    }
    // The old rim's material is let go before the change, so wheel colouring skips a null pointer
    // rather than tinting the rim that is being replaced.
    car->WheelMat = nullptr;
    PlayerDatas::SetWheel(*V::car, id);
    // The screen is told last, once the new rim has been set.
    if (V::exteriorTuning) V::exteriorTuning->WheelChanged(id);
}
