// The stored body-kit choice of each car as the list of variants to install.
#include <string>

#include "engine/prefs/Prefs.h"
#include "game/core/PlayerDatas.h"

std::vector<int> PlayerDatas::AllTypesToInstall(int carID) {
    constexpr int kEntries = 9, kNothingChosen = -2, kCar118 = 118;
    std::vector<int> types(kEntries);
    for (int t = 0; t < kEntries; ++t)
        types[size_t(t)] = engine::Prefs::GetInt("type" + std::to_string(t) + "_" + std::to_string(carID), kNothingChosen);
    if (carID == kCar118) {
        // This car always wears variant 2 of its bumpers and hood, and roof intake 4
        // until the player chooses another.
        types[1] = types[2] = types[4] = 2;
        if (types[6] == kNothingChosen) types[6] = 4;
    }
    return types;
}
