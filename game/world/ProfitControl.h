#pragma once
// One business building of the free-drive world. Once owned it earns 1 money every
// 0.15 s (from 3 s after earning starts), shows "+" and the uncollected amount on
// its floating label, stores that amount every 5 s, and pays it out when the player
// drives or walks into its "ColProfit" trigger. A building not owned shows its
// purchase trigger instead of itself. Each business registers with the world
// manager when its world part loads.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class TextMesh;
}

class ProfitControl : public engine::Behaviour {
public:
    static constexpr float kEarnStep = 0.15f;   // s per money earned
    static constexpr float kSaveStep = 5.f;     // s between stores of the uncollected money
    static constexpr float kFirstStep = 3.f;    // s before the first earning and store

    int idOfBuilding = 1;
    engine::Ref<engine::TextMesh> textLabel;
    int MoneyHas = 0;
    engine::Ref<engine::SceneObject> TrigerBuy;
    // The building's own visible part, hidden while it is not owned (the object
    // holding this component keeps running its timed calls).
    engine::Ref<engine::SceneObject> building;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    void StartEarnMoney();
    void OnMoneyCollect();

    // Preference keys of business `id`.
    static std::string OwnedKey(int id) { return "FastFoodBuilding" + std::to_string(id); }
    static std::string MoneyKey(int id) { return "FastFoodBuildingMoneyHas" + std::to_string(id); }
    static bool Owned(int id);
    // The business a "ColProfit" trigger belongs to: the nearest on it or above it.
    static ProfitControl* Of(engine::SceneObject& trigger);
    // The building shown and its purchase trigger hidden, or the other way round.
    void ShowOwned(bool owned);

private:
    void EarnStep();
    void SaveStep();
};
