// The owned-car list and the showroom view of the main menu (filled by the
// garage and showroom subsystem step).
#include "game/core/MainController.h"

void MainController::LoadBoughtCars() {}

void MainController::FromSellCars() {}
