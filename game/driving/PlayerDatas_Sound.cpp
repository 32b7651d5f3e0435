// Sound helpers of PlayerDatas: the burble sound set of a car number and the
// global engine mute used while the player talks.
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

int PlayerDatas::ExhaustBurbleType(int carID) {
    static constexpr int kType2[] = {0, 1, 3, 22, 24, 28, 30, 31, 45, 50, 54, 56, 76, 86, 88, 103};
    static constexpr int kType3[] = {4, 5, 9, 11, 12, 15, 17, 19, 35, 36, 43, 55, 57, 60, 61, 70, 85, 87};
    static constexpr int kType4[] = {6,  7,  8,  10, 14, 18, 20, 27, 32, 39, 40, 41,
                                     42, 44, 48, 49, 51, 58, 62, 65, 81, 82, 89};
    auto in = [carID](const auto& list) { return std::find(std::begin(list), std::end(list), carID) != std::end(list); };
    if (in(kType2)) return 2;
    if (in(kType3)) return 3;
    if (in(kType4)) return 4;
    return 1;
}

void PlayerDatas::AllEngineSoundEnabe(bool enable) {
    // Sources of cars that are gone are dropped from the list as it is walked.
    std::erase_if(V::allEngineSource, [](const auto& ref) { return !ref; });
    for (auto& source : V::allEngineSource) source->SetMute(!enable);
}
