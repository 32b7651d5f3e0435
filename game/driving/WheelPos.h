#pragma once
// A wheel's place on its car.
enum class WheelPos { FRONT_LEFT = 0, FRONT_RIGHT = 1, REAR_LEFT = 2, REAR_RIGHT = 3 };
