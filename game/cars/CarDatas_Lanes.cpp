// Lane tracking of a car along the lane point arrays. The repeated call only logs
// that it ran; no lane is tracked.
#include "game/cars/CarDatas.h"

void CarDatas::UpdateCurrentRow() { NotBuiltYet("UpdateCurrentRow"); }
