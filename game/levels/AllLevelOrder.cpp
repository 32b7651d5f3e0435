/*
 * Registers the level list component, whose members are defined in its header.
 */
#include "game/levels/AllLevelOrder.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AllLevelOrder);
