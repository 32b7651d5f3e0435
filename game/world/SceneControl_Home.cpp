// What owning the home and the businesses changes in the world: the home's doors,
// garage door, buy trigger and dog, and the four business buildings, restored from
// the preference store shortly after free drive starts.
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/Rope.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "game/core/V.h"
#include "game/world/CarLifter.h"
#include "game/world/ProfitControl.h"
#include "game/world/SceneControl.h"

// Shows in the world what the player owns. RecordHomeDoors has to store the closed pose before
// HomeBuy first moves a door, because HomeBuy goes back to that pose when the home is not owned.
// Businesses enter their slots through RegisterBusiness, and RestoreOwnership and BuyFastFood then
// find them by id.
void SceneControl::HomeParts::Fields(engine::FieldVisitor& f) {
    f("Door", Door);
    f("initPos", initPos);
    f("afterPos", afterPos);
    f("initRot", initRot);
    f("afterRot", afterRot);
}

// Takes the doors' present pose as the closed one, so calling it after HomeBuy(true) would store
// the open pose instead.
void SceneControl::RecordHomeDoors() {
    for (auto& part : homeParts) {
        if (!part.Door) continue;
        part.initPos = part.Door->transform().localPosition();
        part.initRot = part.Door->transform().localEulerAngles();
    }
}

void SceneControl::HomeBuy(bool isBought) {
    const engine::Vec3 zero{0};
    for (auto& part : homeParts) {
        // A home part whose door is missing is skipped either way.
        if (!part.Door) continue;
        engine::Transform& t = part.Door->transform();
        if (isBought) {
            // A zero vector means "not set": a door that only swings needs just afterRot and keeps
            // its position.
            if (part.afterPos != zero) t.SetLocalPosition(part.afterPos);
            if (part.afterRot != zero) t.SetLocalEulerAngles(part.afterRot);
        } else {
            t.SetLocalPosition(part.initPos);
            t.SetLocalEulerAngles(part.initRot);
        }
    }
    if (GarageDoorHome) GarageDoorHome->SetActive(!isBought);
    if (HomeBuyTrigger) HomeBuyTrigger->SetActive(!isBought);
    if (Dog) Dog->SetActive(isBought);
}

// Ids run from 1 to 4. The result is null for other ids and for a business not registered yet.
ProfitControl* SceneControl::Business(int id) const {
    switch (id) {
    case 1: return profitControl1.get();
    case 2: return profitControl2.get();
    case 3: return profitControl3.get();
    case 4: return profitControl4.get();
    default: return nullptr;
    }
}

void SceneControl::IconFor(engine::SceneObject& place, const engine::Ref<engine::SceneObject>& icon) {
    if (!icon) return;
    if (engine::SceneObject* copy = CreatIconMap(place, *icon)) {
        // The copy is made without a parent and then attached with its world pose kept, so it
        // stays flat whatever the rotation of the place.
        copy->transform().SetParent(&place.transform(), true);
        copy->SetActive(true);
    }
}

// Gives the building its map icon and files it under its id. A later building with the same id
// replaces the earlier one; an id outside 1 to 4 gets an icon but no slot.
void SceneControl::RegisterBusiness(ProfitControl& business) {
    IconFor(business.gameObject(), IconMoneyMap);
    switch (business.idOfBuilding) {
    case 1: profitControl1 = &business; break;
    case 2: profitControl2 = &business; break;
    case 3: profitControl3 = &business; break;
    case 4: profitControl4 = &business; break;
    default: break;
    }
}

void SceneControl::BuyFastFood(int id, bool isBought) {
    ProfitControl* business = Business(id);
    if (!business) return;
    business->ShowOwned(isBought);
    // Earning is started here, on purchase; RestoreOwnership only updates the look.
    if (isBought) business->StartEarnMoney();
}

void SceneControl::RestoreOwnership() {
    HomeBuy(V::homeOpen);
    for (int id = 1; id <= 4; ++id)
        if (ProfitControl* business = Business(id)) business->ShowOwned(ProfitControl::Owned(id));
}

engine::SceneObject* SceneControl::CreatIconMap(engine::SceneObject& parent, const engine::SceneObject& icon) {
    auto& icons = V::allIconOnMap;
    // Icons destroyed along with their place leave empty references, which are dropped before a
    // new one is added so that the list does not keep growing.
    std::erase_if(icons, [](const engine::Ref<engine::Transform>& t) { return !t; });
    engine::SceneObject* copy =
        engine::Instantiate(icon, parent.transform().position(), engine::QuatFromEuler({90, 0, 0}), nullptr);
    if (copy) icons.emplace_back(&copy->transform());
    return copy;
}

void SceneControl::LoadHome() {
    // The flag allows one instance only. It is not set while the prefab is missing, so a later
    // call can still succeed.
    if (HomeSellingInstance || !HomeSelling) return;
    HomeSellingInstance = true;
    engine::Instantiate(*HomeSelling);
}

// Registering twice has no effect. Empty slots are reused before the list grows, and it grows to
// kLifters at most; a lifter beyond that is not stored.
void SceneControl::RegisterLifter(CarLifter& lifter) {
    for (auto& slot : carLifters)
        if (slot.get() == &lifter) return;
    for (auto& slot : carLifters)
        if (!slot) {
            slot = &lifter;
            return;
        }
    if (carLifters.size() < kLifters) carLifters.emplace_back(&lifter);
}
