#include "game/driving/TweenAlpha2.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(TweenAlpha2);
