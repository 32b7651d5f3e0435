// Lane tracking of a car along the lane point arrays. It comes with keep-lane
// assistance; until then the repeated call only says that it ran.
#include "game/cars/CarDatas.h"

void CarDatas::UpdateCurrentRow() { NotBuiltYet("UpdateCurrentRow"); }
