// Paint and materials of a car: the paint material, stored colours and stickers.
// They come with the paint code; until then these operations only say that they
// were asked for.
#include "game/cars/CarDatas.h"

void CarDatas::CreateFirstMat() { NotBuiltYet("CreateFirstMat"); }
void CarDatas::LoadDecals() { NotBuiltYet("LoadDecals"); }
void CarDatas::SetWindowColor() { NotBuiltYet("SetWindowColor"); }
void CarDatas::ApplyTruckWheels() { NotBuiltYet("ApplyTruckWheels"); }
