#pragma once
// What a window reports: the mouse (as pixels, bottom-left origin), keys by their
// engine name ("A", "Space", "LeftArrow"), typed text, a new size, a close request.
#include <string>

#include "engine/math/Vec.h"

namespace engine {

struct WindowEvent {
    enum class Kind { MouseMove, MouseDown, MouseUp, Wheel, KeyDown, KeyUp, Text, Resized, Close } kind;
    Vec2 position{0, 0};  // mouse events
    int button = 0;       // 0 left, 1 right, 2 middle
    float wheel = 0;
    std::string key;      // key events: the engine's key name; text: what was typed
    int width = 0, height = 0;  // Resized
};

} // namespace engine
