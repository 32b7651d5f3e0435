/*
 * Runs the exterior screen, where the player browses stickers, body parts and rims in three rows
 * and picks colours for seven targets. Awake publishes the screen and catalogue through V, then
 * Start builds the lists and opens the sticker row. SetColorSelect is the meeting point for
 * colour: it tells SetCar the target, loads the picker and shows the matching panels. Choices are
 * previews on the car until applied, so changing rows or closing reverts them. The sticker being
 * placed is held by TexturePainter, and its presence decides which targets and buttons are
 * offered.
 */
#include "game/tuning/ExteriorTuning.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Widget.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/cars/SetCar.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/Wheel.h"
#include "game/tuning/ColorTarget.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/OneVinylData.h"
#include "game/tuning/StickerCatalogue.h"
#include "game/tuning/StickerItem.h"
#include "game/tuning/TexturePainter.h"
#include "game/tuning/bodyItem.h"
#include "game/tuning/bodyKitValues.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Input.h"

ENGINE_REGISTER_COMPONENT(ExteriorTuning);
UI_REGISTER_METHOD(ExteriorTuning, NextColor);
UI_REGISTER_METHOD(ExteriorTuning, PrevColor);
UI_REGISTER_METHOD(ExteriorTuning, ApllyWheel);
UI_REGISTER_METHOD(ExteriorTuning, RevertWheel);
UI_REGISTER_METHOD(ExteriorTuning, WheelOrVinylChange);
UI_REGISTER_METHOD(ExteriorTuning, WheelOrVinylChangePrev);
// The row number comes from the event's integer argument, so one method serves several buttons.
UI_REGISTER_METHOD_FN(ExteriorTuning, "ChangeRow", [](ExteriorTuning& e, const ui::EventDelegate& d) { e.ChangeRow(d.intArg); });

namespace {

// Must match the number of titles and of ColorTarget values; the titles are indexed by target and
// the cycling wraps at this count.
constexpr int kTargetCount = 7;
const char* const kTitles[kTargetCount] = {"Car", "Vinyl", "Wheel", "Window", "Body Kit:", "HeadLight:", "Smoke:"};
constexpr int kLeastRimPrice = 1000, kMostRimPrice = 6000;
constexpr float kRimEntrySpacing = 130;
const engine::Color kFrameChosen{0, 1, 0, 1};
const engine::Color kFrameOther{0, 0, 0, 1};
constexpr int kNotEnoughMoneyExterior = 3;

// Accepts null because there may be no earlier selection whose frame has to be reset.
void Frame(engine::SceneObject* entry, const engine::Color& c) {
    if (!entry) return;
    if (auto* w = entry->GetComponent<ui::Widget>()) w->color = c;
}

} // namespace

void OneWheelData::Fields(engine::FieldVisitor& f) {
    f("texture", texture);
    f("color", color);
    f("order", order);
    f("index", index);
    f("price", price);
}

void ExteriorTuning::Fields(engine::FieldVisitor& f) {
    f("colorTitle", colorTitle);
    f("colorPicker", colorPicker);
    f("windowReflectiveColor", windowReflectiveColor);
    f("CarStickerAddedRowParent", CarStickerAddedRowParent);
    f("CurrentIndexColor", CurrentIndexColor);
    f("EdtiButtons", EdtiButtons);
    f("currentRowSelected", currentRowSelected);
    f("ParentVinylsRow", ParentVinylsRow);
    f("ParentWheelsRow", ParentWheelsRow);
    f("ParentBodyKitsRow", ParentBodyKitsRow);
    f("CurrentModeLabel", CurrentModeLabel);
    f("allVinylsBar", allVinylsBar);
    f("wheelsBar", wheelsBar);
    f("BodyKitsBar", BodyKitsBar);
    f("catalogueSize", catalogueSize);
    f("parentOfStickers", parentOfStickers);
    f("stickerEntryTemplate", stickerEntryTemplate);
    f("ParentOfItems", ParentOfItems);
    f("itemTemplate", itemTemplate);
    f("backgroundOfStickerHas", backgroundOfStickerHas);
    f("StickerHasBar", StickerHasBar);
    f("vinylText", vinylText);
    f("parentVinylText", parentVinylText);
    f("italic", italic);
    f("bold", bold);
    f("parentFonts", parentFonts);
    f("fonts", fonts);
    f("SelectedFontLabel", SelectedFontLabel);
    f("stickersUIpanel", stickersUIpanel);
    f("stickerToMove", stickerToMove);
    f("clickIndicator", clickIndicator);
    f("parentOfBodyKits", parentOfBodyKits);
    f("bodyItemTemplate", bodyItemTemplate);
    f("DefaultBodyTextures", DefaultBodyTextures);
    f("Spoilers", Spoilers);
    f("AirIntakes", AirIntakes);
    f("AllWheels", AllWheels);
    f("parentOfWheel", parentOfWheel);
    f("wheelEntryTemplate", wheelEntryTemplate);
    f("LastSelectedParentWheel", LastSelectedParentWheel);
    f("lastSelectedWheelIndex", lastSelectedWheelIndex);
}

void ExteriorTuning::Awake() {
    texturePainter = GetComponent<TexturePainter>();
    // The catalogue is generated only when no stickers are present and a positive size is set.
    if (AllVinyls.empty() && catalogueSize > 0) AllVinyls = StickerCatalogue::Make(catalogueSize);
    V::AllVinyls = AllVinyls;
    V::exteriorTuning = this;
    if (italic) italic->Set(false, false);
    if (bold) bold->Set(false, false);
    if (stickerToMove) stickerToMove->SetActive(false);
    if (clickIndicator) clickIndicator->SetActive(false);
    if (parentVinylText) parentVinylText->SetActive(false);
    // -1 matches no slot and no variant, so nothing counts as chosen yet.
    lastBodyType = lastBodyId = -1;
}

void ExteriorTuning::Start() {
    if (!texturePainter) texturePainter = GetComponent<TexturePainter>();
    CreatStickersToSelect();
    CreatWheelToSelect();
    CreateBodyParts();
    ShowEditButtons(false);
    ShowEditButtonWheels(false);
    for (auto* bar : {allVinylsBar.get(), wheelsBar.get(), BodyKitsBar.get(), StickerHasBar.get()})
        if (bar) bar->Set(0, true);
    HideFonts();
    SelectFontInList(0);
    if (LastSelectedParent && LastSelectedParent->transform().childCount() > 0)
        Frame(&LastSelectedParent->transform().GetChild(0)->gameObject(), kFrameChosen);
    UpdateItems();
    currentRowSelected = int(ExteriorRow::Vinyls);
    UpdateRow();
}

// Looks the car up on each call, so a change of V::car is picked up without a cached reference
// going stale.
CarDatas* ExteriorTuning::Car() const {
    engine::SceneObject* car = V::car.get();
    return car ? car->GetComponent<CarDatas>() : nullptr;
}

engine::SceneObject* ExteriorTuning::Brush() const {
    return texturePainter ? texturePainter->LastBrush.get() : nullptr;
}
engine::SceneObject* ExteriorTuning::MirrorBrush() const {
    return texturePainter ? texturePainter->mirrorBruch.get() : nullptr;
}
bool ExteriorTuning::HasBrush() const { return Brush() != nullptr; }
// Null both when no part is previewed and when the part has no main material; either way the body
// kit target is skipped.
std::shared_ptr<engine::Material> ExteriorTuning::PreviewedMaterial() const {
    return lastBodyKitValues ? lastBodyKitValues->MainMaterial : nullptr;
}
bool ExteriorTuning::HasPreviewedPart() const { return PreviewedMaterial() != nullptr; }
bool ExteriorTuning::HasHeadlightMaterial() const {
    CarDatas* c = Car();
    return c && c->diodMat;
}

void ExteriorTuning::SetColorSelect(int indexColor) {
    // NextColor and PrevColor read this index back as their starting point, so it has to follow
    // every selection, including those made by wheel changes.
    if (SetCar* s = GetComponent<SetCar>()) s->ColorChangeIndex = indexColor;
    if (indexColor >= 0 && indexColor < kTargetCount && colorTitle) colorTitle->SetText(kTitles[indexColor]);
    CarDatas* c = Car();
    ui::ColorPicker* picker = colorPicker.get();
    if (c && picker) {
        switch (ColorTarget(indexColor)) {
            case ColorTarget::Car:
                // The picker starts from the colour the target has now. A target without its
                // material leaves the picker as it was.
                if (c->CarMat) picker->Select(c->CarMat->color());
                break;
            case ColorTarget::Wheel:
                if (c->WheelMat) picker->Select(c->WheelMat->color());
                break;
            case ColorTarget::Window:
                if (c->WindowMat) {
                    picker->Select(c->WindowMat->color());
                    // The window has a second picker for its reflection, loaded from the specular
                    // colour of the same material.
                    if (windowReflectiveColor) windowReflectiveColor->Select(c->WindowMat->GetColor("_SpecColor"));
                }
                break;
            case ColorTarget::BodyKit:
                if (auto m = PreviewedMaterial()) picker->Select(m->color());
                break;
            case ColorTarget::HeadLight:
                if (c->diodMat) picker->Select(c->diodMat->color());
                break;
            case ColorTarget::Smoke:
                // Reads the colour that Update writes to the first rear wheel's smoke, so
                // returning to this target shows the last choice.
                if (engine::ParticleSystem* smoke = RearSmoke()) picker->Select(smoke->startColor);
                break;
            case ColorTarget::Vinyl: break;
        }
    }
    // A headlight colour is kept only once the headlight colour is unlocked.
    if (c && c->diodMat) {
        // Runs on each selection, whatever the target, so moving on from the headlight settles its
        // preview: with DiodColor at 1 the current colour is stored, otherwise the material
        // returns to the stored colour, or white if none is stored.
        const std::string key = CarPrefs::Key(CarPrefs::Diod_C_, V::carId);
        if (engine::Prefs::GetInt("DiodColor", 0) == 1) PlayerDatas::SetColor(key, c->diodMat->color());
        else c->diodMat->SetColor(PlayerDatas::GetColor(key, {1, 1, 1, 1}));
    }
    ShowPanels(indexColor);
    CurrentIndexColor = indexColor;
}

void ExteriorTuning::ShowPanels(int target) {
    const auto t = ColorTarget(target);
    if (CarStickerAddedRowParent)
        CarStickerAddedRowParent->SetActive(t != ColorTarget::Window && t != ColorTarget::HeadLight &&
                                            t != ColorTarget::Smoke);
    if (windowReflectiveColor) windowReflectiveColor->gameObject().SetActive(t == ColorTarget::Window);
}

// Car, wheel, window and smoke are never skipped, which guarantees that the loops in NextColor and
// PrevColor end.
bool ExteriorTuning::Skipped(int target) const {
    switch (ColorTarget(target)) {
        case ColorTarget::Vinyl: return !HasBrush();
        case ColorTarget::BodyKit: return !HasPreviewedPart();
        case ColorTarget::HeadLight: return !HasHeadlightMaterial();
        default: return false;
    }
}

void ExteriorTuning::NextColor() {
    SetCar* s = GetComponent<SetCar>();
    int t = s ? s->ColorChangeIndex : CurrentIndexColor;
    // Steps at least once and passes over targets with nothing to paint: from 0 without a sticker
    // in hand, 1 is skipped and 2, the wheel, is chosen.
    do t = (t + 1) % kTargetCount;
    while (Skipped(t));
    if (CarStickerAddedRowParent) CarStickerAddedRowParent->SetActive(ColorTarget(t) != ColorTarget::Window);
    if (windowReflectiveColor) windowReflectiveColor->gameObject().SetActive(ColorTarget(t) == ColorTarget::Window);
    SetColorSelect(t);
}

void ExteriorTuning::PrevColor() {
    SetCar* s = GetComponent<SetCar>();
    int t = s ? s->ColorChangeIndex : CurrentIndexColor;
    // Adding the count minus one steps back without a negative remainder: from 0 it gives 6, the
    // smoke.
    do t = (t + kTargetCount - 1) % kTargetCount;
    while (Skipped(t));
    if (CarStickerAddedRowParent) CarStickerAddedRowParent->SetActive(ColorTarget(t) != ColorTarget::Window);
    if (windowReflectiveColor) windowReflectiveColor->gameObject().SetActive(ColorTarget(t) == ColorTarget::Window);
    SetColorSelect(t);
}

void ExteriorTuning::Update() {
    // The rest is a live smoke preview, needed only while its target is selected.
    if (ColorTarget(CurrentIndexColor) != ColorTarget::Smoke) return;
    SetCar* presenter = GetComponent<SetCar>();
    Axles* axles = V::car ? V::car->GetComponent<Axles>() : nullptr;
    if (!presenter || !presenter->CollorPicker || !axles) return;
    const engine::Color colour = presenter->CollorPicker->value();
    engine::Random& random = engine::Engine::Current().random();
    engine::EmitParams emit;
    emit.startColor = colour;
    emit.angularVelocity = 1;
    // Size, lifetime and velocity are drawn once per frame and shared by the particles of that
    // frame; the size lies between 0.6 and 2.4.
    emit.startSize = random.Range(1.f, 4.f) * 0.6f;
    emit.startLifetime = random.Range(0.1f, 0.6f);
    emit.velocity = engine::Vec3{6, 0.015f, random.Range(-0.5f, 0.5f)};
    auto& rear = axles->rearAxle.wheels;
    // Stores the picked colour on the smoke itself, where RearSmoke finds it again. The emitted
    // particles carry the colour on their own.
    if (!rear.empty() && rear[0] && rear[0]->skidSmoke) rear[0]->skidSmoke->startColor = colour;
    for (size_t i = 0; i < 2 && i < rear.size(); ++i) {
        Wheel* w = rear[i].get();
        engine::ParticleSystem* smoke = w ? w->skidSmoke.get() : nullptr;
        if (!smoke) continue;
        // Two particles for up to two rear wheels make at most four per frame; they differ only in
        // position.
        for (int k = 0; k < 2; ++k) {
            const engine::Vec3 offset{random.Range(-0.1f, 0.1f), random.Range(-0.1f, 0.1f), random.Range(-0.1f, 0.1f)};
            // Starts one wheel radius above the ground contact point, shifted by up to 0.1 along
            // each axis.
            emit.position = w->hitDown.point + engine::Vec3{0, w->radius, 0} + offset;
            smoke->Emit(emit, 1);
        }
    }
}

// Null when there is no car, no axle component or no first rear wheel, so callers must test the
// result.
engine::ParticleSystem* ExteriorTuning::RearSmoke() {
    Axles* axles = V::car ? V::car->GetComponent<Axles>() : nullptr;
    if (!axles || axles->rearAxle.wheels.empty() || !axles->rearAxle.wheels[0]) return nullptr;
    return axles->rearAxle.wheels[0]->skidSmoke.get();
}

void ExteriorTuning::CreatWheelToSelect() {
    engine::SceneObject* parent = parentOfWheel.get();
    if (!parent) return;
    // Old entries go at the end of the frame; renamed now so a lookup by rim id finds only the new ones.
    for (auto* child : std::vector<engine::Transform*>(parent->transform().children())) {
        child->gameObject().SetName("");
        child->gameObject().SetActive(false);
        engine::Destroy(&child->gameObject());
    }
    engine::SceneObject* templ = wheelEntryTemplate.get();
    int r = 0;
    for (size_t i = 0; i < AllWheels.size(); ++i) {
        OneWheelData& w = AllWheels[i];
        // Prices build up along the list. With three rims listed at 500, the first step is 200 and
        // the sum is raised to the minimum of 1000; the second adds 250 for 1250, the third 300
        // for 1550. The running sum stops at 6000.
        const int step = int(float(int(float(w.price) * float(i))) * 0.1f + 200);
        r = std::clamp(r + step, kLeastRimPrice, kMostRimPrice);
        // Written back so that GetPriceWheel charges the same amount the label shows. This happens
        // even without an entry template, so prices do not depend on the list being drawn.
        w.price = r;
        if (!templ) continue;
        engine::SceneObject* entry = engine::Instantiate(*templ, &parent->transform());
        entry->SetActive(true);
        // The name is the rim id, not the list position; WheelChanged finds the entry by it.
        entry->SetName(std::to_string(w.index));
        entry->transform().SetLocalPosition({kRimEntrySpacing * float(i), 0, 0});
        entry->transform().SetLocalScale({1, 1, 1});
        auto& children = entry->transform().children();
        // The template's child order matters: the second child holds the picture and the third the
        // price label. Missing children are passed over.
        if (children.size() > 1)
            if (auto* picture = children[1]->gameObject().GetComponent<ui::Texture>()) picture->mainTexture.SetName(w.texture);
        if (children.size() > 2)
            if (auto* label = children[2]->gameObject().GetComponent<ui::Label>())
                label->SetText(" " + std::to_string(r));
    }
}

int ExteriorTuning::GetPriceWheel(int index) const {
    // The rim already stored for this car costs nothing to apply again. An id not in the list
    // falls back to the lowest price.
    if (index == CarPrefs::GetInt(CarPrefs::wheelToSet, V::carId, -1)) return 0;
    for (const OneWheelData& w : AllWheels)
        if (w.index == index) return w.price;
    return kLeastRimPrice;
}

// Group 0 belongs to stickers, 1 to wheels and 2 to body kits; a missing group is ignored.
void ExteriorTuning::ShowButtonGroup(size_t i, bool on) {
    if (i < EdtiButtons.size() && EdtiButtons[i]) EdtiButtons[i]->SetActive(on);
}

void ExteriorTuning::ShowEditButtons(bool show) { ShowButtonGroup(0, show); }
void ExteriorTuning::ShowEditButtonWheels(bool show) { ShowButtonGroup(1, show); }
void ExteriorTuning::ShowEditButtonBodyKit(bool show) { ShowButtonGroup(2, show); }

void ExteriorTuning::WheelChanged(int index) {
    Frame(LastSelectedParentWheel.get(), kFrameOther);
    // If no entry carries this id, no frame turns green, but the id is still remembered as the
    // selection.
    if (parentOfWheel)
        if (auto* t = parentOfWheel->transform().Find(std::to_string(index))) {
            LastSelectedParentWheel = &t->gameObject();
            Frame(&t->gameObject(), kFrameChosen);
        }
    lastSelectedWheelIndex = index;
    SetColorSelect(int(ColorTarget::Wheel));
    // Wheel buttons replace the sticker buttons while a rim is previewed; ApllyWheel and
    // RevertWheel bring the latter back if a sticker is still in hand.
    ShowButtonGroup(1, true);
    ShowButtonGroup(0, false);
}

void ExteriorTuning::ApllyWheel() {
    // Has to be read before the rim is stored below, because GetPriceWheel returns 0 for the
    // stored rim.
    const int price = GetPriceWheel(lastSelectedWheelIndex);
    // Too little money leaves the preview on the car and stores nothing, so the player can still
    // revert or try again.
    if (V::money < float(price)) {
        V::NotEnoughMonIndex = kNotEnoughMoneyExterior;
        if (auto* menu = GetComponent<MenuControl>()) menu->ShowNotEnoughMoney();
        return;
    }
    const int c = V::carId;
    CarPrefs::SetInt(CarPrefs::wheelToSet, c, lastSelectedWheelIndex);
    if (CarDatas* car = Car(); car && car->WheelMat) {
        // The rim's colour and reflection are stored together with the purchase, taken from the
        // material as previewed.
        PlayerDatas::SetColor(CarPrefs::RimColorKey(c), car->WheelMat->color());
        PlayerDatas::SetColor(CarPrefs::Key(CarPrefs::WheelColorReflective, c), car->WheelMat->GetColor("_ReflectColor"));
    }
    // The bought rim becomes the one RevertWheel falls back to.
    rimAtOpen = lastSelectedWheelIndex;
    ShowButtonGroup(1, false);
    ShowButtonGroup(0, false);
    if (HasBrush()) ShowButtonGroup(0, true);
    PlayerDatas::UpdateMoney(-float(price));
    SetColorSelect(int(ColorTarget::Car));
}

// Notes the rim fitted now, for RevertWheel to use when the car has no stored rim. -1 stands for
// no car.
void ExteriorTuning::RememberFittedRim() {
    CarDatas* c = Car();
    rimAtOpen = c ? c->WheelId : -1;
}

void ExteriorTuning::RevertWheel() {
    // The order of preference is the stored rim, then the noted one, then the last selected.
    const int fallback = rimAtOpen >= 0 ? rimAtOpen : lastSelectedWheelIndex;
    const int stored = CarPrefs::GetInt(CarPrefs::wheelToSet, V::carId, fallback);
    CarDatas* c = Car();
    // The wheels are set again only if the fitted rim differs from the one wanted.
    if (c && stored != c->WheelId && V::car) PlayerDatas::SetWheel(*V::car, stored);
    ShowButtonGroup(1, false);
    ShowButtonGroup(0, false);
    SetColorSelect(int(ColorTarget::Car));
    if (HasBrush()) ShowButtonGroup(0, true);
}

void ExteriorTuning::CloseExteriorWindow() {
    TexturePainter* painter = texturePainter.get();
    if (painter && painter->LastBrush) {
        // An edited sticker stays on the car; a new, unsaved one goes.
        if (!editingVinyl) engine::Destroy(painter->LastBrush.get());
        // Cleared before RevertWheel runs, which would otherwise see a sticker in hand and show
        // the sticker buttons again.
        painter->LastBrush = nullptr;
        editingVinyl = false;
        ShowEditButtons(false);
        painter->DestroyIcons();
        // The short delay lets a destroyed sticker leave the canvas before the texture is drawn
        // again.
        if (V::dynamicCanvas) V::dynamicCanvas->RenderAfter(0.1f);
    }
    RevertWheel();
    RevertBodyKit();
    // The canvas renders only when asked once the screen is left.
    if (V::dynamicCanvas && V::dynamicCanvas->canvasCamera) V::dynamicCanvas->canvasCamera->SetEnabled(false);
    CarDatas* car = Car();
    auto* menu = GetComponent<MenuControl>();
    if (car && V::car) {
        // Puts the car back on its garage spot, if the menu has one.
        if (menu && menu->carPosInGarage) V::car->transform().SetPosition(menu->carPosInGarage->transform().position());
        if (engine::SceneObject* body = car->body.get()) {
            // The body and its direct children lose the colliders the sticker rays needed
            // (switched off at once, gone at the end of the frame).
            std::vector<engine::SceneObject*> parts{body};
            for (engine::Transform* child : body->transform().children()) parts.push_back(&child->gameObject());
            for (engine::SceneObject* part : parts)
                if (auto* collider = part->GetComponent<engine::MeshCollider>()) {
                    collider->SetEnabled(false);
                    engine::Destroy(collider);
                }
            // Back where it sat on the car before the screen took it off: under the main
            // model, at the pose the painter noted (zero when it noted none).
            engine::Transform* model = car->MainModel ? &car->MainModel->transform() : &V::car->transform();
            engine::Vec3 at{0, 0, 0};
            engine::Quat turn{1, 0, 0, 0};
            // The painter's note replaces parent, position and rotation together, as the pose is
            // only meaningful under the parent it was taken from.
            if (painter && painter->bodyParent) {
                model = painter->bodyParent.get();
                at = painter->bodyLocalPosition;
                turn = painter->bodyLocalRotation;
            }
            // The world pose is not kept, since the local position and rotation are set right
            // after.
            body->transform().SetParent(model, false);
            body->transform().SetLocalPosition(at);
            body->transform().SetLocalRotation(turn);
        }
        // Physics takes hold of the car again only after the car and its body are back in place.
        if (car->rigidbody) car->rigidbody->SetKinematic(false);
    }
    // Stops Update, and with it the smoke preview, until the screen is enabled again.
    SetEnabled(false);
}

void ExteriorTuning::ChangeRow(int row) {
    currentRowSelected = row;
    // Leaving a row drops previews that were not applied. RevertWheel also sets the colour target
    // back to the car.
    RevertWheel();
    RevertBodyKit();
    UpdateRow();
}

// Shows the one row that matches the selection and hides the other two; an unknown number hides
// all three.
void ExteriorTuning::UpdateRow() {
    const auto row = ExteriorRow(currentRowSelected);
    if (ParentVinylsRow) ParentVinylsRow->SetActive(row == ExteriorRow::Vinyls);
    if (ParentWheelsRow) ParentWheelsRow->SetActive(row == ExteriorRow::Wheels);
    if (ParentBodyKitsRow) ParentBodyKitsRow->SetActive(row == ExteriorRow::Body);
    switch (row) {
        case ExteriorRow::Vinyls:
            if (CurrentModeLabel) CurrentModeLabel->SetText("Vinyls:");
            if (HasBrush()) ShowEditButtons(true);
            break;
        case ExteriorRow::Body:
            if (CurrentModeLabel) CurrentModeLabel->SetText("Body:");
            break;
        case ExteriorRow::Wheels:
            if (CurrentModeLabel) CurrentModeLabel->SetText("Wheels:");
            // A new sticker that is not yet saved is given up on entering the wheels row, while
            // one being edited stays in hand.
            if (HasBrush() && !editingVinyl) CancelOrDelete();
            break;
    }
    UpdateItems();
}

void ExteriorTuning::WheelOrVinylChange() {
    // Wraps after the third row. An empty body row is passed over in the direction of travel,
    // which relies on Body lying between Vinyls and Wheels.
    int row = (currentRowSelected + 1) % 3;
    if (ExteriorRow(row) == ExteriorRow::Body && MenuBodyItems.empty()) row = int(ExteriorRow::Wheels);
    ChangeRow(row);
}

void ExteriorTuning::WheelOrVinylChangePrev() {
    // Adding 2 modulo 3 is one step back without going negative: row 0 leads to row 2.
    int row = (currentRowSelected + 2) % 3;
    if (ExteriorRow(row) == ExteriorRow::Body && MenuBodyItems.empty()) row = int(ExteriorRow::Vinyls);
    ChangeRow(row);
}
