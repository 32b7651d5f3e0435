#pragma once
// The daily reward, on the main-menu camera object (its days and payouts come
// with the services subsystem).
#include "engine/core/Component.h"

class RewardDayControll : public engine::Behaviour {};
