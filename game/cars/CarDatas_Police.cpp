// Police mode of a car: its light bar (the child "police lights") and whether the
// player has set this car up as a police car ("CarPoliceSet" + its car number).
#include "engine/prefs/Prefs.h"
#include "game/cars/CarDatas.h"

void CarDatas::FindPoliceLights() {
    if (policeBar_) return;
    engine::SceneObject* bar = Child("police lights");
    if (!bar) return;
    policeBar_ = bar;
    InitializePoliceLights(*bar);
    // Keyed on this car's own number: the player's current car number would make
    // every other car with a light bar follow the player's choice.
    if (engine::Prefs::GetInt("CarPoliceSet" + std::to_string(CarId), 0) == 1) MakePoliceCar();
    else DisablePolice();
}

void CarDatas::MakePoliceCar() {
    if (!PoliceCar) {
        if (!policeBar_) FindPoliceLights();
        // A car without a light bar cannot be a police car.
        if (!policeBar_) return;
        CreatePoliceHorn();
        PoliceCar = true;
        ApplyPoliceLightsBlink();
    }
    if (policeBar_) policeBar_->SetActive(true);
}

void CarDatas::DisablePolice() {
    PoliceCar = false;
    if (policeBar_) policeBar_->SetActive(false);
}
