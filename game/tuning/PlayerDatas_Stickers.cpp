// The stored stickers of each car: counting, finding a free slot, loading slots as
// sticker objects on the sticker canvas and deleting them.
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Instantiate.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/OneVinylData.h"
#include "game/tuning/StickerSlot.h"

namespace {

// A car without CarDatas yields id 0, so callers then work on the slots stored for id 0.
int CarIdOf(const engine::SceneObject& car) {
    const CarDatas* d = car.GetComponent<CarDatas>();
    return d ? d->CarId : 0;
}

// Only a stored 1 counts as true; a missing key or another number reads as false.
bool StoredTrue(const char* prefix, int slot, int carId) {
    return engine::Prefs::GetInt(StickerSlot::Key(prefix, slot, carId), 0) == 1;
}

engine::Vec3 StoredVector(const char* prefix, int slot, int carId) {
    return PlayerDatas::GetVector3(StickerSlot::Key(prefix, slot, carId), 0, 0, 0);
}

// Vectors and colours are stored as one entry per component, so each suffix needs its own
// deletion.
void DeleteKeys(const std::string& key, std::initializer_list<const char*> parts) {
    for (const char* part : parts) engine::Prefs::DeleteKey(key + part);
}

} // namespace

// Asks each slot in turn and does not rely on the placed ones being contiguous, since deleting a
// sticker can leave a gap.
int PlayerDatas::CountAllSticker(int id) {
    int n = 0;
    for (int slot = 0; slot < V::MaxAllowedStickers; ++slot) n += StickerSlot::IsPlaced(slot, id) ? 1 : 0;
    return n;
}

int PlayerDatas::CountAllSticker(const engine::SceneObject& car) { return CountAllSticker(CarIdOf(car)); }

// Returns the lowest free slot, so gaps are filled first, or -1 when every slot is taken. Callers
// must check for -1 before using the result as a slot.
int PlayerDatas::GetEmtySticker(const engine::SceneObject& car) {
    const int id = CarIdOf(car);
    for (int slot = 0; slot < V::MaxAllowedStickers; ++slot)
        if (StickerSlot::IsFree(slot, id)) return slot;
    return -1;
}

// Reads one slot from the preferences and passes the values to the overload below, which builds
// the object. Returns null when the car has no CarDatas or no CarMat.
engine::SceneObject* PlayerDatas::LoadOneSticker(engine::SceneObject& car, int stickerOrder) {
    const CarDatas* d = car.GetComponent<CarDatas>();
    if (!d || !d->CarMat) return nullptr;
    const int id = d->CarId;
    const int s = stickerOrder;
    // A text sticker is passed on as index -1, whatever catalogue number its slot may hold.
    const int index = StoredTrue(StickerSlot::IsText, s, id)
                          ? -1
                          : engine::Prefs::GetInt(StickerSlot::Key(StickerSlot::StickerIndex, s, id), 0);
    return LoadOneSticker(StoredVector(StickerSlot::Position, s, id), StoredVector(StickerSlot::Scale, s, id),
                          StoredVector(StickerSlot::Euler, s, id),
                          GetColor(StickerSlot::Key(StickerSlot::Color, s, id), engine::Color{1, 1, 1, 1}), index,
                          engine::Prefs::GetString(StickerSlot::Key(StickerSlot::Text, s, id), ""),
                          engine::Prefs::GetInt(StickerSlot::Key(StickerSlot::Font, s, id), 0),
                          StoredTrue(StickerSlot::Italic, s, id), StoredTrue(StickerSlot::Bold, s, id),
                          StoredTrue(StickerSlot::FlipX, s, id));
}

engine::SceneObject* PlayerDatas::LoadOneSticker(const engine::Vec3& pos, const engine::Vec3& scale,
                                                 const engine::Vec3& euler, const engine::Color& color, int index,
                                                 const std::string& text, int fontIndex, bool italic, bool bold,
                                                 bool flipX) {
    // An empty catalogue stops text stickers as well, although they take no picture from it.
    if (V::AllVinyls.empty()) return nullptr;
    DynamicCanvas* canvas = V::dynamicCanvas.get();
    if (!canvas || !canvas->stickerTemplate || !canvas->parentVinyls) {
        engine::Log::Warning("PlayerDatas: no sticker canvas with a sticker template in the scene");
        return nullptr;
    }
    // Stored and received slots come from outside (other players' spawn data): an
    // index outside the catalogue or the font list loads nothing.
    const bool isText = index == -1;
    // With 40 catalogue entries, 0 to 39 pass if the entry exists, 40 and -2 are refused, and -1
    // never gets here because it means text. All checks come before Instantiate, so a refused
    // sticker leaves no object on the canvas.
    if (!isText && (index < 0 || index >= int(V::AllVinyls.size()) || !V::AllVinyls[size_t(index)])) {
        engine::Log::Warning("PlayerDatas: sticker catalogue index ", index, " is outside the catalogue; not loaded");
        return nullptr;
    }
    const std::vector<std::string>* fonts = V::exteriorTuning ? &V::exteriorTuning->fonts : nullptr;
    // The font index matters only for text and only when there is a font list. Without a list the
    // text keeps the template's font.
    if (isText && fonts && !fonts->empty() && (fontIndex < 0 || fontIndex >= int(fonts->size()))) {
        engine::Log::Warning("PlayerDatas: sticker font index ", fontIndex, " is outside the font list; not loaded");
        return nullptr;
    }
    engine::SceneObject* sticker = engine::Instantiate(*canvas->stickerTemplate, canvas->parentVinyls.get());
    sticker->SetActive(true);
    // The template carries its picture on the root object and its text on the first child. A
    // template without that child still works for pictures.
    engine::TextMesh* textMesh = sticker->transform().childCount() > 0
                                     ? sticker->transform().GetChild(0)->gameObject().GetComponent<engine::TextMesh>()
                                     : nullptr;
    auto* sprite = sticker->GetComponent<engine::MeshRenderer>();
    if (isText) {
        if (textMesh) {
            textMesh->gameObject().SetActive(true);
            textMesh->text = text;
            if (fonts && !fonts->empty()) textMesh->font = (*fonts)[size_t(fontIndex)];
            ItalicOrBold(italic, bold, *textMesh);
        }
        // Only the renderer is switched off, not the object: the text is a child and would vanish
        // with its parent.
        if (sprite) sprite->SetEnabled(false);
    } else if (textMesh) {
        textMesh->gameObject().SetActive(false);
    }
    engine::Transform& t = sticker->transform();
    // The false argument keeps the local values instead of the world placement. The stored
    // position, scale and angles are then set relative to the sticker parent.
    t.SetParent(canvas->parentVinyls.get(), false);
    t.SetLocalPosition(pos);
    t.SetLocalScale(scale);
    t.SetLocalEulerAngles(euler);
    // Text takes its colour from the text mesh, while a picture takes it from its material.
    if (isText) {
        if (textMesh) textMesh->color = color;
    } else if (sprite && sprite->sharedMaterial()) {
        // Each sticker has its own tint: a copy of the template's material.
        auto own = std::make_shared<engine::Material>(*sprite->sharedMaterial());
        own->SetColor(color);
        own->SetMainTexture(V::AllVinyls[size_t(index)]->sprite);
        // Mirrors the picture left to right: scale -1 with offset 1 turns u into 1 - u, so 0.25
        // reads from 0.75. Without the offset it would read from -0.25, outside the picture.
        if (flipX) {
            own->SetMainTextureScale({-1, 1});
            own->SetMainTextureOffset({1, 0});
        }
        sprite->SetSharedMaterial(own);
    }
    return sticker;
}

// The slot number is also the index in AllDecals, which is how DeleteOneSticker finds the object
// later. The list is only ever enlarged here, and a placed slot that fails to load holds null.
void PlayerDatas::LoadAllStickers(engine::SceneObject& car) {
    CarDatas* d = car.GetComponent<CarDatas>();
    if (!d) return;
    if (int(d->AllDecals.size()) < V::MaxAllowedStickers) d->AllDecals.resize(size_t(V::MaxAllowedStickers));
    for (int slot = 0; slot < V::MaxAllowedStickers; ++slot)
        if (StickerSlot::IsPlaced(slot, d->CarId)) d->AllDecals[size_t(slot)] = LoadOneSticker(car, slot);
}

// Removes the stored entries first and the object on the canvas afterwards. A slot with nothing in
// it passes through without effect, which lets DeleteAllStickers call this for each slot.
void PlayerDatas::DeleteOneSticker(engine::SceneObject& car, int stickerOrder) {
    CarDatas* d = car.GetComponent<CarDatas>();
    const int id = d ? d->CarId : 0;
    for (const char* v : {StickerSlot::Position, StickerSlot::Euler, StickerSlot::Scale})
        DeleteKeys(StickerSlot::Key(v, stickerOrder, id), {".X", ".Y", ".Z"});
    DeleteKeys(StickerSlot::Key(StickerSlot::Color, stickerOrder, id), {".r", ".g", ".b", ".a"});
    engine::Prefs::DeleteKey(StickerSlot::Key(StickerSlot::StickerIndex, stickerOrder, id));
    engine::Prefs::DeleteKey(StickerSlot::Key(StickerSlot::HasSticker, stickerOrder, id));
    // The stored entries are gone by this point; a slot outside the list merely has no object to
    // destroy.
    if (!d || stickerOrder < 0 || stickerOrder >= int(d->AllDecals.size())) return;
    engine::Ref<engine::SceneObject>& decal = d->AllDecals[size_t(stickerOrder)];
    if (decal) {
        // The pointer is taken before the reference is cleared, so the list no longer refers to
        // the object when it is destroyed.
        engine::SceneObject* o = decal.get();
        decal = nullptr;
        engine::Destroy(o);
    }
}

void PlayerDatas::DeleteAllStickers(engine::SceneObject& car) {
    for (int slot = 0; slot < V::MaxAllowedStickers; ++slot) DeleteOneSticker(car, slot);
}

// The text mesh has a single style value, so the two flags are folded into one. Both must be
// tested first, or bold italic text would end up as italic only.
void PlayerDatas::ItalicOrBold(bool italic, bool bold, engine::TextMesh& textMesh) {
    textMesh.fontStyle = italic && bold ? engine::TextMesh::BoldAndItalic
                         : italic       ? engine::TextMesh::Italic
                         : bold         ? engine::TextMesh::Bold
                                        : engine::TextMesh::Normal;
}
