/*
 * Registers TestDriver by name, stepped in the order of carstep::Controller.
 */
#include "tests/game/cars/AssemblyFixture.h"

#include "engine/core/ComponentRegistry.h"
#include "game/driving/CarStepOrder.h"

ENGINE_REGISTER_COMPONENT_ORDER(TestDriver, carstep::Controller);
