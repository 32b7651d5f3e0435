#pragma once
// A camera: projection, clearing, culling and an optional render texture target.
// An enabled camera renders once a frame in the camera phase, in order of depth;
// Render() renders it once more at once, enabled or not (mirrors, the mini-map).
// Every render is recorded: the frame, the target, and whether it was asked for.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {

class RenderTexture;

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct CameraRender {
    long frame = 0;
    std::weak_ptr<RenderTexture> target;  // empty: the screen
    bool toScreen = true;
    bool onDemand = false;  // by Render() rather than the frame loop
};

class Camera : public Component {
public:
    static constexpr int kLayers = 32;

    Camera();

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the visible height
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0.f};
    int cullingMask = -1;  // bit per layer
    float depth = 0.f;
    std::shared_ptr<RenderTexture> targetTexture;

    // Per-layer cull distances (0 = the far clip plane).
    const std::vector<float>& layerCullDistances() const { return layerCullDistances_; }
    // Needs exactly 32 values; anything else is refused with a log line.
    bool SetLayerCullDistances(const std::vector<float>& distances);
    bool layerCullSpherical = false;

    // Renders once now into targetTexture (or the screen).
    void Render();

    // The ray from the near plane through a pixel (x, y; z ignored) of what the camera
    // draws into: its target texture, else the screen; pixels count from the bottom left.
    Ray ScreenPointToRay(const Vec3& position) const;
    // Width and height in pixels of what the camera draws into.
    Vec2 pixelSize() const;
    int renderCount() const { return renderCount_; }
    long lastRenderFrame() const { return lastRenderFrame_; }
    // The latest renders, oldest first (at most kHistory).
    static constexpr size_t kHistory = 64;
    const std::deque<CameraRender>& renders() const { return renders_; }

    // The first enabled camera tagged "MainCamera" (null when none).
    static Camera* main();
    // Enabled cameras on active objects, in the order they render.
    static std::vector<Camera*> allCameras();

    void Fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;

    // Engine side: one render, by the frame loop or on demand.
    void RecordRender(bool onDemand);

private:
    std::vector<float> layerCullDistances_;
    int renderCount_ = 0;
    long lastRenderFrame_ = -1;
    std::deque<CameraRender> renders_;
};

} // namespace engine
