#pragma once
// On catalogue and rim entries of the exterior screen: forwards a tap on the entry
// to the screen (a sticker catalogue entry) or to the garage presenter (a rim).
#include "engine/core/Component.h"

class SelectSticker : public engine::Behaviour {
public:
    void Select(engine::SceneObject* entry);
    void SelectWheel(engine::SceneObject* entry);
};
