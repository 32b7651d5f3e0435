#pragma once
// The free-drive window that sells a full tank: for money, at a price that grows
// by 1000 with every purchase up to 10000 ("buyFuelCount" holds the number of the
// next purchase), or for a rewarded video. It fills the player's car, or the car
// the player last left when on foot.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Label;
}
class FuelTank;

class getFuel : public engine::Behaviour {
public:
    static constexpr int kPriceStep = 1000, kMaxPrice = 10000;

    engine::Ref<engine::SceneObject> mainContent, HideWhenLoadingRewarded, RewardedLoading, NotEnoughMoneyWindow;
    engine::Ref<ui::Label> buyFuelLabel;
    int fuelPrice = kPriceStep;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    void OnOpenGetFuel();
    void BuyFuel();
    void WatchAndGetFuel();
    void OnRewardedClosed();
    void ShowNotEnoughWindow();
    void OnRewardedFinished();

    // The price of purchase number `count`: count x 1000, within 0..10000.
    static int PriceFor(int count);

private:
    // The tank to fill: of V::car, or of V::lastUsedCar on foot; null without one.
    static FuelTank* TankToFill();
};
