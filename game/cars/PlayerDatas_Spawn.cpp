// Spawning and preparing cars. The parked-car set-up comes with the car spawn and
// assembly; until then it only says that it was asked for.
#include "engine/core/Log.h"
#include "game/core/PlayerDatas.h"

void PlayerDatas::SetUnUsedCar(engine::SceneObject& car) {
    engine::Log::Debug("PlayerDatas: SetUnUsedCar of \"", car.name(), "\" is not built yet");
}
