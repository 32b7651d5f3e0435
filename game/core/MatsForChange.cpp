#include "game/core/MatsForChange.h"

#include "engine/core/ComponentRegistry.h"
#include "game/core/V.h"

// Registers before the scene controller applies the quality level of the scene.
ENGINE_REGISTER_COMPONENT_ORDER(MatsForChange, -100);

void MatsForChange::Awake() { V::matsForChange = this; }
