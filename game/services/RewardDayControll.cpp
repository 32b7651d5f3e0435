/*
 * Registers an otherwise empty behaviour under its class name.
 */
#include "game/services/RewardDayControll.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(RewardDayControll);
