// The performance shop's buttons: choosing an item, the buy button and the
// refresh of the item list.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Label.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/TuningColors.h"
#include "game/tuning/TuningItem.h"
#include "game/tuning/isBought.h"
#include "game/tuning/setText.h"

namespace {

// The first cars of the showroom order take the smaller engines only.
constexpr int kLastLimitedShowroomPosition = 23;
// Highest engine item number shown to a limited car; car 59 has the lower limit below.
constexpr int kEngineLimit = 6;
constexpr int kEngineLimitCar59 = 4;

// The position of the car in the showroom order; 0 when it is not offered.
int ShowroomPosition(int carId) {
    // A linear search over the showroom order. The result 0 has two meanings, the first car of the
    // order and a car that is not in it, so a car that is not offered falls under the engine limit
    // too.
    const auto& order = MainController::ShopCarOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == carId) return int(i);
    return 0;
}

void SetBuyLabel(engine::SceneObject* buyButton, const char* text) {
    if (!buyButton) return;
    // The label is found by its object name, so renaming that object in the scene leaves the
    // button text unchanged without any error.
    if (auto* t = buyButton->transform().Find("buy label"))
        if (auto* label = t->gameObject().GetComponent<ui::Label>()) label->SetText(text);
}

} // namespace

void MenuControl::ShowTuningMenu() {
    OpenMenu(5);
    if (!sT) sT = GetComponent<setText>();
    if (!sT) return;
    // The choice and the four inputs are cleared before initialize(), so that it does not start
    // from the values of an earlier visit.
    sT->itemIndex = 0;
    sT->hpInput = sT->torqueInput = sT->maxTorqueRPMInput = sT->maxPowerRpmInptut = 0;
    sT->initialize();
}

// Moves the highlight from the previous item to the pressed one. The old selection is read before
// SelectedItem changes, because its tint has to be put back to bought or not bought for the
// current car.
void MenuControl::Check(engine::SceneObject* parent) {
    if (!parent) return;
    if (!sT) sT = GetComponent<setText>();
    const int n = TuningItem::NumberOf(parent);
    engine::SceneObject* selection = SelectedItem.get();
    const int s = TuningItem::NumberOf(selection);
    TuningColors::TintItem(*parent, TuningColors::kChosen);
    if (buyButton) buyButton->SetActive(true);
    if (n != 0) SetBuyLabel(buyButton.get(), TuningItem::IsBought(n, V::carId) ? "SET" : "BUY");
    if (selection && selection != parent)
        TuningColors::TintItem(*selection, TuningItem::IsBought(s, V::carId) ? TuningColors::kBought
                                                                             : TuningColors::kNotBought);
    // An item numbered 0 never becomes the selection and leaves the buy label alone.
    if (n != 0 && parent != selection) SelectedItem = parent;
    if (sT) sT->update_label(parent);
}

void MenuControl::BuyItem(engine::SceneObject*) {
    if (engine::SceneObject* item = SelectedItem.get()) {
        TuningColors::TintItem(*item, TuningColors::kBought);
        // The key combines item number and car id, so an item bought for one car stays unbought
        // for the others.
        engine::Prefs::SetInt(TuningItem::BoughtKey(TuningItem::NumberOf(item), V::carId), 1);
    }
    SetBuyLabel(buyButton.get(), "SET");
    PlayerDatas::UpdateMoney(0);
}

// Refreshes the bought state of both lists, then hides engines the current car may not take. The
// limit depends on V::carId, so the list has to be refreshed after a change of car.
void MenuControl::updateAlliTemes() {
    if (others)
        for (auto* child : others->transform().children())
            if (auto* item = child->gameObject().GetComponent<isBought>()) item->updateStat();
    if (!engines) return;
    const int limit = V::carId == 59 ? kEngineLimitCar59 : kEngineLimit;
    // Both conditions must hold to hide an engine. At showroom position 10, item 6 stays and item
    // 7 is hidden; at position 24 all items stay. For car 59 within the limited range, item 5 is
    // already hidden.
    const bool limited = ShowroomPosition(V::carId) <= kLastLimitedShowroomPosition;
    for (auto* child : engines->transform().children()) {
        engine::SceneObject& item = child->gameObject();
        if (auto* stat = item.GetComponent<isBought>()) stat->updateStat();
        // Switched on first, since the item may have been hidden for the car shown before.
        item.SetActive(true);
        if (TuningItem::NumberOf(&item) > limit && limited) item.SetActive(false);
    }
}
