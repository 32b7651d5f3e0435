// The main-menu intro car seen from the scene controller (filled by the intro-car
// and vehicle subsystem steps): "calc" recomputes the car's engine values,
// "onCarStack" stops a car that never reached its stop point.
#include "game/core/MainController.h"

void MainController::calc() {}

void MainController::onCarStack() {}
