// The owned-car list of the main menu: one "car" + number key per car, 1 = owned.
#include <algorithm>
#include <string>

#include "engine/prefs/Prefs.h"
#include "game/core/MainController.h"
#include "game/core/V.h"

using engine::Prefs;

namespace {
// Car numbers with an ownership key.
constexpr int kLastCarNumber = 220;
} // namespace

void MainController::LoadBoughtCars() {
    // The first free car is always owned.
    Prefs::SetInt("car" + std::to_string(V::firstFreeCar), 1);
    AvailableCars.clear();
    for (int i = 0; i <= kLastCarNumber; ++i)
        if (Prefs::GetInt("car" + std::to_string(i), 0) == 1) AvailableCars.push_back(i);
}

int MainController::getArrayIndexInCarOreder(int carid) const {
    const auto it = std::find(CarOrder.begin(), CarOrder.end(), carid);
    return it == CarOrder.end() ? 0 : int(it - CarOrder.begin());
}
