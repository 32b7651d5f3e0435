// The sticker row of the exterior screen: the catalogue with its list prices, the
// list of placed stickers, and adding, editing, saving, cancelling and deleting a
// picture or text sticker. The painter on the same object places and poses it.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Input.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollBar.h"
#include "engine/ui/Texture.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenAlpha.h"
#include "engine/ui/TweenPosition.h"
#include "engine/ui/TweenScale.h"
#include "engine/ui/Widget.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/ColorTarget.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/OneVinylData.h"
#include "game/tuning/StickerItem.h"
#include "game/tuning/StickerSlot.h"
#include "game/tuning/TexturePainter.h"

// Takes a sticker from the catalogue through editing to a numbered slot of the car, and back again
// from the placed list. The painter's LastBrush is the sticker being worked on, and LastVinylIndex
// and LastFontIndex say what it shows. SaveVinyl writes the brush to the slot's preferences, hands
// the object to the car's AllDecals and lets go of it; CancelOrDelete destroys it instead.
// UpdateItems rebuilds the placed list from AllDecals, and focusOnDecal makes a listed sticker the
// brush again. A disabled picture renderer marks a text sticker throughout.
UI_REGISTER_METHOD_FN(ExteriorTuning, "SaveVinyl", [](ExteriorTuning& e, const ui::EventDelegate&) { e.SaveVinyl(); });
UI_REGISTER_METHOD(ExteriorTuning, CancelOrDelete);
UI_REGISTER_METHOD(ExteriorTuning, FlipX);
UI_REGISTER_METHOD(ExteriorTuning, BackZ);
UI_REGISTER_METHOD(ExteriorTuning, forwardZ);
UI_REGISTER_METHOD(ExteriorTuning, OnTextEntered);
UI_REGISTER_METHOD(ExteriorTuning, setFontSyle);
UI_REGISTER_METHOD(ExteriorTuning, ShowFontList);
UI_REGISTER_METHOD(ExteriorTuning, HideFonts);
UI_REGISTER_METHOD(ExteriorTuning, DeleteCurrentVinyl);
UI_REGISTER_METHOD(ExteriorTuning, DisableStickerToAnimate);
UI_REGISTER_METHOD(ExteriorTuning, StartFade);
UI_REGISTER_METHOD(ExteriorTuning, StartUnFade);
UI_REGISTER_METHOD_FN(ExteriorTuning, "ChangeFont",
                      [](ExteriorTuning& e, const ui::EventDelegate& d) { e.ChangeFont(d.objectArg.get()); });
UI_REGISTER_METHOD_FN(ExteriorTuning, "ChangeVinyl",
                      [](ExteriorTuning& e, const ui::EventDelegate& d) { e.ChangeVinyl(d.objectArg.get()); });

namespace {

constexpr float kEntrySpacing = 130;
constexpr int kLeastPrice = 100, kMostPrice = 6000, kTextPrice = 1000;
constexpr int kNotEnoughMoneyExterior = 3;
constexpr float kDepthStep = 0.015f;
constexpr int kMostHints = 2;  // the hint shows while it was shown at most this often
const engine::Color kChosen{0, 1, 0, 1};
const engine::Color kOther{0, 0, 0, 1};
const engine::Vec3 kFlyToList{523.17f, 182.6f, 0};
const engine::Vec3 kFlyBack{0, 182.6f, 0};
const engine::Vec3 kTextEditorInEntry{309, 140, 0};
constexpr const char* kBlink = "blink";

engine::Transform* ChildAt(engine::SceneObject* o, int i) {
    return o && o->transform().childCount() > i ? o->transform().GetChild(i) : nullptr;
}

void Colour(engine::Transform* t, const engine::Color& c) {
    if (!t) return;
    if (auto* w = t->gameObject().GetComponent<ui::Widget>()) w->color = c;
}

// Succeeds only when the whole string is a number: "12" passes, while an empty string and "12a"
// fail. For "12a" the 12 has already been written to out, so callers must check the result before
// using it.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

void ClearChildren(engine::SceneObject* parent) {
    if (!parent) return;
    for (engine::Transform* child : std::vector<engine::Transform*>(parent->transform().children())) {
        // Gone at the end of the frame; renamed and hidden now so lookups by name find only new entries.
        child->gameObject().SetName("");
        child->gameObject().SetActive(false);
        engine::Destroy(&child->gameObject());
    }
}

engine::MeshRenderer* PictureOf(engine::SceneObject* sticker) {
    return sticker ? sticker->GetComponent<engine::MeshRenderer>() : nullptr;
}

// The text of a sticker is a TextMesh on its first child; null means the sticker has none.
engine::TextMesh* TextOf(engine::SceneObject* sticker) {
    engine::Transform* t = ChildAt(sticker, 0);
    return t ? t->gameObject().GetComponent<engine::TextMesh>() : nullptr;
}

// The picture a sticker shows (its own material's main texture).
std::shared_ptr<engine::Texture> SpriteOf(engine::SceneObject* sticker) {
    engine::MeshRenderer* r = PictureOf(sticker);
    return r && r->sharedMaterial() ? r->sharedMaterial()->mainTexture() : nullptr;
}

bool Mirrored(engine::SceneObject* sticker) {
    engine::MeshRenderer* r = PictureOf(sticker);
    return r && r->sharedMaterial() && r->sharedMaterial()->mainTextureScale().x < 0;
}

// A horizontal scale of -1 with an offset of 1 maps u to 1 - u, so 0.25 reads from 0.75 and the
// picture is reversed while staying inside the 0 to 1 range. Mirrored reads the flip back from the
// sign of the scale.
void SetMirrored(engine::SceneObject* sticker, bool on) {
    engine::MeshRenderer* r = PictureOf(sticker);
    if (!r || !r->sharedMaterial()) return;
    auto m = r->material();
    m->SetMainTextureScale({on ? -1.f : 1.f, 1});
    m->SetMainTextureOffset({on ? 1.f : 0.f, 0});
}

int CarNumber() { return V::carId; }

} // namespace

// ---- Catalogue.

int ExteriorTuning::StickerPrice(int base, int i) {
    if (i == OneVinylData::kTextIndex) return kTextPrice;
    const int product = base * i;  // a whole number before the tenth is taken
    return std::clamp(int(double(product) * 0.1 + kLeastPrice), kLeastPrice, kMostPrice);
}

void ExteriorTuning::CreatStickersToSelect() {
    engine::SceneObject* parent = parentOfStickers.get();
    ClearChildren(parent);
    for (size_t i = 0; i < AllVinyls.size(); ++i) {
        OneVinylData* entry = AllVinyls[i].get();
        if (!entry) continue;
        entry->price = StickerPrice(entry->price, int(i));
        // Prices are set even when the list cannot be shown, because SaveVinyl charges from
        // AllVinyls and not from the entries on screen.
        if (!parent || !stickerEntryTemplate) continue;
        engine::SceneObject* e = engine::Instantiate(*stickerEntryTemplate, &parent->transform());
        e->SetActive(true);
        // The name is the catalogue index. ChangeVinyl parses it after a tap and focusOnDecal
        // searches by it, so it must stay a plain number.
        e->SetName(std::to_string(i));
        e->transform().SetLocalPosition({kEntrySpacing * float(i), 0, 0});
        e->transform().SetLocalScale({1, 1, 1});
        if (engine::Transform* pic = ChildAt(e, 1))
            if (auto* t = pic->gameObject().GetComponent<ui::Texture>()) t->mainTexture.Set(entry->sprite);
        if (engine::Transform* price = ChildAt(e, 2))
            if (auto* l = price->gameObject().GetComponent<ui::Label>()) l->SetText(" " + std::to_string(entry->price));
        if (i == 0) LastSelectedParent = e;
        // The text input is moved into the text entry so that it scrolls along with the list.
        if (i == size_t(OneVinylData::kTextIndex) && parentVinylText) {
            parentVinylText->transform().SetParent(&e->transform(), false);
            parentVinylText->transform().SetLocalPosition(kTextEditorInEntry);
            parentVinylText->transform().SetLocalScale({1, 1, 1});
        }
    }
}

// Child 0 of an entry is its background. The previous choice is darkened before the new one turns
// green, and a null entry simply leaves nothing highlighted.
void ExteriorTuning::HighlightCatalogueEntry(engine::SceneObject* entry) {
    if (LastSelectedParent) Colour(ChildAt(LastSelectedParent.get(), 0), kOther);
    LastSelectedParent = entry;
    if (entry) Colour(ChildAt(entry, 0), kChosen);
}

void ExteriorTuning::ShowTextEditor(bool show) {
    if (parentVinylText) parentVinylText->SetActive(show);
}

void ExteriorTuning::ChangeVinyl(engine::SceneObject* entry) {
    if (!entry) return;
    int index = -1;
    // The entry's name is its catalogue index; a name outside the catalogue chooses nothing.
    if (!ParseInt(entry->name(), index) || index < 0 || index >= int(AllVinyls.size()) || !AllVinyls[size_t(index)]) {
        engine::Log::Warning("ExteriorTuning: catalogue entry \"", entry->name(), "\" is not in the catalogue");
        return;
    }
    HighlightCatalogueEntry(entry);
    // Set even without a brush, since SaveVinyl and CancelOrDelete later read the index from the
    // painter to find the price and picture.
    if (texturePainter) texturePainter->LastVinylIndex = index;
    ShowTextEditor(index == OneVinylData::kTextIndex);
    ChangeVinyl(index);
    const bool pointerShowing = clickIndicator && clickIndicator->activeSelf();
    // The hint is for a player who chose a sticker but has none on the car yet. With the counter
    // starting at 0 it appears at counts 0, 1 and 2, so three times, and not again while the
    // pointer is still visible.
    if (!HasBrush() && ShownCountIndicator <= kMostHints && !pointerShowing) {
        if (V::mainController) V::mainController->SetMessage("Click car to place Vinyl", 4);
        StartBlinkingPointer();
        Invoke("StopBlinkingPointer", 2, [this] { StopBlinkingPointer(); });
    }
}

// Changes what the brush shows, keeping its place on the car. Without a brush there is nothing to
// change and only the painter's action is set.
void ExteriorTuning::ChangeVinyl(int index) {
    TexturePainter* painter = texturePainter.get();
    engine::SceneObject* brush = Brush();
    if (!brush) {
        if (painter) painter->action = 1;
        return;
    }
    if (index < 0 || index >= int(AllVinyls.size()) || !AllVinyls[size_t(index)]) {
        engine::Log::Warning("ExteriorTuning: sticker catalogue index ", index, " is outside the catalogue");
        return;
    }
    const OneVinylData& entry = *AllVinyls[size_t(index)];
    engine::MeshRenderer* picture = PictureOf(brush);
    engine::TextMesh* text = TextOf(brush);
    // Both values are read before the new picture is set and the renderer is switched, because
    // those steps overwrite them.
    const bool wasText = picture && !picture->enabled();
    const std::shared_ptr<engine::Texture> carried = SpriteOf(brush);
    if (picture && picture->sharedMaterial()) picture->material()->SetMainTexture(entry.sprite);
    engine::Transform& t = brush->transform();
    if (wasText && index != OneVinylData::kTextIndex && carried && entry.sprite && entry.sprite->width() > 0) {
        // Back from text to a picture: keep the sticker's width on the body.
        engine::Vec3 s = t.localScale() * (float(carried->width()) / float(entry.sprite->width()));
        s.z = 1;
        // The limit applies to the length of the whole vector, so an oversized sticker shrinks to
        // length 100 with its proportions kept.
        if (glm::length(s) > 100) s = glm::normalize(s) * 100.f;
        t.SetLocalScale(s);
    }
    if (index == OneVinylData::kTextIndex) {
        if (text) {
            text->gameObject().SetActive(true);
            text->text = vinylText ? vinylText->value() : std::string();
        }
        ChangeFontIndex(painter ? painter->LastFontIndex : 0);
        // Disabling the renderer hides the picture and also marks the sticker as text: BrushColor,
        // SaveVinyl and setMirrorSprite all test this flag.
        if (picture) picture->SetEnabled(false);
        // Text at a small picture's scale is enlarged, so an x scale of 1.5 becomes 5 on all axes,
        // while 2 or more is left alone.
        if (t.localScale().x < 2) t.SetLocalScale({5, 5, 5});
        setFontSyle();
    } else {
        if (text) text->gameObject().SetActive(false);
        if (picture) picture->SetEnabled(true);
    }
    if (MirrorBrush()) setMirrorSprite();
}

// Brings the twin in line with the brush after a change: picture or text state, texture,
// lettering, turn and size. Does nothing unless both stickers exist.
void ExteriorTuning::setMirrorSprite() {
    engine::SceneObject* brush = Brush();
    engine::SceneObject* mirror = MirrorBrush();
    if (!brush || !mirror) return;
    engine::MeshRenderer* from = PictureOf(brush);
    engine::MeshRenderer* to = PictureOf(mirror);
    if (from && to) {
        to->SetEnabled(from->enabled());
        if (from->sharedMaterial() && to->sharedMaterial()) to->material()->SetMainTexture(SpriteOf(brush));
    }
    engine::TextMesh* a = TextOf(brush);
    engine::TextMesh* b = TextOf(mirror);
    if (a && b) {
        b->gameObject().SetActive(a->gameObject().activeSelf());
        b->text = a->text;
        b->font = a->font;
        b->fontStyle = a->fontStyle;
        b->fontSize = a->fontSize;
        b->characterSize = a->characterSize;
    }
    // The twin's roll is the negative of the brush's, so 30 degrees becomes -30, while the other
    // two angles are copied.
    const engine::Vec3 e = brush->transform().eulerAngles();
    mirror->transform().SetEulerAngles({e.x, e.y, -e.z});
    const bool text = from && !from->enabled();
    const engine::Vec3 s = brush->transform().localScale();
    // The y scale is negated in both cases and the x scale for text as well. A brush scale of (2,
    // 3, 1) gives (2, -3, 1) for a picture and (-2, -3, 1) for text.
    mirror->transform().SetLocalScale({text ? -s.x : s.x, -s.y, s.z});
}

// ---- Text stickers.

void ExteriorTuning::OnTextEntered() {
    if (engine::TextMesh* text = TextOf(Brush())) text->text = vinylText ? vinylText->value() : std::string();
}

// A missing toggle counts as off, so the text then gets the plain form of that style.
void ExteriorTuning::setFontSyle() {
    if (engine::TextMesh* text = TextOf(Brush()))
        PlayerDatas::ItalicOrBold(italic && italic->value(), bold && bold->value(), *text);
}

void ExteriorTuning::ShowFontList() {
    if (parentFonts) parentFonts->SetActive(true);
}

void ExteriorTuning::HideFonts() {
    if (parentFonts) parentFonts->SetActive(false);
}

void ExteriorTuning::ChangeFont(engine::SceneObject* entry) {
    int i = 0;
    if (entry && ParseInt(entry->name(), i)) ChangeFontIndex(i);
}

void ExteriorTuning::ChangeFontIndex(int fontSetIndex) {
    if (texturePainter) texturePainter->LastFontIndex = fontSetIndex;
    SelectFontInList(fontSetIndex);
    Invoke("HideFonts", 0.5f, [this] { HideFonts(); });
    if (fontSetIndex < 0 || fontSetIndex >= int(fonts.size())) return;
    if (engine::TextMesh* text = TextOf(Brush())) text->font = fonts[size_t(fontSetIndex)];
}

// Entries are matched by name, so their order under the parent does not matter. The chosen one
// becomes opaque and the others transparent, and its label's text, font, size and position are
// copied to the label that shows the current font.
void ExteriorTuning::SelectFontInList(int indexFont) {
    if (!parentFonts) return;
    const std::string name = std::to_string(indexFont);
    for (engine::Transform* entry : parentFonts->transform().children()) {
        const bool chosen = entry->gameObject().name() == name;
        if (auto* w = entry->gameObject().GetComponent<ui::Widget>()) w->SetAlpha(chosen ? 1.f : 0.f);
        if (!chosen || !SelectedFontLabel) continue;
        engine::Transform* first = entry->childCount() > 0 ? entry->GetChild(0) : nullptr;
        if (auto* label = first ? first->gameObject().GetComponent<ui::Label>() : nullptr) {
            SelectedFontLabel->SetText(label->text());
            SelectedFontLabel->fontSize = label->fontSize;
            SelectedFontLabel->font = label->font;
            SelectedFontLabel->transform().SetLocalPosition(label->transform().localPosition());
        }
    }
    HideFonts();
}

// A font name that is not in the list falls back to entry 0.
void ExteriorTuning::SelectFontInList(const std::string& fontName) {
    const auto it = std::find(fonts.begin(), fonts.end(), fontName);
    SelectFontInList(it == fonts.end() ? 0 : int(it - fonts.begin()));
}

// ---- Editing buttons.

void ExteriorTuning::FlipX() {
    engine::SceneObject* brush = Brush();
    if (!brush) return;
    const bool on = !Mirrored(brush);
    SetMirrored(brush, on);
    if (texturePainter) texturePainter->flipX = on ? 1 : 0;
}

void ExteriorTuning::BackZ() {
    engine::SceneObject* brush = Brush();
    if (!brush || !texturePainter) return;
    // The depth is kept in the painter's Zpos and then copied to the sticker. focusOnDecal loads
    // Zpos with the saved depth, so for an edited sticker at 0.10 the first step gives 0.115.
    texturePainter->Zpos += kDepthStep;
    engine::Vec3 p = brush->transform().localPosition();
    p.z = texturePainter->Zpos;
    brush->transform().SetLocalPosition(p);
}

void ExteriorTuning::forwardZ() {
    engine::SceneObject* brush = Brush();
    if (!brush || !texturePainter) return;
    texturePainter->Zpos -= kDepthStep;
    engine::Vec3 p = brush->transform().localPosition();
    p.z = texturePainter->Zpos;
    brush->transform().SetLocalPosition(p);
}

void ExteriorTuning::DeleteCurrentVinyl() {
    // The reference is cleared before the object goes, and an object already on its
    // way out (an edited sticker its slot's deletion removed) is not destroyed again.
    if (texturePainter) {
        engine::SceneObject* brush = texturePainter->LastBrush.get();
        texturePainter->LastBrush = nullptr;
        texturePainter->lastTexMesh = nullptr;
        if (brush && !brush->isDestroying()) engine::Destroy(brush);
    }
    if (V::carCameras) V::carCameras->distance = 5;
    ShowEditButtons(false);
}

// ---- Blinking.

void ExteriorTuning::StartBlinking() {
    // Cancelling first keeps a second call from leaving two timers that toggle the sticker against
    // each other.
    CancelInvoke(kBlink);
    InvokeRepeating(kBlink, 0, 0.3f, [this] {
        engine::SceneObject* brush = Brush();
        // The brush can be saved or deleted while the timer runs, so the timer ends itself when it
        // finds none.
        if (!brush) {
            CancelInvoke(kBlink);
            return;
        }
        brush->SetActive(!brush->activeSelf());
    });
}

void ExteriorTuning::StopBlinking() {
    engine::SceneObject* brush = Brush();
    if (!brush) return;
    CancelInvoke(kBlink);
    // The last toggle may have left the sticker hidden, so it is switched on explicitly.
    brush->SetActive(true);
}

void ExteriorTuning::StartBlinkingPointer() {
    if (clickIndicator) clickIndicator->SetActive(true);
    // Counted per showing; ChangeVinyl compares this number with kMostHints to stop the hint.
    ++ShownCountIndicator;
}

void ExteriorTuning::StopBlinkingPointer() {
    if (clickIndicator) clickIndicator->SetActive(false);
}

// ---- Save, cancel, edit.

engine::Color ExteriorTuning::BrushColor() const {
    engine::SceneObject* brush = Brush();
    engine::MeshRenderer* picture = PictureOf(brush);
    if (picture && !picture->enabled()) {
        if (engine::TextMesh* text = TextOf(brush)) return text->color;
    }
    if (picture && picture->sharedMaterial()) return picture->sharedMaterial()->color();
    return {1, 1, 1, 1};
}

// Every check that can refuse the save comes before the first write, so a false result leaves the
// slot's preferences, the car's list and the money unchanged.
bool ExteriorTuning::SaveVinyl() {
    TexturePainter* painter = texturePainter.get();
    engine::SceneObject* brush = Brush();
    if (!brush || !painter || !V::car) return false;
    CarDatas* car = V::car->GetComponent<CarDatas>();
    // An edited sticker goes back to its own slot; a new one takes the free slot PlayerDatas
    // reports, where a negative number means there is none.
    const int slot = editingVinyl && selectedStickerItem ? selectedStickerItem->Order : PlayerDatas::GetEmtySticker(*V::car);
    const engine::Color colour = BrushColor();
    if (slot < 0) {
        if (V::mainController) V::mainController->SetMessage("Vinyl is full", 3);
        return false;
    }
    const int index = painter->LastVinylIndex;
    if (index < 0 || index >= int(AllVinyls.size()) || !AllVinyls[size_t(index)]) {
        engine::Log::Warning("ExteriorTuning: sticker catalogue index ", index, " is outside the catalogue; not saved");
        return false;
    }
    const int c = car ? car->CarId : CarNumber();
    auto key = [&](const char* prefix) { return StickerSlot::Key(prefix, slot, c); };
    // Keeping the same entry in a slot costs nothing; another entry costs its price.
    int price = AllVinyls[size_t(index)]->price;
    // This must be read before the index is written below, otherwise the stored entry would equal
    // the new one and each save would be free.
    if (engine::Prefs::GetInt(key(StickerSlot::StickerIndex), -1) == index) price = 0;
    if (V::money < float(price)) {
        V::NotEnoughMonIndex = kNotEnoughMoneyExterior;
        if (auto* menu = GetComponent<MenuControl>()) menu->ShowNotEnoughMoney();
        return false;
    }
    const engine::Transform& t = brush->transform();
    PlayerDatas::SetVector3(key(StickerSlot::Position), t.localPosition());
    PlayerDatas::SetVector3(key(StickerSlot::Euler), t.localEulerAngles());
    PlayerDatas::SetVector3(key(StickerSlot::Scale), t.localScale());
    PlayerDatas::SetColor(key(StickerSlot::Color), colour);
    engine::Prefs::SetInt(key(StickerSlot::StickerIndex), index);
    engine::Prefs::SetInt(key(StickerSlot::HasSticker), StickerSlot::kPlaced);
    // The viewing angles are stored with the sticker so that focusOnDecal can turn the camera back
    // to the side it was placed on.
    if (CarCameras* orbit = V::carCameras.get()) {
        engine::Prefs::SetFloat(key(StickerSlot::YAngle), orbit->yAngle);
        engine::Prefs::SetFloat(key(StickerSlot::XAngle), orbit->xAngle);
    }
    // Stored in the car's own space, so the point stays right when the car stands or faces
    // differently. focusOnDecal turns it back into a world position.
    if (painter->plane)
        PlayerDatas::SetVector3(key(StickerSlot::PositionIcon),
                                V::car->transform().InverseTransformPoint(painter->plane->transform().position()));
    if (painter->ScaleQuad) PlayerDatas::SetVector3(key(StickerSlot::ScaleQuadEuler), painter->ScaleQuad->transform().eulerAngles());
    engine::MeshRenderer* picture = PictureOf(brush);
    const bool isText = picture && !picture->enabled();
    engine::Prefs::SetInt(key(StickerSlot::IsText), isText ? 1 : 0);
    if (isText) {
        engine::TextMesh* text = TextOf(brush);
        engine::Prefs::SetString(key(StickerSlot::Text), text ? text->text : std::string());
        engine::Prefs::SetInt(key(StickerSlot::Font), painter->LastFontIndex);
        engine::Prefs::SetInt(key(StickerSlot::Italic), italic && italic->value() ? 1 : 0);
        engine::Prefs::SetInt(key(StickerSlot::Bold), bold && bold->value() ? 1 : 0);
    }
    engine::Prefs::SetInt(key(StickerSlot::FlipX), Mirrored(brush) ? 1 : 0);

    if (car) {
        // AllDecals is indexed by slot, with empty references for free slots, so it is grown to
        // the full slot count before the write.
        if (int(car->AllDecals.size()) < V::MaxAllowedStickers) car->AllDecals.resize(size_t(V::MaxAllowedStickers));
        car->AllDecals[size_t(slot)] = brush;
    }
    // The sticker may be in the hidden half of a blink, and it has to be visible once it stays on
    // the car.
    CancelInvoke(kBlink);
    brush->SetActive(true);
    // Letting go of the brush without destroying it leaves the sticker on the car. A StopBlinking
    // call still pending then finds no brush and returns.
    painter->LastBrush = nullptr;
    painter->lastTexMesh = nullptr;
    editingVinyl = false;
    ShowEditButtons(false);
    painter->DestroyIcons();
    MoveSticekr(AllVinyls[size_t(index)]->sprite, colour, true);
    PlayerDatas::UpdateMoney(-float(price));
    SetColorSelect(int(ColorTarget::Car));
    return true;
}

// For an edited sticker this deletes its slot as well; for a new one only the brush goes, since
// nothing has been stored yet.
void ExteriorTuning::CancelOrDelete() {
    engine::SceneObject* brush = Brush();
    if (!brush) return;
    // Taken now because the brush is gone by the time the flat copy needs its colour.
    const engine::Color colour = BrushColor();
    if (editingVinyl) {
        editingVinyl = false;
        if (selectedStickerItem && V::car) PlayerDatas::DeleteOneSticker(*V::car, selectedStickerItem->Order);
    }
    const int index = texturePainter ? texturePainter->LastVinylIndex : 0;
    std::shared_ptr<engine::Texture> picture;
    if (index >= 0 && index < int(AllVinyls.size()) && AllVinyls[size_t(index)]) picture = AllVinyls[size_t(index)]->sprite;
    MoveSticekr(picture, colour, false);
    DeleteCurrentVinyl();
    if (texturePainter) texturePainter->DestroyIcons();
    // The list is rebuilt at once, so the deleted entry does not wait for the flying copy to
    // arrive.
    UpdateItems();
    SetColorSelect(int(ColorTarget::Car));
}

// Makes a placed sticker the brush and loads the editor from the values its list item holds:
// picker, text fields, camera, depth and flip.
void ExteriorTuning::focusOnDecal(StickerItem& item) {
    TexturePainter* painter = texturePainter.get();
    if (!painter) return;
    if (engine::SceneObject* brush = Brush()) {
        // The sticker being left may be hidden by its blink, and without this it could stay
        // invisible on the car.
        CancelInvoke(kBlink);
        brush->SetActive(true);
        // A new, unsaved sticker is dropped; an edited one stays on the car as it is.
        if (brush != item.ThisVinyl.get() && !editingVinyl) DeleteCurrentVinyl();
    }
    painter->LastBrush = item.ThisVinyl;
    painter->lastTexMesh = TextOf(item.ThisVinyl.get());
    auto* menu = GetComponent<MenuControl>();
    if (V::carCameras && menu && menu->tempTarget) V::carCameras->target = menu->tempTarget;
    if (V::car) painter->CreateEditor(V::car->transform().TransformPoint(item.positionIcon));
    editingVinyl = true;
    // The old item gets its own background colour back before the new one is marked.
    // selectedStickerItem must then point to the new item, since SaveVinyl and CancelOrDelete take
    // the slot number from it.
    if (selectedStickerItem && selectedStickerItem->backround)
        selectedStickerItem->backround->color = selectedStickerItem->InitialColorBackround;
    if (item.backround) item.backround->color = kChosen;
    selectedStickerItem = &item;
    painter->LastVinylIndex = item.stckerIndex;
    if (V::mainColorPicker) V::mainColorPicker->Select(item.color);
    // The bar runs opposite to alpha: a sticker with alpha 0.25 puts it at 0.75.
    if (V::mainScrollBarColor) V::mainScrollBarColor->Set(1 - item.color.a, false);
    ShowEditButtons(true);
    // A short blink of 1.5 seconds shows which sticker on the car was picked.
    StartBlinking();
    Invoke("StopBlinking", 1.5f, [this] { StopBlinking(); });
    engine::Transform* entry = parentOfStickers ? parentOfStickers->transform().Find(std::to_string(item.stckerIndex)) : nullptr;
    HighlightCatalogueEntry(entry ? &entry->gameObject() : nullptr);
    if (item.stckerIndex == OneVinylData::kTextIndex) {
        ShowTextEditor(true);
        if (vinylText) {
            engine::TextMesh* text = TextOf(item.ThisVinyl.get());
            // The text on the car is preferred, and the stored text is used when the sticker has
            // no TextMesh.
            vinylText->SetValue(text ? text->text : item.text);
        }
        SelectFontInList(item.fontIndex);
        if (italic) italic->Set(item.italic, false);
        if (bold) bold->Set(item.bold, false);
        painter->LastFontIndex = item.fontIndex;
    } else {
        ShowTextEditor(false);
    }
    SetColorSelect(int(ColorTarget::Vinyl));
    // Two zero angles are what CreateOneItem reads when none were saved, so the camera is then
    // left where it is.
    if (V::carCameras && (item.xAngle != 0 || item.yAngle != 0)) {
        V::carCameras->xAngle = item.xAngle;
        V::carCameras->yAngle = item.yAngle;
    }
    if (painter->ScaleQuad) painter->ScaleQuad->transform().SetEulerAngles(item.scaleQuadEuler);
    painter->action = 0;
    painter->Zpos = item.position.z;
    painter->flipX = item.flipX;
}

// ---- Placed-sticker list.

void ExteriorTuning::UpdateItems() {
    engine::SceneObject* parent = ParentOfItems.get();
    ClearChildren(parent);
    CarDatas* car = V::car ? V::car->GetComponent<CarDatas>() : nullptr;
    if (!car) return;
    int n = 0;
    if (ExteriorRow(currentRowSelected) == ExteriorRow::Vinyls) {
        for (size_t slot = 0; slot < car->AllDecals.size(); ++slot)
            if (car->AllDecals[slot]) CreateOneItem(n++, int(slot), car->CarId, car->AllDecals[slot].get());
        Invoke("ScrollPlacedList", 0.4f, [this, n] {
            // With more than five stickers the list jumps to its far end, otherwise it returns to
            // the start.
            if (StickerHasBar) StickerHasBar->Set(n > 5 ? 1.f : 0.f, true);
        });
    }
    const bool show = n > 0 && ExteriorRow(currentRowSelected) == ExteriorRow::Vinyls;
    if (backgroundOfStickerHas) backgroundOfStickerHas->SetActive(show);
    if (StickerHasBar) StickerHasBar->gameObject().SetActive(show);
}

StickerItem* ExteriorTuning::CreateOneItem(int index, int order, int CarId, engine::SceneObject* sticker) {
    if (!ParentOfItems || !itemTemplate) return nullptr;
    engine::SceneObject* e = engine::Instantiate(*itemTemplate, &ParentOfItems->transform());
    e->SetActive(true);
    e->transform().SetLocalPosition({0, -kEntrySpacing * float(index), 0});
    e->transform().SetLocalScale({1, 1, 1});
    StickerItem* item = e->GetComponent<StickerItem>();
    if (!item) item = e->AddComponent<StickerItem>();
    // The keys are built the same way as in SaveVinyl, so the car id and slot must be the ones
    // used for saving. Values not found get a default, such as white for the colour and 0 for the
    // angles.
    auto key = [&](const char* prefix) { return StickerSlot::Key(prefix, order, CarId); };
    auto flag = [&](const char* prefix) { return engine::Prefs::GetInt(key(prefix), 0) == 1; };
    item->Order = order;
    item->ThisVinyl = sticker;
    item->position = PlayerDatas::GetVector3(key(StickerSlot::Position), 0, 0, 0);
    item->positionIcon = PlayerDatas::GetVector3(key(StickerSlot::PositionIcon), 0, 0, 0);
    item->euler = PlayerDatas::GetVector3(key(StickerSlot::Euler), 0, 0, 0);
    item->scale = PlayerDatas::GetVector3(key(StickerSlot::Scale), 0, 0, 0);
    item->scaleQuadEuler = PlayerDatas::GetVector3(key(StickerSlot::ScaleQuadEuler), 0, 0, 0);
    item->color = PlayerDatas::GetColor(key(StickerSlot::Color), {1, 1, 1, 1});
    item->stckerIndex = engine::Prefs::GetInt(key(StickerSlot::StickerIndex), 0);
    item->flipX = engine::Prefs::GetInt(key(StickerSlot::FlipX), 0);
    item->fontIndex = engine::Prefs::GetInt(key(StickerSlot::Font), 0);
    item->xAngle = engine::Prefs::GetFloat(key(StickerSlot::XAngle), 0);
    item->yAngle = engine::Prefs::GetFloat(key(StickerSlot::YAngle), 0);
    item->italic = flag(StickerSlot::Italic);
    item->bold = flag(StickerSlot::Bold);
    item->isText = flag(StickerSlot::IsText);
    if (item->isText) item->text = engine::Prefs::GetString(key(StickerSlot::Text), "");
    if (item->sprite) {
        const int i = item->stckerIndex;
        // The stored index may not fit the present catalogue, in which case the item keeps the
        // template's picture but still takes the colour.
        if (i >= 0 && i < int(AllVinyls.size()) && AllVinyls[size_t(i)]) item->sprite->mainTexture.Set(AllVinyls[size_t(i)]->sprite);
        item->sprite->color = item->color;
    }
    return item;
}

// ---- The flying sticker and the handle fades.

void ExteriorTuning::MoveSticekr(const std::shared_ptr<engine::Texture>& sprite, const engine::Color& color, bool save) {
    engine::SceneObject* flat = stickerToMove.get();
    if (!flat) {
        // Without a flying sticker the list is rebuilt at once, as its end would.
        DisableStickerToAnimate();
        return;
    }
    if (auto* picture = flat->GetComponent<ui::Texture>()) {
        picture->mainTexture.Set(sprite);
        picture->color = color;
    }
    flat->SetActive(true);
    auto* move = flat->GetComponent<ui::TweenPosition>();
    if (move) move->to = save ? kFlyToList : kFlyBack;
    // The tweens are rewound before playing, so a copy used for an earlier sticker flies the whole
    // way again.
    for (ui::Tweener* t : flat->GetComponents<ui::Tweener>()) {
        t->ResetToBeginning();
        t->PlayForward();
    }
    // Without a position tween there is no flight to wait for, so the list is updated and the copy
    // hidden immediately.
    if (!move) DisableStickerToAnimate();
}

void ExteriorTuning::DisableStickerToAnimate() {
    UpdateItems();
    if (stickerToMove) stickerToMove->SetActive(false);
}

engine::Routine ExteriorTuning::FadeIcons(bool in) {
    auto material = [](engine::Transform* t) -> std::shared_ptr<engine::Material> {
        auto* r = t ? t->gameObject().GetComponent<engine::Renderer>() : nullptr;
        return r ? r->material() : nullptr;
    };
    auto first = iconMeshRender.empty() ? nullptr : material(iconMeshRender[0].get());
    // Starting from the first icon's present alpha lets a fade take over from one cut short: a
    // fade-out begun at 0.5 goes on with 0.4 and 0.3.
    float value = first ? first->color().a : (in ? 0.f : 1.f);
    while (in ? value <= 1 : value >= 0) {
        for (auto& icon : iconMeshRender) {
            // An icon that is hidden is passed over, but the common value keeps moving, so one
            // shown midway joins at the current step.
            if (!icon || !icon->gameObject().activeInHierarchy()) continue;
            auto m = material(icon.get());
            if (!m) continue;
            engine::Color c = m->color();
            // Alpha changes only in the direction of the fade, so an icon already fainter than the
            // value does not brighten during a fade-out.
            if (in ? c.a < value : c.a > value) {
                c.a = value;
                m->SetColor(c);
            }
        }
        co_await engine::Seconds(0.1f);
        value += in ? 0.1f : -0.1f;
    }
}

void ExteriorTuning::StartFade() {
    // A running fade must stop first, or the two would pull alpha in opposite directions. This
    // stops the component's other routines too, so a routine added later would be ended by a fade.
    StopAllRoutines();
    StartRoutine(FadeIcons(false));
}

void ExteriorTuning::StartUnFade() {
    StopAllRoutines();
    StartRoutine(FadeIcons(true));
}
