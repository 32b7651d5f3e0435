/*
 * Tells whether the player owns a tuning item for the current car.
 */
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/TuningItem.h"

bool PlayerDatas::isBought(int i) { return TuningItem::IsBought(i, V::carId); }
