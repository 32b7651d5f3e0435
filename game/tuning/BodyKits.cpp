/*
 * Turns a list of wanted variant ids, one entry per slot, into parts mounted on the car. The
 * install routines resolve the id of their slot, by draw in a level scene where the slot allows
 * it, clear or fade the old part, and hand the id to LoadBody, which checks it, loads the
 * resource, places it and records it in the Installed reference. Awake must have found CarDatas
 * first, since the kit path, the stored choices and the mounting pose come from it. Slots differ
 * in one basic way: marker slots read id 0 as no part, while counted slots read it as their first
 * variant.
 */
#include "game/tuning/BodyKits.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/BodyKitContent.h"
#include "game/tuning/PaintableSurface.h"
#include "game/tuning/bodyKitValues.h"

ENGINE_REGISTER_COMPONENT(BodyKits);

namespace {
constexpr int kStickerLayer = 27;
constexpr int kMaxExhausts = 4;
} // namespace

void BodyKits::Fields(engine::FieldVisitor& f) {
    f("spoilers", spoilers);
    f("airIntakesHood", airIntakesHood);
    f("airIntakeRoof", airIntakeRoof);
    f("bumperCountFront", bumperCountFront);
    f("bumperCountRear", bumperCountRear);
    f("skirtsCount", skirtsCount);
    f("hoodCount", hoodCount);
    f("fenderCount", fenderCount);
    f("parent", parent);
    f("TypesToIntall", TypesToIntall);
    f("colors", colors);
    f("newExhaustFoundCount", newExhaustFoundCount);
}

void BodyKits::Awake() {
    // Must come before the authored check, because the generated kit is picked by CarId. A single
    // nonzero count or one non-empty marker list already makes the car count as authored.
    carDatas = gameObject().GetComponent<CarDatas>();
    // A car whose scene content brings no variants takes the generated kit of its number.
    const bool authored = bumperCountFront || bumperCountRear || skirtsCount || hoodCount || fenderCount ||
                          !spoilers.empty() || !airIntakesHood.empty() || !airIntakeRoof.empty();
    if (!authored && carDatas) BodyKitContent::Dress(*this, carDatas->CarId);
}

// Creates the mounting object on first need, so LoadBody and loadAllBodyTypes also work when they
// are called before Start. Later calls return at once and keep the existing parent.
void BodyKits::EnsureParent() {
    if (parent) return;
    engine::SceneObject* o = engine::Engine::Current().CreateObject("body kits", gameObject().scene());
    o->transform().SetParent(&transform(), false);
    // Takes the main model's position and rotation under the car, so parts line up with the model
    // before the object is moved below it.
    if (carDatas) {
        o->transform().SetLocalPosition(carDatas->MainModelPosition);
        o->transform().SetLocalEulerAngles(carDatas->MainModelRotation);
    }
    parent = &o->transform();
}

void BodyKits::Start() {
    EnsureParent();
    // A list that is already filled is kept; the stored choices are read only when it is empty.
    if (TypesToIntall.empty() && carDatas) TypesToIntall = PlayerDatas::AllTypesToInstall(carDatas->CarId);
    // Only the current car or the level's racing car loads its parts by itself here; for other
    // cars a caller has to run the install routines.
    if ((V::car && V::car.get() == &gameObject()) || (V::RacingCarLevel && V::RacingCarLevel.get() == &gameObject()))
        loadAllBodyTypes();
    // Keeps the world pose while moving under the main model, so the mounted parts stay where they
    // are and then follow the model.
    if (carDatas && carDatas->MainModel) parent->SetParent(&carDatas->MainModel->transform(), true);
}

void BodyKits::loadAllBodyTypes() {
    EnsureParent();
    if (TypesToIntall.empty() && carDatas) TypesToIntall = PlayerDatas::AllTypesToInstall(carDatas->CarId);
    LoadInstalledSpoiler();
    InstallFrontBumper();
    InstallRearBumper();
    InstallSkirts();
    InstallHood();
    InstallRoofAirIntake();
    InstallHoodAirIntake();
    InstallFender();
    // Repeated from Start because this method can be called on its own, and EnsureParent may just
    // have created the object directly under the car.
    if (carDatas && carDatas->MainModel) parent->SetParent(&carDatas->MainModel->transform(), true);
}

// Returns a reference so that LoadBody and InstallCounted can replace the slot's part through it.
// An unknown slot gets a shared dummy that is reset to null on each such call, so a value written
// there is not seen by the next caller.
BodyKits::Obj& BodyKits::Installed(int slot) {
    static Obj none;
    switch (slot) {
    case Spoiler: return InstalledSpoiler;
    case FrontBumper: return InstalledFrontBumper;
    case RearBumper: return InstalledRearBumper;
    case Skirts: return installedSkirts;
    case Hood: return installedHood;
    case HoodAirIntake: return installedAirIntakeHood;
    case RoofAirIntake: return installedAirIntakeRoof;
    case Fender: return installedFender;
    default: none = nullptr; return none;
    }
}

// Marker slots give 0 here, which is why HasVariant asks Markers first.
int BodyKits::VariantCount(int slot) const {
    switch (slot) {
    case FrontBumper: return bumperCountFront;
    case RearBumper: return bumperCountRear;
    case Skirts: return skirtsCount;
    case Hood: return hoodCount;
    case Fender: return fenderCount;
    default: return 0;
    }
}

const std::vector<engine::Ref<engine::Transform>>* BodyKits::Markers(int slot) const {
    switch (slot) {
    case Spoiler: return &spoilers;
    case HoodAirIntake: return &airIntakesHood;
    case RoofAirIntake: return &airIntakeRoof;
    default: return nullptr;
    }
}

bool BodyKits::HasVariant(int slot, int id) const {
    // Marker ids start at 1 and the entry must be set; a list of 5 entries allows at most 1 to 4.
    // Counted slots start at 0, so a count of 3 allows 0, 1 and 2.
    if (const auto* m = Markers(slot)) return id > 0 && id < int(m->size()) && (*m)[size_t(id)];
    return id >= 0 && id < VariantCount(slot);
}

// Gives -2 when the list has no entry for the slot, which callers keep apart from a stored value.
// A list of 3 entries yields -2 for slot 4, the hood. The slot must not be negative.
int BodyKits::Wanted(int slot) const { return slot < int(TypesToIntall.size()) ? TypesToIntall[size_t(slot)] : -2; }

std::vector<int> BodyKits::SetMarkers(int slot) const {
    std::vector<int> ids;
    const auto* m = Markers(slot);
    for (size_t i = 0; m && i < m->size(); ++i)
        if ((*m)[i]) ids.push_back(int(i));
    return ids;
}

// In a level scene a marker slot draws uniformly from its set markers; the first
// entry of the draw means no part.
int BodyKits::RandomMarkerVariant(int slot) const {
    const std::vector<int> ids = SetMarkers(slot);
    if (ids.empty()) return 0;
    const int pick = engine::Engine::Current().random().Range(0, int(ids.size()) - 1);
    // The drawn number is a position in the list of set ids, not an id. With markers 1, 2 and 4
    // set, pick 2 gives id 4, and pick 0 gives 0, so the lowest set id is not drawn.
    return pick == 0 ? 0 : ids[size_t(pick)];
}

void BodyKits::LoadInstalledSpoiler() {
    if (InstalledSpoiler) engine::Destroy(*InstalledSpoiler);
    InstalledSpoiler = nullptr;
    const int v = Wanted(Spoiler);
    // Without a list entry, a level scene draws a variant and other scenes stay at 0, which is no
    // spoiler.
    const int id = v == -2 ? (V::isLevelScene ? RandomMarkerVariant(Spoiler) : 0) : v;
    if (id > 0) LoadBody(Spoiler, id);
}

void BodyKits::InstallCounted(int slot, bool fadeOld) {
    // Leaves before the old part is touched, so a slot without variants keeps whatever is mounted.
    if (VariantCount(slot) == 0) return;
    Obj& old = Installed(slot);
    if (old) {
        if (fadeOld) {
            // Only starts the fade and keeps the reference. If a new part follows, LoadBody
            // decides what becomes of the old one: a front bumper fades on, a rear bumper or skirt
            // is destroyed at that moment.
            if (auto* values = old->GetComponent<bodyKitValues>()) values->StartFade();
        } else {
            engine::Destroy(*old);
            // Cleared so that LoadBody does not destroy the same part a second time.
            old = nullptr;
        }
    }
    const int v = Wanted(slot);
    // Without a list entry the fallback outside level scenes is variant 0, a real part here. A
    // stored negative id such as -1 passes through unchanged and mounts nothing.
    const int id = v == -2 ? (V::isLevelScene ? engine::Engine::Current().random().Range(0, VariantCount(slot) - 1) : 0)
                           : v;
    if (id >= 0) LoadBody(slot, id);
}

void BodyKits::InstallFrontBumper() { InstallCounted(FrontBumper, true); }
void BodyKits::InstallRearBumper() { InstallCounted(RearBumper, true); }
void BodyKits::InstallSkirts() { InstallCounted(Skirts, true); }
void BodyKits::InstallHood() { InstallCounted(Hood, false); }

void BodyKits::InstallHoodAirIntake() {
    if (installedAirIntakeHood) engine::Destroy(*installedAirIntakeHood);
    installedAirIntakeHood = nullptr;
    // Checked after the old intake is removed, so a car without set markers ends with an empty
    // slot.
    if (SetMarkers(HoodAirIntake).empty()) return;
    const int v = Wanted(HoodAirIntake);
    const int id = v == -2 ? (V::isLevelScene ? RandomMarkerVariant(HoodAirIntake) : 0) : v;
    if (id > 0) LoadBody(HoodAirIntake, id);
}

void BodyKits::InstallRoofAirIntake() {
    if (installedAirIntakeRoof) engine::Destroy(*installedAirIntakeRoof);
    installedAirIntakeRoof = nullptr;
    const int v = Wanted(RoofAirIntake);
    // Has no random draw: a missing list entry is -2, fails the test for a positive id and leaves
    // the roof bare, in level scenes too.
    if (!SetMarkers(RoofAirIntake).empty() && v > 0) LoadBody(RoofAirIntake, v);
}

void BodyKits::InstallFender() {
    if (installedFender) engine::Destroy(*installedFender);
    installedFender = nullptr;
    // Unlike InstallCounted, the old fender is already gone at this point, even when the car has
    // no fender variants.
    if (fenderCount == 0) return;
    const int v = Wanted(Fender);
    const int id = v == -2 ? (V::isLevelScene ? engine::Engine::Current().random().Range(0, fenderCount - 1) : 0) : v;
    if (id >= 0) LoadBody(Fender, id);
}

void BodyKits::InstallSlot(int slot) {
    switch (slot) {
    case Spoiler: LoadInstalledSpoiler(); break;
    case FrontBumper: InstallFrontBumper(); break;
    case RearBumper: InstallRearBumper(); break;
    case Skirts: InstallSkirts(); break;
    case Hood: InstallHood(); break;
    case HoodAirIntake: InstallHoodAirIntake(); break;
    case RoofAirIntake: InstallRoofAirIntake(); break;
    case Fender: InstallFender(); break;
    default: break;
    }
}

engine::SceneObject* BodyKits::LoadBody(int Type, int id) {
    // Id 0 is turned away silently for the spoiler, where it is the normal choice of no part;
    // other unusable ids reach the check below and are logged.
    if (Type < 0 || Type >= kSlotCount || (Type == Spoiler && id <= 0)) return nullptr;
    // Variant ids come from the store and from other players' spawn data.
    if (!HasVariant(Type, id)) {
        engine::Log::Warning("BodyKits: car ", carDatas ? carDatas->CarId : 0, " has no variant ", id, " of slot ",
                             Type, "; no part");
        return nullptr;
    }
    // Has to precede Instantiate, which takes the parent.
    EnsureParent();
    const int c = carDatas ? carDatas->CarId : 0;
    const std::string kit = "bodyKits/kit" + std::to_string(c) + "/";
    // Indexed by slot number; the blanks at 0, 5 and 6 are marker slots, whose paths are built
    // without this table. Its order must follow the Slot enum.
    static const char* kParts[] = {"", "fbumper", "rbumper", "skirts", "hood", "", "", "fender"};
    // Spoilers and air intakes are shared between cars, and both intake slots use the same files.
    // The rest come from the car's own folder: car 7 with hood 2 loads "bodyKits/kit7/hood2".
    const std::string path = Type == Spoiler                                   ? "bodyKits/spoiler" + std::to_string(id)
                             : Type == HoodAirIntake || Type == RoofAirIntake ? "bodyKits/airintake" + std::to_string(id)
                                                                               : kit + kParts[Type] + std::to_string(id);
    engine::SceneObject* resource = engine::Resources::Load(path);
    engine::SceneObject* part = resource ? engine::Instantiate(*resource, parent.get()) : nullptr;
    if (!part) {
        engine::Log::Warning("BodyKits: no body-kit resource \"", path, "\"; no part");
        return nullptr;
    }
    // The slot is looked at only after loading succeeded, so a missing resource does not clear the
    // recorded part here.
    Obj& slot = Installed(Type);
    if (slot && slot.get() != part) {
        // An old front bumper finishes its fade; the others go at once.
        if (Type != FrontBumper) engine::Destroy(*slot);
    }
    part->transform().SetParent(parent.get(), false);
    auto* values = part->GetComponent<bodyKitValues>();
    if (!values) values = part->AddComponent<bodyKitValues>();
    if (const auto* m = Markers(Type)) {
        // Safe to dereference because HasVariant has confirmed that this entry is set. The
        // marker's local values are copied as they are, so they are read relative to the mounting
        // object.
        const engine::Transform& marker = *(*m)[size_t(id)];
        part->transform().SetLocalPosition(marker.localPosition());
        part->transform().SetLocalRotation(marker.localRotation());
        part->transform().SetLocalScale(marker.localScale());
        // Position in the colour list: 0 spoiler, 1 hood intake, 2 roof intake. A shorter list
        // leaves the part's own default colour in place.
        const size_t colour = Type == Spoiler ? 0 : Type == HoodAirIntake ? 1 : 2;
        if (colors.size() > colour) values->defaultColor = colors[colour];
    } else {
        // Counted parts carry their mounting pose in their own bodyKitValues; a part that had none
        // gets the defaults of the component just added.
        part->transform().SetLocalPosition(values->localPosition);
        part->transform().SetLocalEulerAngles(values->localEuler);
        part->transform().SetLocalScale({1, 1, 1});
    }
    values->Type = Type;
    values->car = &gameObject();
    slot = part;
    if (Type == RearBumper) SearchForExhausts(*part);
    if (!Markers(Type)) SetForVinylPlace(*part);
    return part;
}

void BodyKits::SetForVinylPlace(engine::SceneObject& part) {
    // While the exterior menu is open the part hangs under the car body, in the same world pose,
    // and gets a mesh collider. Elsewhere only its layer changes.
    if (V::OnExteriorMenu && carDatas && carDatas->body) {
        part.transform().SetParent(&carDatas->body->transform(), true);
        PaintableSurface::EnsureMeshCollider(part);
    }
    part.SetLayer(kStickerLayer);
}

void BodyKits::SearchForExhausts(engine::SceneObject& body) {
    // Once the count is above zero, a further rear bumper only raises it and the car's exhaust
    // list is left alone.
    if (newExhaustFoundCount > 0) {
        ++newExhaustFoundCount;
        return;
    }
    std::vector<engine::Transform*> outlets;
    for (engine::Transform* child : body.transform().children())
        if (child->gameObject().name() == "exhaust" && outlets.size() < size_t(kMaxExhausts)) outlets.push_back(child);
    if (outlets.empty()) return;
    if (carDatas) {
        for (auto& e : carDatas->exhausts)
            if (e) engine::Destroy(e->gameObject());
        // The list always gets four entries here; two outlets fill the first two and leave two
        // nulls.
        carDatas->exhausts.assign(size_t(kMaxExhausts), nullptr);
        for (size_t i = 0; i < outlets.size(); ++i) {
            // Moved from the bumper to the car so the outlets outlive that bumper. This happens
            // after the search loop because it changes the child list the loop walks.
            outlets[i]->SetParent(&transform(), true);
            carDatas->exhausts[i] = outlets[i];
        }
    }
    ++newExhaustFoundCount;
}
