#pragma once
// What the exterior screen's colour picker paints.
enum class ColorTarget { Car = 0, Vinyl = 1, Wheel = 2, Window = 3, BodyKit = 4, HeadLight = 5, Smoke = 6 };
