#include "game/world/FreeDriveControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "game/core/V.h"

// Registers before the scene controller refreshes the money labels at scene start.
ENGINE_REGISTER_COMPONENT_ORDER(FreeDriveControl, -50);

void FreeDriveControl::Fields(engine::FieldVisitor& f) { f("moneyLabels", moneyLabels); }

void FreeDriveControl::Awake() { V::freeDriveControl = this; }
