#pragma once
// The game camera on the main camera object. Here: its registration and its target;
// the following, orbit and glide come with the game camera's own subsystem step.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class CarCameras : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
};
