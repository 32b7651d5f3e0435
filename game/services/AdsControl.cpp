#include "game/services/AdsControl.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AdsControl);
