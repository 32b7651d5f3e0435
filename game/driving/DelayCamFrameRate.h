#pragma once
// Renders a mirror camera by hand, at an interval that grows with its distance from
// the main camera (0.04 s per metre) and not at all beyond 50 m; a camera without
// its mirror surface never renders. The camera itself no longer renders with the
// frame loop. The loop stops when the object is deactivated and is restarted, from
// the beginning, by RestartCoroutine.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class SceneObject;
} // namespace engine

class DelayCamFrameRate : public engine::Behaviour {
public:
    static constexpr float kMaxDistance = 50.f;   // m
    static constexpr float kDelayPerMetre = 0.04f;  // s

    engine::Ref<engine::Camera> cam;
    float delay = 0.05f;
    engine::Ref<engine::SceneObject> mirror;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    // Only while the object is active: the render loop starts again from the beginning.
    void RestartCoroutine();

private:
    engine::Routine RenderLoop();
};
