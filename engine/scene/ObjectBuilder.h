#pragma once
// Builds object trees from the JSON of scene and prefab files:
//   {"name": "Camera", "tag": "MainCamera", "layer": 0, "active": true,
//    "position": [0, 1, -5], "rotation": [10, 0, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Camera", "enabled": true, "fields": {"fieldOfView": 60}}],
//    "children": [ ... ]}
// An object may instead name a prefab: {"prefab": "car13", "name": ..., "position": ...}.
// References between objects are written as paths ("Camera/Head") and resolved
// once every object of the file exists. Errors name the file and the object path.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/FieldVisitor.h"

namespace engine {

class Scene;

class ObjectBuilder {
public:
    ObjectBuilder(Scene& scene, std::string file, bool asTemplate = false);

    // Builds one object tree under `parent` (or as a root); null (logged) when the node is unusable.
    SceneObject* Build(const nlohmann::json& node, Transform* parent = nullptr);
    // Resolves the reference fields read so far.
    void ResolveReferences();

    const std::vector<SceneObject*>& roots() const { return roots_; }
    const std::vector<Component*>& components() const { return components_; }
    int errors() const { return errors_; }

private:
    struct PendingRef {
        RefSlot slot;
        std::string path;
        std::string where;
    };
    SceneObject* BuildOne(const nlohmann::json& node, Transform* parent, const std::string& parentPath);
    void ApplyTransform(SceneObject& obj, const nlohmann::json& node, const std::string& where);
    SceneObject* FindPath(const std::string& path) const;

    Scene& scene_;
    std::string file_;
    bool asTemplate_;
    std::vector<SceneObject*> roots_;
    std::vector<Component*> components_;
    std::vector<PendingRef> refs_;
    int errors_ = 0;
};

} // namespace engine
