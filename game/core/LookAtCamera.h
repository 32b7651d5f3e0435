#pragma once
// Turns its object towards a camera (the main camera unless one is set): every
// frame, or once at start with lookOnlyOnAwake.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
}

class LookAtCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Camera> lookAtCamera;
    bool lookOnlyOnAwake = false;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    // Faces the camera once.
    void LookCam();
};
