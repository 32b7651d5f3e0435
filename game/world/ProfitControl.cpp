/*
 * Runs the earning cycle of a business around one counter, MoneyHas. Awake registers the business
 * and reads its ownership; StartEarnMoney takes up the stored amount and starts two timers, one
 * counting and one storing. OnMoneyCollect pays the counter out and clears it, and the timers
 * simply carry on from zero.
 */
#include "game/world/ProfitControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/MainController.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/world/SceneControl.h"

ENGINE_REGISTER_COMPONENT(ProfitControl);

void ProfitControl::Fields(engine::FieldVisitor& f) {
    f("idOfBuilding", idOfBuilding);
    f("textLabel", textLabel);
    f("MoneyHas", MoneyHas);
    f("TrigerBuy", TrigerBuy);
    f("building", building);
}

bool ProfitControl::Owned(int id) { return engine::Prefs::GetInt(OwnedKey(id), 0) == 1; }

ProfitControl* ProfitControl::Of(engine::SceneObject& trigger) {
    // The search begins at the trigger itself and climbs through its parents, giving null when it
    // passes the root.
    for (engine::Transform* t = &trigger.transform(); t; t = t->parent())
        if (auto* business = t->gameObject().GetComponent<ProfitControl>()) return business;
    return nullptr;
}

void ProfitControl::Awake() {
    // An id outside 1 to 4 is neither registered nor started, and its objects stay as the scene
    // set them.
    if (idOfBuilding < 1 || idOfBuilding > 4) return;
    if (V::sceneControl) V::sceneControl->RegisterBusiness(*this);
    if (Owned(idOfBuilding)) StartEarnMoney();
    else ShowOwned(false);
}

void ProfitControl::ShowOwned(bool owned) {
    if (TrigerBuy) TrigerBuy->SetActive(!owned);
    if (building) building->SetActive(owned);
}

void ProfitControl::StartEarnMoney() {
    ShowOwned(true);
    // A second start (the purchase right after a restore) must not double the rate.
    if (IsInvoking("EarnStep")) return;
    // Reading the store while earning runs would drop the money counted since the last SaveStep,
    // up to about 33 (5 s / 0.15 s).
    MoneyHas = engine::Prefs::GetInt(MoneyKey(idOfBuilding), 0);
    InvokeRepeating("EarnStep", kFirstStep, kEarnStep, [this] { EarnStep(); });
    InvokeRepeating("SaveStep", kFirstStep, kSaveStep, [this] { SaveStep(); });
}

void ProfitControl::EarnStep() {
    ++MoneyHas;
    if (textLabel) textLabel->text = "+" + std::to_string(MoneyHas);
}

void ProfitControl::SaveStep() { engine::Prefs::SetInt(MoneyKey(idOfBuilding), MoneyHas); }

void ProfitControl::OnMoneyCollect() {
    const int paid = MoneyHas;
    MoneyHas = 0;
    // Stored at once, or a reload before the next SaveStep would bring the paid money back.
    engine::Prefs::SetInt(MoneyKey(idOfBuilding), 0);
    PlayerDatas::UpdateMoney(float(paid));
    // The amount paid, not the label's last text, which may lag behind by a step.
    if (V::mainController) V::mainController->SetMessage("+" + std::to_string(paid), 3);
    if (textLabel) textLabel->text = "+0";
}
