#pragma once
// A marker the scenes put on lamp objects; it does nothing by itself.
#include "engine/core/Component.h"

class TurnOnLight : public engine::Behaviour {};
