#pragma once
// The fade a car model's glow indicator lamp comes with. Its presence marks the
// lamp as a glow lamp for the car's lights, which take its material and remove it.
#include "engine/ui/TweenAlpha.h"

class TweenAlpha2 : public ui::TweenAlpha {};
