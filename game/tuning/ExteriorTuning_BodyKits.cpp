// The body-kit row of the exterior screen: one list entry per variant of every
// slot the car has, a tap previews the variant on the car, the apply button buys
// and stores it, and leaving the row or the screen reverts an unbought preview
// (previewing the installed variant and leaving removes it).
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Widget.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/core/CarCameras.h"
#include "game/core/MenuControl.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/BodyKits.h"
#include "game/tuning/ColorTarget.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/TexturePainter.h"
#include "game/tuning/bodyItem.h"
#include "game/tuning/bodyKitValues.h"

// Lists the part variants of the current car, mounts a tapped one as a preview and then either
// stores it or puts the slot back. CreateBodyParts builds the entries from the car's BodyKits and
// the saved ownership; LoadBody mounts a variant and records it in lastBodyType, lastBodyId and
// prevBodyItemMenu. ApplyBodyKit and RevertBodyKit work from that record, in which -1 means no
// preview, and clear the type and id when done. The fitted, owned and colour values are
// preferences keyed by slot and car, and RevertBodyKit changes them before it reinstalls the slot.
UI_REGISTER_METHOD(ExteriorTuning, ApplyBodyKit);
UI_REGISTER_METHOD(ExteriorTuning, RevertBodyKit);

namespace {

constexpr float kEntrySpacing = 130;
constexpr float kGroupGap = 80;
constexpr int kNotEnoughMoneyExterior = 3;
const engine::Color kChosen{0, 1, 0, 1};
const engine::Color kOther{0, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};

// For slot 2 of car 5 the three keys are "type2_5" for the fitted variant, "type2_has_3_5" for
// owning variant 3 and "type2_C_5" for the colour. Saved games depend on this exact spelling.
std::string Key(int slot, int carId) { return "type" + std::to_string(slot) + "_" + std::to_string(carId); }
std::string OwnedKey(int slot, int id, int carId) {
    return "type" + std::to_string(slot) + "_has_" + std::to_string(id) + "_" + std::to_string(carId);
}
std::string ColourKey(int slot, int carId) { return "type" + std::to_string(slot) + "_C_" + std::to_string(carId); }

// The variants of these slots come from a list of markers on the car. Their ids are positions in
// that list and may have gaps, because empty markers are skipped.
bool IsMarkerSlot(int slot) {
    return slot == BodyKits::Spoiler || slot == BodyKits::HoodAirIntake || slot == BodyKits::RoofAirIntake;
}

// What the installer writes when the installed variant is taken off: the hood and
// the fender are removed (-1), the other slots go back to "no part" or variant 0.
int RemovedValue(int slot) { return slot == BodyKits::Hood || slot == BodyKits::Fender ? -1 : 0; }

// Gives null for an index outside the list, and the entry then keeps the template's picture.
// Marker id 0 asks for index -1 and ends up here.
const std::string* Picture(const std::vector<std::string>& list, int i) {
    return i >= 0 && i < int(list.size()) ? &list[size_t(i)] : nullptr;
}

BodyKits* KitsOfCurrentCar() { return V::car ? V::car->GetComponent<BodyKits>() : nullptr; }

} // namespace

void ExteriorTuning::CreateBodyParts() {
    addGap = 0;
    MenuBodyItems.clear();
    // The loop walks a copy of the child list, so removing children cannot disturb it. Hiding each
    // one first keeps the old entries from showing beside the new ones.
    if (engine::SceneObject* parent = parentOfBodyKits.get())
        for (engine::Transform* child : std::vector<engine::Transform*>(parent->transform().children())) {
            child->gameObject().SetActive(false);
            engine::Destroy(&child->gameObject());
        }
    carDatas = V::car ? V::car->GetComponent<CarDatas>() : nullptr;
    BodyKits* kits = KitsOfCurrentCar();
    if (!kits) return;
    const int c = V::carId;
    int n = 0;
    for (int slot = 0; slot < BodyKits::kSlotCount; ++slot) {
        std::vector<int> ids;
        bool group = false;
        if (IsMarkerSlot(slot)) {
            const auto* markers = kits->Markers(slot);
            if (markers) {
                group = !markers->empty();
                for (size_t id = 0; id < markers->size(); ++id)
                    if ((*markers)[id]) ids.push_back(int(id));
            }
        } else {
            for (int id = 0; id < kits->VariantCount(slot); ++id) ids.push_back(id);
            group = !ids.empty();
        }
        // The gap must grow before the group's entries are made, since CreateOneBodyItemMenu reads
        // addGap. The counter n runs on across slots, so with two gaps added entry 3 sits at 160 +
        // 390 = 550.
        if (slot != BodyKits::Spoiler && group) addGap += kGroupGap;
        for (int id : ids) CreateOneBodyItemMenu(n++, slot, id, engine::Prefs::GetInt(OwnedKey(slot, id, c), 0) == 1);
    }
    UpdateBackgroundColorBodyItems();
}

// Here count is the place in the whole row and PartCount the variant id within its slot. Without a
// parent or template it returns null and adds nothing to MenuBodyItems.
bodyItem* ExteriorTuning::CreateOneBodyItemMenu(int count, int type, int PartCount, bool has) {
    if (!parentOfBodyKits || !bodyItemTemplate) return nullptr;
    engine::SceneObject* e = engine::Instantiate(*bodyItemTemplate, &parentOfBodyKits->transform());
    e->SetActive(true);
    e->SetName(std::to_string(count));
    e->transform().SetLocalPosition({addGap + kEntrySpacing * float(count), 0, 0});
    e->transform().SetLocalScale({1, 1, 1});
    bodyItem* item = e->GetComponent<bodyItem>();
    if (!item) item = e->AddComponent<bodyItem>();
    item->BodyType = type;
    item->indexInType = PartCount;
    const std::string* picture = nullptr;
    if (IsMarkerSlot(type)) {
        picture = Picture(type == BodyKits::Spoiler ? Spoilers : AirIntakes, PartCount - 1);
        if (item->count) item->count->SetText("");
    } else {
        // These slots have one picture each, so the variants are told apart by a number counted
        // from one: variant 0 reads "#1".
        picture = Picture(DefaultBodyTextures, type - 1);
        if (item->count) item->count->SetText("#" + std::to_string(PartCount + 1));
    }
    if (item->texture && picture) item->texture->mainTexture.SetName(*picture);
    // An owned variant is free, which lets ApplyBodyKit fit it again along the same path as a
    // purchase.
    if (has) item->price = 0;
    if (item->priceLabel) item->priceLabel->SetText(has ? "0" : std::to_string(item->price));
    MenuBodyItems.push_back(item);
    return item;
}

void ExteriorTuning::UpdateBackgroundColorBodyItems() {
    const int c = V::carId;
    for (auto& ref : MenuBodyItems) {
        bodyItem* item = ref.get();
        if (!item) continue;
        if (item->background) item->background->color = kOther;
        if (item->texture) item->texture->color = kWhite;
        if (item->doneMark) item->doneMark->SetActive(false);
        // The preview is tested first, so an installed variant that is being previewed gets the
        // green background and no done mark. A slot with nothing stored reads as variant 0.
        if (item->BodyType == lastBodyType && item->indexInType == lastBodyId) {
            if (item->background) item->background->color = kChosen;
        } else if (item->indexInType == engine::Prefs::GetInt(Key(item->BodyType, c), 0)) {
            if (item->doneMark) item->doneMark->SetActive(true);
            if (item->texture) item->texture->color = kChosen;
        }
    }
}

void ExteriorTuning::LoadBody(int Type, int id, bodyItem* itemMenu) {
    BodyKits* kits = KitsOfCurrentCar();
    if (!kits) return;
    // Switching slots first puts the earlier slot back, otherwise its unbought part would stay on
    // the car next to the new preview. Within one slot only the old values are dropped.
    if (lastBodyType != -1) {
        if (Type != lastBodyType) OnOtherTypeChoosed(lastBodyType);
        lastBodyKitValues = nullptr;
    }
    prevBodyItemMenu = itemMenu;
    engine::SceneObject* part = kits->LoadBody(Type, id);
    bodyKitValues* values = part ? part->GetComponent<bodyKitValues>() : nullptr;
    if (!values) {
        // Nothing mounted: there is no preview to buy.
        engine::Log::Warning("ExteriorTuning: body-kit variant ", id, " of slot ", Type, " gave no part");
        lastBodyType = lastBodyId = -1;
        prevBodyItemMenu = nullptr;
        ShowEditButtonBodyKit(false);
        UpdateBackgroundColorBodyItems();
        return;
    }
    lastBodyKitValues = values;
    values->Type = Type;
    // A part with its own material starts from the car's paint: the painter's base colour while
    // the exterior menu is open, otherwise the saved car colour with the stock colour as fallback.
    if (values->MainMaterial) {
        if (V::OnExteriorMenu && V::texturePainter && V::texturePainter->baseMaterial) {
            values->defaultColor = V::texturePainter->baseMaterial->color();
        } else {
            const engine::Color stock =
                carDatas && carDatas->StockMaterial ? carDatas->StockMaterial->color() : values->defaultColor;
            values->defaultColor = PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::CarColor, V::carId), stock);
        }
    }
    lastBodyType = Type;
    lastBodyId = id;
    switch (Type) {
        case BodyKits::FrontBumper:
        case BodyKits::Hood: PlaceCamera(0); break;
        case BodyKits::RearBumper: PlaceCamera(2); break;
        case BodyKits::Skirts: PlaceCamera(1); break;
        default: break;
    }
    ShowEditButtonBodyKit(true);
    // The picker works on the part when it has its own material and on the car's paint otherwise.
    SetColorSelect(int(values->MainMaterial ? ColorTarget::BodyKit : ColorTarget::Car));
    UpdateBackgroundColorBodyItems();
}

void ExteriorTuning::OnOtherTypeChoosed(int oldType) {
    if (BodyKits* kits = KitsOfCurrentCar()) kits->InstallSlot(oldType);
}

// Turns the camera only when it looks from outside the band, so a player's own angle within it is
// kept. For position 0 the draw runs from 30 to 129, which passes the "below 130" test on the next
// call.
void ExteriorTuning::PlaceCamera(int pos) {
    static constexpr int kBands[3][2] = {{30, 130}, {130, 230}, {230, 300}};
    CarCameras* orbit = V::carCameras.get();
    if (!orbit || pos < 0 || pos > 2) return;
    const int lo = kBands[pos][0], hi = kBands[pos][1];
    if (orbit->xAngle >= float(lo) && orbit->xAngle < float(hi)) return;
    orbit->xAngle = float(engine::Engine::Current().random().Range(lo, hi - 1));
}

void ExteriorTuning::ApplyBodyKit() {
    // Apply buys the previewed part; without one there is nothing to buy.
    if (lastBodyType == -1 || !prevBodyItemMenu) return;
    bodyItem* item = prevBodyItemMenu.get();
    // Kept in a local because the entry's price is set to 0 below, before the money is taken.
    const int price = item->price;
    // Having exactly the price is enough. When money is short nothing is stored and the preview
    // record stays, so the player can still buy or leave.
    if (float(price) > V::money) {
        V::NotEnoughMonIndex = kNotEnoughMoneyExterior;
        if (auto* menu = GetComponent<MenuControl>()) menu->ShowNotEnoughMoney();
        return;
    }
    const int c = V::carId, slot = lastBodyType, id = lastBodyId;
    engine::Prefs::SetInt(Key(slot, c), id);
    engine::Prefs::SetInt(OwnedKey(slot, id, c), 1);
    // The colour has to be stored while the preview is still recorded, because PreviewedMaterial
    // gives null without one.
    if (auto material = PreviewedMaterial()) PlayerDatas::SetColor(ColourKey(slot, c), material->color());
    item->price = 0;
    if (item->priceLabel) item->priceLabel->SetText("0");
    SetColorSelect(int(ColorTarget::Car));
    lastBodyType = lastBodyId = -1;
    lastBodyKitValues = nullptr;
    ShowEditButtonBodyKit(false);
    PlayerDatas::UpdateMoney(-float(price));
    UpdateBackgroundColorBodyItems();
    if (V::isMainMenu)
        if (BodyKits* kits = KitsOfCurrentCar()) kits->TypesToIntall = PlayerDatas::AllTypesToInstall(c);
}

void ExteriorTuning::RevertBodyKit() {
    BodyKits* kits = KitsOfCurrentCar();
    if (!kits) return;
    if (lastBodyType != -1) {
        const int c = V::carId, slot = lastBodyType;
        // Previewing the installed variant and leaving takes it off.
        if (engine::Prefs::GetInt(Key(slot, c), 0) == lastBodyId) engine::Prefs::SetInt(Key(slot, c), RemovedValue(slot));
        // Runs after the stored value may have changed, so the install list is built from the new
        // choice before the slot is reinstalled.
        if (V::isMainMenu) kits->TypesToIntall = PlayerDatas::AllTypesToInstall(c);
        kits->InstallSlot(slot);
    }
    lastBodyType = lastBodyId = -1;
    lastBodyKitValues = nullptr;
    ShowEditButtonBodyKit(false);
    // The record is already cleared here, so the rebuilt list highlights no entry as previewed.
    CreateBodyParts();
    SetColorSelect(int(ColorTarget::Car));
}
