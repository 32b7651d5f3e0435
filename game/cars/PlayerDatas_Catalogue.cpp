// The two small per-car rules beside the catalogue: the shop price by shop
// position and the version of a car's downloadable interior.
#include <algorithm>
#include <array>

#include "engine/core/Log.h"
#include "game/core/PlayerDatas.h"

namespace {
// Cars whose downloadable interior is one shared bundle.
constexpr std::array<int, 8> kSharedInteriorCars{6, 7, 20, 21, 41, 44, 62, 46};
} // namespace

float PlayerDatas::carPrice(int i) {
    if (i < 0 || i > kLastShopPosition) {
        engine::Log::Warning("carPrice: ", i, " is not a shop position (0..", kLastShopPosition, ")");
        i = std::clamp(i, 0, kLastShopPosition);
    }
    int price;
    if (i < 15) price = 15000 + 2000 * i;
    else if (i < 36) price = 4000 * i - 15000;
    else if (i < 46) price = 6000 * i - 85000;
    else if (i < kLastShopPosition) price = 15000 * i - 475000;
    else price = 1000000;
    return float(price);
}

int PlayerDatas::GetVersionOfInterier(int ToCheck) {
    return std::find(kSharedInteriorCars.begin(), kSharedInteriorCars.end(), ToCheck) != kSharedInteriorCars.end()
               ? 1
               : ToCheck;
}
