/*
 * Registers an empty behaviour so scenes can attach it by name.
 */
#include "game/services/RemoteTuningVariables.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(RemoteTuningVariables);
