// The owned-car list and the showroom view of the main menu.
#include <algorithm>
#include <string>

#include "engine/prefs/Prefs.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

void MainController::LoadBoughtCars() {
    // The free car is always owned; the others by their ownership key "car" + number.
    AvailableCars.clear();
    for (int car : ShopCarOrder())
        if (car == V::firstFreeCar || engine::Prefs::GetInt("car" + std::to_string(car), 0) == 1)
            AvailableCars.push_back(car);
    if (std::find(AvailableCars.begin(), AvailableCars.end(), V::firstFreeCar) == AvailableCars.end())
        AvailableCars.push_back(V::firstFreeCar);
    std::sort(AvailableCars.begin(), AvailableCars.end());
}

void MainController::FromSellCars() {}
