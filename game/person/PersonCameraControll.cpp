#include "game/person/PersonCameraControll.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(PersonCameraControll);
