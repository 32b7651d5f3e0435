// The scripted driver of the car tests, registered in this binary too.
#include "engine/core/ComponentRegistry.h"
#include "game/driving/CarStepOrder.h"
#include "tests/game/cars/AssemblyFixture.h"

ENGINE_REGISTER_COMPONENT_ORDER(TestDriver, carstep::Controller);
