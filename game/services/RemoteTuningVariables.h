#pragma once
// Remote settings, on the main-menu camera object. It holds their defaults; it
// fetches nothing.
#include "engine/core/Component.h"

class RemoteTuningVariables : public engine::Behaviour {};
