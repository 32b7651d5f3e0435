#include "game/core/CarCameras.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(CarCameras);

void CarCameras::Fields(engine::FieldVisitor& f) { f("target", target); }

void CarCameras::Start() { V::carCameras = this; }
