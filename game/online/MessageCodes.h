#pragma once
// Byte codes of the game's one remote call "SendValueStr" that the car systems send
// and receive.
#include <cstdint>

enum class MessageCode : uint8_t {
    RaceAtStartLine = 16,
    CarLock = 22,
    CarUnlock = 23,
    CarDamaged = 36,
    TowRequest = 37,
    TowAttach = 38,
    TowDetach = 39,
    TowSpacer = 40,
    CarLights = 41,
};
