#pragma once
// Small look-ups the level controller makes in its scene: the first component of a
// type among the active scene's objects, a component by its registered type name,
// and setting named fields of a component whose type this subsystem does not link
// to (the car's trigger hub and touch controller, the game camera's glide).
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

namespace levels {

template <class T> T* FindInScene() {
    auto& scene = engine::SceneManager::GetActiveScene();
    for (const auto& root : scene.objects()) {
        if (!root || root->transform().parent()) continue;
        if (auto list = root->GetComponentsInChildren<T>(true); !list.empty()) return list.front();
    }
    return nullptr;
}

engine::Component* ComponentByName(engine::SceneObject& object, const std::string& typeName);

// Writes the fields of `values` into the component (names as its Fields list them);
// references are not set this way. Returns false when the component is missing.
bool SetFields(engine::Component* component, const nlohmann::json& values);

} // namespace levels
