#include "game/core/CarCamerasController.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(CarCamerasController);

void CarCamerasController::SetCamera(int, engine::Transform*, bool) {}
