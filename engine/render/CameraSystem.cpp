/*
 * Keeps a list of cameras in the order they were added and, when told to render, draws the active
 * ones, lowest depth first. The list holds references, so readers skip entries whose camera is
 * gone.
 */
#include "engine/render/CameraSystem.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {

void CameraSystem::Add(Camera* camera) {
    for (auto& c : cameras_)
        if (c.get() == camera) return;
    cameras_.emplace_back(camera);
}

void CameraSystem::Remove(Camera* camera) {
    // Entries whose camera is gone are dropped along the way.
    cameras_.erase(std::remove_if(cameras_.begin(), cameras_.end(),
                                  [camera](const Ref<Camera>& c) { return !c || c.get() == camera; }),
                   cameras_.end());
}

std::vector<Camera*> CameraSystem::cameras() const {
    std::vector<Camera*> out;
    for (auto& c : cameras_)
        if (c) out.push_back(c.get());
    // Stable, so depths 1, 0, 1 render as second, first, third.
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* CameraSystem::main() const {
    for (auto& c : cameras_)
        if (c && c->gameObject().CompareTag("MainCamera")) return c.get();
    return nullptr;
}

void CameraSystem::RenderCameras() {
    // cameras() returns a separate list, so changes to cameras_ do not disturb this loop.
    for (auto* c : cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        c->RecordRender(false);
        ++frameRenders_;
    }
}

} // namespace engine
