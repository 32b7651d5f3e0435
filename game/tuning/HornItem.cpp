/*
 * Keeps one horn number on show and plays its sound as the player steps through the list. Start
 * sizes the clip list and shows the stored choice. The step handlers then go through SetHorn,
 * which updates the label, buttons and mark, before PlayThisHorn sounds the result. Stepping
 * changes only currentHornID; the car's stored choice changes when SetCurrentHorn runs.
 */
#include "game/tuning/HornItem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Label.h"
#include "game/cars/CarPrefs.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(HornItem);
UI_REGISTER_METHOD(HornItem, onUpPressed);
UI_REGISTER_METHOD(HornItem, onDownPressed);
UI_REGISTER_METHOD(HornItem, SetCurrentHorn);

void HornItem::Fields(engine::FieldVisitor& f) {
    f("allHornCount", allHornCount);
    f("currentHornID", currentHornID);
    f("source", source);
    f("labelNumber", labelNumber);
    f("upButton", upButton);
    f("downButton", downButton);
    f("setThisHornButton", setThisHornButton);
    f("hornSelectedMark", hornSelectedMark);
}

void HornItem::Awake() { V::HornItem = this; }

void HornItem::Start() {
    AllHorns.clear();
    for (int i = 0; i < allHornCount; ++i) AllHorns.push_back(i);
    allClips.assign(size_t(allHornCount), nullptr);
    UpdateCurrentHorn();
}

void HornItem::UpdateCurrentHorn() {
    // A stored number outside the list is pulled to its nearest end: with six horns, 9 becomes 5.
    const int id = engine::mathf::Clamp(CarPrefs::GetInt(CarPrefs::hornID, V::carId, 0), 0, LastHorn());
    SetHorn(id);
}

void HornItem::SetHorn(int id) {
    currentHornID = id;
    if (labelNumber) labelNumber->SetText(std::to_string(id + 1));
    if (upButton) upButton->SetActive(id != 0);
    if (downButton) downButton->SetActive(id != LastHorn());
    if (setThisHornButton) setThisHornButton->SetActive(true);
    // Compares with the stored choice, so the mark appears and the choose button goes away only on
    // the horn the car already has.
    const bool chosen = CarPrefs::GetInt(CarPrefs::hornID, V::carId, 0) == id;
    if (hornSelectedMark) hornSelectedMark->SetActive(chosen);
    if (chosen && setThisHornButton) setThisHornButton->SetActive(false);
}

void HornItem::onUpPressed() {
    // Wraps at the end: with six horns, 5 + 1 exceeds 5 and gives 0.
    SetHorn(currentHornID + 1 > LastHorn() ? 0 : currentHornID + 1);
    PlayThisHorn();
}

void HornItem::onDownPressed() {
    SetHorn(currentHornID - 1 < 0 ? LastHorn() : currentHornID - 1);
    PlayThisHorn();
}

void HornItem::PlayThisHorn() {
    if (currentHornID < 0 || currentHornID > LastHorn()) return;
    if (allClips.size() < size_t(allHornCount)) allClips.resize(size_t(allHornCount));
    auto& slot = allClips[size_t(currentHornID)];
    // File numbers start at 0 while the label starts at 1, so the horn labelled 1 loads HORN0. A
    // slot left null is tried again on the next play.
    if (!slot) slot = engine::AudioClip::LoadByName("horns/HORN" + std::to_string(currentHornID));
    if (!source) return;
    source->SetClip(slot);
    source->Play();
}

void HornItem::SetCurrentHorn() {
    CarPrefs::SetInt(CarPrefs::hornID, V::carId, currentHornID);
    // Shown again after the store, so that the mark and button pick up the new choice.
    SetHorn(currentHornID);
}
