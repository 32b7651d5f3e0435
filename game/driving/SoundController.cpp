#include "game/driving/SoundController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "game/driving/ExhaustSystem.h"

ENGINE_REGISTER_COMPONENT(SoundController);

void SoundController::Fields(engine::FieldVisitor& f) { f("exhaustSystem", exhaustSystem); }
