// The settings handlers the scene start calls: driving aid, language toggles,
// steering buttons (filled by the settings handlers' subsystem step).
#include "game/core/MainController.h"

void MainController::PresetArcader() {}

void MainController::SetLangueToggles() {}

void MainController::SetSteering() {}

