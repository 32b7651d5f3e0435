// The settings handlers the scene start calls: driving aid, language toggles,
// steering buttons.
#include "game/core/MainController.h"

void MainController::PresetArcader() {}

void MainController::SetLangueToggles() {}

void MainController::SetSteering() {}

