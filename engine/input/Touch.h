#pragma once
// One finger on the screen during one frame. Positions are in screen pixels with
// the origin at the bottom left of the screen.
#include "engine/math/Vec.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};   // movement since the previous frame
    float deltaTime = 0;        // seconds since the previous change of this touch
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Canceled;
};

const char* TouchPhaseName(TouchPhase phase);

} // namespace engine
