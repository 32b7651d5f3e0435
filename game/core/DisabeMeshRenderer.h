#pragma once
// Hides auxiliary geometry: switches its object's mesh renderer off, nothing else.
#include "engine/core/Component.h"

class DisabeMeshRenderer : public engine::Behaviour {
public:
    void Awake() override;
};
