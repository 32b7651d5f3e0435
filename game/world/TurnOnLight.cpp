/*
 * Registers the marker component by name; it adds no behaviour.
 */
#include "game/world/TurnOnLight.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(TurnOnLight);
