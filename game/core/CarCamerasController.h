#pragma once
// The camera-preset switcher on the main camera object (the presets themselves
// come with the camera presets' own subsystem step).
#include "engine/core/Component.h"

class CarCamerasController : public engine::Behaviour {
public:
    // Switches to preset `index` around `target`.
    void SetCamera(int index, engine::Transform* target, bool immediate);
};
