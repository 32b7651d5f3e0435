#pragma once
// The advertising component on the main camera object; it shows no rewarded videos.
#include "engine/core/Component.h"

class AdsControl : public engine::Behaviour {};
