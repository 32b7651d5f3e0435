/*
 * Implements the camera component: its registration with the camera system, the mapping from
 * pixels to rays, and the record of its renders. Enabling adds the camera to the system's list and
 * disabling removes it; the static lookups read from that system. A render is noted in the
 * camera's own history and on its target texture before an open display is asked to draw it.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Time.h"
#include "engine/render/CameraSystem.h"
#include "engine/render/Display.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Camera);

Camera::Camera() : layerCullDistances_(kLayers, 0.f) {}

// All or nothing: a list of the wrong length is refused and the previous distances stay in force.
bool Camera::SetLayerCullDistances(const std::vector<float>& distances) {
    if (distances.size() != size_t(kLayers)) {
        Log::Warning("camera \"", gameObject().name(), "\": ", distances.size(), " cull distances refused, needs ", kLayers);
        return false;
    }
    layerCullDistances_ = distances;
    return true;
}

void Camera::Render() { RecordRender(true); }

// The screen size is raised to at least 1 by 1, because ScreenPointToRay divides by it.
Vec2 Camera::pixelSize() const {
    if (targetTexture) return Vec2(float(targetTexture->width()), float(targetTexture->height()));
    const auto& d = Engine::Current().device();
    return Vec2(float(std::max(1, d.screenWidth)), float(std::max(1, d.screenHeight)));
}

Ray Camera::ScreenPointToRay(const Vec3& position) const {
    // The drawing's projection: vertical half-extent from the field of view (or the
    // orthographic size), horizontal from the aspect of the target.
    const Vec2 size = pixelSize();
    const float aspect = size.x / std::max(size.y, 1.f);
    // Maps pixels to -1..1 across the target. On 1920 by 1080, the point (1440, 540) gives nx =
    // 0.5 and ny = 0. position.z is not used.
    const float nx = 2 * position.x / size.x - 1, ny = 2 * position.y / size.y - 1;
    const Transform& t = transform();
    const Quat rot = t.rotation();
    const float nearClip = std::max(nearClipPlane, 1e-3f);
    Ray ray;
    if (orthographic) {
        // Orthographic rays are parallel: the pixel shifts the origin and leaves the direction
        // alone.
        const Vec3 local(nx * orthographicSize * aspect, ny * orthographicSize, nearClip);
        ray.origin = t.position() + rot * local;
        ray.direction = rot * vec::Forward;
        return ray;
    }
    const float halfHeight = std::tan(glm::radians(fieldOfView) * 0.5f);
    const Vec3 local(nx * halfHeight * aspect, ny * halfHeight, 1);
    // `local` has a depth of 1, so scaling it by the near distance puts the origin on the near
    // plane, before it is normalized for the direction.
    ray.origin = t.position() + rot * (local * nearClip);
    ray.direction = glm::normalize(rot * local);
    return ray;
}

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
    // Drops the oldest entry, so the history never grows beyond kHistory.
    if (renders_.size() > kHistory) renders_.pop_front();
    if (targetTexture) targetTexture->RecordRender(frame, gameObject().name());
    if (auto* display = Display::Find(); display && display->isOpen()) display->DrawCamera(*this);
}

Camera* Camera::main() {
    // The system may not exist, in which case there is no main camera and callers get null.
    auto* sys = Engine::Current().findSystem<CameraSystem>();
    return sys ? sys->main() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    auto* sys = Engine::Current().findSystem<CameraSystem>();
    return sys ? sys->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() { Engine::Current().system<CameraSystem>().Add(this); }

void Camera::OnDisable() {
    // Uses the lookup that may give null, so disabling a camera without a camera system does
    // nothing.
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
    // The visitor may have filled in a list of another length. Unlike SetLayerCullDistances, this
    // repairs it: a short list is padded with zeros and a long one is cut, so there is again one
    // distance per layer.
    if (layerCullDistances_.size() != size_t(kLayers)) {
        Log::Warning("camera: ", layerCullDistances_.size(), " cull distances, needs ", kLayers, "; the rest are 0");
        layerCullDistances_.resize(kLayers, 0.f);
    }
    f("layerCullSpherical", layerCullSpherical);
}

} // namespace engine
