// Body and interior loading of a car. The loading itself comes with the car
// assembly; until then these operations only say that they were asked for.
#include "game/cars/CarDatas.h"

void CarDatas::ShowLowInterior() { NotBuiltYet("ShowLowInterior"); }
