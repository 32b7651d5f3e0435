#pragma once
// The enabled cameras of an engine; renders them in the camera phase of each frame,
// lowest depth first (equal depths in the order they were enabled).
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class Camera;

class CameraSystem : public EngineSystem {
public:
    void Add(Camera* camera);
    void Remove(Camera* camera);
    // In render order.
    std::vector<Camera*> cameras() const;
    Camera* main() const;
    // Renders by the frame loop so far, over all cameras.
    long frameRenders() const { return frameRenders_; }

    void RenderCameras() override;

private:
    std::vector<Ref<Camera>> cameras_;  // references, so a camera freed without OnDisable reads as gone
    long frameRenders_ = 0;
};

} // namespace engine
