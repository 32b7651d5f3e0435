#pragma once
// A button target that leaves a level or free drive for the start scene, dropping
// any online connection first.
#include "engine/core/Component.h"

class OpenMainMenu : public engine::Behaviour {
public:
    void OpenMain();
};
