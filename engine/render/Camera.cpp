#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/CameraSystem.h"
#include "engine/render/Display.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

Camera::Camera() : layerCullDistances_(kLayers, 0.f) {}

bool Camera::SetLayerCullDistances(const std::vector<float>& distances) {
    if (distances.size() != size_t(kLayers)) {
        Log::Warning("camera \"", gameObject().name(), "\": ", distances.size(), " cull distances refused, needs ", kLayers);
        return false;
    }
    layerCullDistances_ = distances;
    return true;
}

void Camera::Render() { RecordRender(true); }

void Camera::RecordRender(bool onDemand) {
    const long frame = Time::frameCount();
    ++renderCount_;
    lastRenderFrame_ = frame;
    CameraRender r;
    r.frame = frame;
    r.target = targetTexture;
    r.toScreen = !targetTexture;
    r.onDemand = onDemand;
    renders_.push_back(r);
    if (renders_.size() > kHistory) renders_.pop_front();
    if (targetTexture) targetTexture->RecordRender(frame, gameObject().name());
    if (auto* display = Display::Find(); display && display->isOpen()) display->DrawCamera(*this);
}

Camera* Camera::main() {
    auto* sys = Engine::Current().findSystem<CameraSystem>();
    return sys ? sys->main() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    auto* sys = Engine::Current().findSystem<CameraSystem>();
    return sys ? sys->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() { Engine::Current().system<CameraSystem>().Add(this); }

void Camera::OnDisable() {
    if (auto* sys = Engine::Current().findSystem<CameraSystem>()) sys->Remove(this);
}

void Camera::Fields(FieldVisitor& f) {
    f("fieldOfView", fieldOfView);
    f("nearClipPlane", nearClipPlane);
    f("farClipPlane", farClipPlane);
    f("orthographic", orthographic);
    f("orthographicSize", orthographicSize);
    f("clearFlags", clearFlags);
    f("backgroundColor", backgroundColor);
    f("cullingMask", cullingMask);
    f("depth", depth);
    f("targetTexture", targetTexture);
    f("layerCullDistances", layerCullDistances_);
    if (layerCullDistances_.size() != size_t(kLayers)) {
        Log::Warning("camera: ", layerCullDistances_.size(), " cull distances, needs ", kLayers, "; the rest are 0");
        layerCullDistances_.resize(kLayers, 0.f);
    }
    f("layerCullSpherical", layerCullSpherical);
}

} // namespace engine
