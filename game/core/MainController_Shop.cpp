// The owned-car list and the showroom view of the main menu.
#include "game/core/MainController.h"

void MainController::LoadBoughtCars() {}

void MainController::FromSellCars() {}
