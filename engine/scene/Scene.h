#pragma once
// A loaded scene: it owns its objects (roots and their children).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneObject.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex, std::string file);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& file() const { return file_; }
    bool isLoaded() const { return loaded_; }
    bool loading() const { return loading_; }
    // While loading, no hooks run for the scene's objects.
    void SetLoading(bool on) { loading_ = on; }

    std::vector<SceneObject*> GetRootGameObjects() const;
    // A root by name, then a path below it: "Camera/Head".
    SceneObject* Find(std::string_view path) const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    // Takes ownership of a new object (and none of its children: each object is added itself).
    SceneObject* Add(std::unique_ptr<SceneObject> object);
    // Moves an object and its descendants here from their scene.
    void Adopt(SceneObject* object);
    // Gives up ownership of one object.
    std::unique_ptr<SceneObject> Release(SceneObject* object);

private:
    friend class Engine;
    friend class Scenes;
    friend class ResourceStore;
    friend class SceneLoadGuard;
    std::string name_;
    int buildIndex_;
    std::string file_;
    bool loaded_ = false;
    bool loading_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;

    // Gives up ownership of every object `pick` chooses, in one pass (many objects leave at
    // once: a destroyed tree, an unload, a move to another scene); appends them to `out`.
    template <class Pick> void ReleaseIf(Pick&& pick, std::vector<std::unique_ptr<SceneObject>>& out) {
        size_t kept = 0;
        for (size_t i = 0; i < objects_.size(); ++i) {
            if (pick(*objects_[i])) {
                objects_[i]->scene_ = nullptr;
                out.push_back(std::move(objects_[i]));
            } else {
                if (kept != i) objects_[kept] = std::move(objects_[i]);
                ++kept;
            }
        }
        objects_.resize(kept);
    }
};

} // namespace engine
