#pragma once
// The state dump the headless game writes at exit: loaded scenes, the fields of V
// and every object's path, active flag, world pose and (with a body) velocity.
#include <nlohmann/json.hpp>

nlohmann::json DumpGameState();
