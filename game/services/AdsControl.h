#pragma once
// The advertising component on the main camera object (rewarded videos come with
// the services subsystem).
#include "engine/core/Component.h"

class AdsControl : public engine::Behaviour {};
