#include "game/person/CarOutInControl.h"

#include "engine/core/ComponentRegistry.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(CarOutInControl);

void CarOutInControl::Awake() { V::carOutInControl = this; }
