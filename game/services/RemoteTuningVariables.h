#pragma once
// Remote settings, on the main-menu camera object (fetching and applying them
// comes with the services subsystem).
#include "engine/core/Component.h"

class RemoteTuningVariables : public engine::Behaviour {};
