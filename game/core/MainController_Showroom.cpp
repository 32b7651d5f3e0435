// The showroom of the main menu: the shop's cars in shop order, each as a
// display model with its price and stock figures, bought with money or got for
// a rewarded video. A bought car is stored before it is shown.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/kits/Decal.h"
#include "engine/kits/NumberFormat.h"
#include "engine/math/Random.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/ResourceRequest.h"
#include "engine/ui/Label.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Widget.h"
#include "game/cars/AllCarData.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarResources.h"
#include "game/cars/SellCarValues.h"
#include "game/cars/SellModelResources.h"
#include "game/cars/SetCar.h"
#include "game/core/CarCameras.h"
#include "game/core/MainController.h"
#include "game/core/MenuControl.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/services/AdsControl.h"
#include "game/tuning/setText.h"

using engine::Prefs;

namespace {

// Menu numbers. The shop number is also compared with V::MenuIndex when a video reward arrives.
constexpr int kShopScreen = 4;
constexpr int kFreeDriveScreen = 19;
// Shop positions that may be got for a rewarded video: 0 .. kRewardPositions - 1.
constexpr int kRewardPositions = 12;

// Reads the same key that LoadBoughtCars scans; a missing key counts as not owned.
bool Owned(int carNumber) { return Prefs::GetInt("car" + std::to_string(carNumber), 0) == 1; }

void SetLabel(const engine::Ref<ui::Label>& label, const std::string& text) {
    if (label) label->SetText(text);
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// The body whose tag OpenSellCars clears and FromSellCars puts back. Null when there is no car, no
// CarDatas or no body.
engine::SceneObject* CarBody() {
    if (!V::car) return nullptr;
    auto* datas = V::car->GetComponent<CarDatas>();
    return datas && datas->body ? datas->body.get() : nullptr;
}

} // namespace

// SetTable gives these cars a price of 0, so BuyThisCar has to refuse them by this test while they
// are not owned.
bool MainController::IsTradeOnlyCar(int carNumber) {
    switch (carNumber) {
    case 104: case 114: case 118: case 120: case 125: case 127: return true;
    default: return false;
    }
}

// AllCarNumber is the highest shop position, not a count: it is used as an index, so CarOrder must
// hold at least AllCarNumber + 1 entries.
void MainController::OpenSellCars() {
    if (menuControl) menuControl->OpenMenu(kShopScreen);
    if (CarOrder.empty()) return;
    // The bar runs its change handler on every change, also when code sets it.
    if (carCountProgress && !sellBarHooked) {
        carCountProgress->onChange.Add([this] { OnSellCarBarDragging(); });
        // Keeps a second opening of the shop from adding the handler again, which would run it
        // twice per change.
        sellBarHooked = true;
    }
    SellCarToShowId = std::clamp(SellCarToShowId, 0, AllCarNumber);
    idSellCarModel = CarOrder[SellCarToShowId];
    // Position 5 with AllCarNumber 20 gives 0.25, and the last position gives exactly 1. With a
    // single car the division by zero is avoided and the bar stays at 0.
    const float bar = AllCarNumber > 0 ? float(SellCarToShowId) / float(AllCarNumber) : 0.f;
    // The position is settled before this, because the bar's handler works SellCarToShowId out
    // again from the bar value.
    if (carCountProgress) carCountProgress->SetValue(bar);
    SetTable(idSellCarModel);
    LoadSellCarModel();
    if (carCameras) {
        carCameras->xAngle = GarageScene && GarageScene->activeSelf() ? 80.f : -211.94f;
        carCameras->yAngle = 16.f;
    }
    // The player's own car body loses its "Car" tag while the shop is open; FromSellCars restores
    // it.
    if (auto* body = CarBody()) body->SetTag("Untagged");
    SetActive(loadingSellCarSign, false);
    if (carCountProgress) carCountProgress->SetValue(bar);
    SetLabel(sellCarCarCount, std::to_string(SellCarToShowId) + "/" + std::to_string(AllCarNumber));
    HideShowWatchANdGEt();
    // Made only when there is none; CheckBodyLoad later moves it under each new display model.
    if (!sellCarShadow) {
        CarResources::Ensure();
        if (engine::SceneObject* templ = engine::Engine::Current().resources().Load("shadowDecal")) {
            engine::SceneObject* shadow = engine::Instantiate(*templ);
            sellCarShadow = shadow->GetComponent<engine::Decal>();
            Invoke("disableEasyDecal", 1.f, [this] { disableEasyDecal(); });
        }
    }
}

void MainController::disableEasyDecal() {
    if (sellCarShadow) sellCarShadow->SetEnabled(false);
}

// Turns the bar value into a shop position. With AllCarNumber 20, a value of 0.33 gives 6.6 and so
// position 7, while 0.125 gives 2.5 and so position 2.
void MainController::OnSellCarBarDragging() {
    if (!carCountProgress || CarOrder.empty()) return;
    // Half-way values round to even, as the bar's own rounding does.
    const int i = std::clamp(int(std::nearbyint(carCountProgress->value() * float(AllCarNumber))), 0, AllCarNumber);
    SellCarToShowId = i;
    // Small movements that stay within one position end here, so the model is not loaded again for
    // them.
    if (i == prevIdSellCar) return;
    prevIdSellCar = i;
    idSellCarModel = CarOrder[i];
    LaunchSellCar();
    // Green marks an owned car, black one that is not. This relies on idSellCarModel having been
    // updated above.
    if (spriteSellCarProgressBar)
        if (auto* w = spriteSellCarProgressBar->GetComponent<ui::Widget>())
            w->color = Owned(idSellCarModel) ? engine::Color{0, 1, 0, 1} : engine::Color{0, 0, 0, 1};
}

// Moves one position on and sets the bar to match; the bar's handler then refreshes the table and
// the model. There is no wrap at the last car, and the range test also keeps AllCarNumber above
// zero for the division.
void MainController::SellCarNextCar() {
    if (SellCarToShowId + 1 <= AllCarNumber && !CarOrder.empty()) {
        ++SellCarToShowId;
        idSellCarModel = CarOrder[SellCarToShowId];
        if (carCountProgress) carCountProgress->SetValue(float(SellCarToShowId) / float(AllCarNumber));
        changedWithButton = true;
    }
    HideShowWatchANdGEt();
}

// The mirror of SellCarNextCar, stopping at position 0.
void MainController::SellCarPreviousCar() {
    if (SellCarToShowId - 1 >= 0 && !CarOrder.empty()) {
        --SellCarToShowId;
        idSellCarModel = CarOrder[SellCarToShowId];
        if (carCountProgress) carCountProgress->SetValue(float(SellCarToShowId) / float(AllCarNumber));
        changedWithButton = true;
    }
    HideShowWatchANdGEt();
}

// Hides the old model at once and restarts the wait for the new one. The pending load is cancelled
// first, so each further change of position pushes the load back.
void MainController::LaunchSellCar() {
    SetActive(SellCarModel, false);
    CancelInvoke("LoadSellCarModel");
    SetActive(loadingSellCarSign, true);
    SetTable(idSellCarModel);
    HideShowWatchANdGEt();
    SetLabel(sellCarCarCount, std::to_string(SellCarToShowId) + "/" + std::to_string(AllCarNumber));
    float delay = 0.5f;
    // The flag is cleared as it is used, so it removes the wait for one launch only.
    if (changedWithButton) {
        changedWithButton = false;
        delay = 0;
    }
    // Dragging across many cars loads only the one the bar rests on.
    Invoke("LoadSellCarModel", delay, [this] { LoadSellCarModel(); });
}

// Positions 0 to 11 show the button and 12 onwards hide it. WatchVideoForSellCar tests the same
// limit.
void MainController::HideShowWatchANdGEt() { SetActive(SellCarRewardShowButton, SellCarToShowId < kRewardPositions); }

// Clears the old model and starts two loads, the display model and the body, which CheckBodyLoad
// then waits for.
void MainController::LoadSellCarModel() {
    if (SellCarModel) {
        // The shop shadow outlives the model it lay under.
        if (sellCarShadow) sellCarShadow->transform().SetParent(nullptr, true);
        engine::Destroy(SellCarModel.get());
        SellCarModel = nullptr;
        PlayerDatas::UnloadResource();
    }
    if (V::carCameras) V::carCameras->distance = idSellCarModel == V::TruckId ? 8.f : 6.f;
    const std::string number = std::to_string(idSellCarModel);
    SellModelResources::Ensure();
    // Replacing both requests means that CheckBodyLoad looks only at the latest choice; results of
    // earlier requests are dropped.
    rr = engine::LoadResourceAsync("sell model/" + number);
    rr2 = engine::LoadResourceAsync("body/b" + number);
    CancelInvoke("CheckBodyLoad");
    InvokeRepeating("CheckBodyLoad", 0, 0.05f, [this] { CheckBodyLoad(); });
}

// Polled every 0.05 s until both loads are done, then builds the car on show.
void MainController::CheckBodyLoad() {
    if (!rr || !rr2 || !rr->isDone() || !rr2->isDone()) return;
    // Stops the polling before anything is built, so the model is created once.
    CancelInvoke("CheckBodyLoad");
    SetActive(loadingSellCarSign, false);
    const bool inGarage = GarageScene && GarageScene->activeSelf();
    // The garage spot is used only while the garage is active and has one. If the chosen spot is
    // missing too, the car is placed at the origin with no turn.
    const engine::Ref<engine::Transform>& spot = inGarage && sellCarPosGarage ? sellCarPosGarage : sellCarPos;
    // Without a display model there is nothing to show, so this ends here. A missing body is
    // tolerated further down: the model then stands without it.
    if (!rr->asset()) {
        engine::Log::Error("showroom: there is no display model \"", rr->path(), "\"");
        return;
    }
    const engine::Vec3 at = spot ? spot->position() : engine::Vec3{};
    const float yaw = spot ? spot->eulerAngles().y : 0.f;
    engine::SceneObject* model = engine::Instantiate(*rr->asset());
    SellCarModel = model;
    // Parented before it is placed, so the position set next is the final one.
    if (inGarage) model->transform().SetParent(&GarageScene->transform());
    model->transform().SetPosition({at.x, at.y + 0.28f, at.z});
    model->transform().SetLocalEulerAngles({0, yaw, 0});
    if (carCameras) carCameras->target = &model->transform();
    if (GarageCarLight) GarageCarLight->transform().SetPosition({at.x, 5.4f, at.z});
    if (MainCarSpotLight) MainCarSpotLight->transform().SetPosition({at.x + 1, 7.f, at.z});
    auto* values = model->GetComponent<SellCarValues>();
    if (engine::SceneObject* bodyTemplate = rr2->asset()) {
        engine::SceneObject* body = engine::Instantiate(*bodyTemplate, &model->transform());
        if (values) {
            body->transform().SetLocalPosition(values->pos);
            body->transform().SetLocalEulerAngles(values->rot);
            // The car stands with its front wheels turned a little.
            const float steer = float(engine::Engine::Current().random().Range(-30, 29));
            // One random angle is added to the own yaw of both wheels, so they turn together.
            for (auto* wheel : {values->right.get(), values->left.get()})
                if (wheel) {
                    engine::Vec3 e = wheel->transform().localEulerAngles();
                    e.y += steer;
                    wheel->transform().SetLocalEulerAngles(e);
                }
        }
        if (engine::Transform* diods = body->transform().Find("Diods"))
            if (auto* r = diods->gameObject().GetComponent<engine::MeshRenderer>())
                r->SetMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Car/LightsEmmissive"), "Diods"));
        if (HidesOldInterior(idSellCarModel))
            if (engine::Transform* old = body->transform().Find("old interier")) old->gameObject().SetActive(false);
    }
    // The shadow takes its size and place from the model's shadowSize when there is one, otherwise
    // from fixed defaults. It is reparented first, since the values set below are local to the new
    // parent.
    if (sellCarShadow) {
        engine::Transform& shadow = sellCarShadow->transform();
        shadow.SetParent(&model->transform(), false);
        if (values && values->shadowSize) {
            shadow.SetLocalScale(values->shadowSize->localScale());
            shadow.SetLocalPosition(values->shadowSize->localPosition());
        } else {
            shadow.SetLocalScale({5.6f, 1, 2.6f});
            shadow.SetLocalPosition({0, 0.5f, 0.1f});
        }
        shadow.SetLocalEulerAngles({0, -90, 0});
    }
}

// The trade-only numbers plus 124. The two lists are separate, so a new car may need adding to
// both.
bool MainController::HidesOldInterior(int carNumber) {
    for (int n : {104, 114, 118, 120, 124, 125, 127})
        if (carNumber == n) return true;
    return false;
}

// Fills the figures and sets price, which BuyThisCar charges later. The argument picks the figures
// and the base price, but ownership is judged by the car at SellCarToShowId, so callers update the
// position first.
void MainController::SetTable(int i) {
    // Must run before CarTableText, which prints the AllCarData values set for this car.
    AllCarData::GetCarData(i, true);
    price = PlayerDatas::carPrice(getArrayIndexInCarOreder(i));
    // Made before price can drop to 0, so an owned car still shows its normal price while costing
    // nothing to take. An owned trade-only car shows "0" instead.
    std::string priceText = engine::FormatNumber(double(price), "N0");
    const int shown = CarOrder.empty() ? i : CarOrder[std::clamp(SellCarToShowId, 0, AllCarNumber)];
    std::string caption = "Buy";
    if (Owned(shown)) {
        price = 0;
        caption = "GET";
    }
    if (IsTradeOnlyCar(shown)) {
        price = 0;
        if (Owned(shown)) priceText = "0";
    }
    SetLabel(buyButtonLabel, caption);
    if (V::menuLelveParent) V::menuLelveParent->startTime = engine::Time::time();
    SetLabel(labelCarChar, CarTableText(priceText));
}

// The bracketed codes colour the price line only. The gear figure is fixed text, not read from the
// car data.
std::string MainController::CarTableText(const std::string& priceText) {
    const std::string n = "\n";
    return "[99ff00]" + priceText + "[-]" + n + setText::Shortest(AllCarData::hp) + "hp" + n +
           setText::Shortest(AllCarData::torque) + "Nm" + n + "Gears:" + "8" + n + "Mass:" +
           setText::Shortest(AllCarData::mass) + n + "Cd:" + setText::Shortest(AllCarData::Cd) + n + "Turbo:" +
           std::to_string(AllCarData::hasTurbo);
}

// Charges the price left by the last SetTable. For an owned car that is 0, so the same button
// simply selects it.
void MainController::BuyThisCar() {
    if (CarOrder.empty()) return;
    const int position = std::clamp(SellCarToShowId, 0, AllCarNumber);
    const int c = CarOrder[position];
    const float p = price;
    if (IsTradeOnlyCar(c) && !Owned(c)) return;
    // Having exactly the price is enough: 300 buys a car at 300, while 299 opens the
    // not-enough-money screen and stores nothing.
    if (p > V::money) {
        V::NotEnoughMonIndex = 1;
        if (menuControl) menuControl->ShowNotEnoughMoney();
        return;
    }
    // Stored before the car is shown: a restart right after keeps the purchase.
    Prefs::SetInt("car" + std::to_string(c), 1);
    // Holds the shop position, not the car number.
    Prefs::SetInt("lastBoughtId", position);
    PlayerDatas::UpdateMoney(-std::abs(p));
    Prefs::Save();
    // Rebuilds AvailableCars from the stored keys. It has to follow the store above and precede
    // ChangeCar, which indexes that list with the new car's place.
    LoadBoughtCars();
    SellCarToShowId = position;
    if (auto* presenter = GetComponent<SetCar>()) presenter->ChangeCar(AvailableCars[size_t(getArrayIndexCar(c))]);
    // Comes after ChangeCar because it aims the camera and lights at whatever V::car is by then.
    FromSellCars();
    if (menuControl) menuControl->OpenMenu(kFreeDriveScreen);
    SendEventBoughCar(c);
}

// The position is kept before the video starts. The reward is given only if the shop is still the
// open menu when the callback runs; either way the kept position goes back to -1.
void MainController::WatchVideoForSellCar() {
    if (SellCarToShowId >= kRewardPositions || !V::adsControl) return;
    rewardRequestedPosition = std::clamp(SellCarToShowId, 0, AllCarNumber);
    V::adsControl->ShowRewardedVideo([this] {
        if (V::MenuIndex == kShopScreen) GetThisCarFree();
        rewardRequestedPosition = -1;
    });
}

// Follows the same steps as BuyThisCar, but without a price check, a charge or the purchase event.
// With no kept position it falls back to the car on show.
void MainController::GetThisCarFree() {
    if (CarOrder.empty()) return;
    // The reward belongs to the car the video was started for, not to whichever
    // car the shop shows when the reward arrives.
    const int position = rewardRequestedPosition >= 0 ? rewardRequestedPosition : SellCarToShowId;
    const int c = CarOrder[std::clamp(position, 0, AllCarNumber)];
    Prefs::SetInt("car" + std::to_string(c), 1);
    Prefs::SetInt("lastBoughtId", position);
    Prefs::Save();
    SellCarToShowId = position;
    LoadBoughtCars();
    if (auto* presenter = GetComponent<SetCar>()) presenter->ChangeCar(AvailableCars[size_t(getArrayIndexCar(c))]);
    FromSellCars();
    if (menuControl) menuControl->OpenMenu(kFreeDriveScreen);
}

// Only writes a log line; BuyThisCar calls it, free cars do not.
void MainController::SendEventBoughCar(int carId) { engine::Log::Info("analytics: car bought ", carId); }

// Undoes what the shop changed. The camera is taken off the display model before that model is
// destroyed, so it is not left following a removed object.
void MainController::FromSellCars() {
    if (carCameras) carCameras->target = V::car ? &V::car->transform() : nullptr;
    if (V::car && GarageCarLight) {
        const engine::Vec3 p = V::car->transform().position();
        GarageCarLight->transform().SetPosition({p.x, 5.4f, p.z});
    }
    if (auto* body = CarBody()) body->SetTag("Car");
    if (SellCarModel) {
        engine::Destroy(SellCarModel.get());
        SellCarModel = nullptr;
        // The spot light is moved back only if there was a display model, as CheckBodyLoad moves
        // it only when it builds one.
        if (V::car && MainCarSpotLight) {
            const engine::Vec3 p = V::car->transform().position();
            MainCarSpotLight->transform().SetPosition({p.x + 1, 7.f, p.z});
        }
    }
}
