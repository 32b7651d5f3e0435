// A car's attachments: mirrors, parking-sensor triggers, map icon and bottom
// shadow. They come with the attachment code; until then these operations only
// say that they were asked for.
#include "game/cars/CarDatas.h"

void CarDatas::DisableMirrors() { NotBuiltYet("DisableMirrors"); }
void CarDatas::CreateParkingTriggers() { NotBuiltYet("CreateParkingTriggers"); }
void CarDatas::CreateMapIcon() { NotBuiltYet("CreateMapIcon"); }
void CarDatas::createCarShadow() { NotBuiltYet("createCarShadow"); }
