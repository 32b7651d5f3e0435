#pragma once
// The start scene's component: loads the main menu, at once on devices with
// enough memory, otherwise with half-size textures a moment later.
#include "engine/core/Component.h"

class LaunchScene : public engine::Behaviour {
public:
    static constexpr int kLowMemoryMB = 1200;
    void Awake() override;
    void loadMaineMenu();
};
