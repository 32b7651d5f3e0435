// The level-select grid of the main menu and of level scenes.
#include "game/core/MainController.h"

void MainController::LoadParkingLevelsMenu() {}
