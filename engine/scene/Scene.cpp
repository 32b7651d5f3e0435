/*
 * Owns its objects in one flat list whatever their depth; the hierarchy lives in their transforms.
 * Add, Release and Adopt move ownership between scenes, and Add and Release keep each object's
 * scene_ pointer in step with it.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_set>

namespace engine {

Scene::Scene(std::string name, int buildIndex, std::string file)
    : name_(std::move(name)), buildIndex_(buildIndex), file_(std::move(file)) {}

Scene::~Scene() {
    // Children first would be fine too; objects do not own each other.
    for (auto& o : objects_) o->scene_ = nullptr;
    // The back pointers are cleared first, so code that runs during destruction finds no scene
    // rather than one half torn down.
    objects_.clear();
}

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent() && !o->isDestroying()) roots.push_back(o.get());
    return roots;
}

// Roots may share a name, so one that lacks the rest of the path does not end the search. Roots
// being destroyed are not considered.
SceneObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (auto* r : GetRootGameObjects()) {
        if (r->name() != rootName) continue;
        if (slash == std::string_view::npos) return r;
        if (auto* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

SceneObject* Scene::Add(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

// The caller becomes the owner; ignoring the result destroys the object. Null means the object is
// not in this scene.
std::unique_ptr<SceneObject> Scene::Release(SceneObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == object; });
    if (it == objects_.end()) return nullptr;
    auto owned = std::move(*it);
    objects_.erase(it);
    owned->scene_ = nullptr;
    return owned;
}

void Scene::Adopt(SceneObject* object) {
    // The tree's objects that live elsewhere, moved with one pass over each scene they leave.
    std::unordered_set<const SceneObject*> moving;
    std::vector<Scene*> sources;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        // Objects already here, or held by no scene, stay as they are.
        if (o->scene_ && o->scene_ != this) {
            moving.insert(o);
            if (std::find(sources.begin(), sources.end(), o->scene_) == sources.end()) sources.push_back(o->scene_);
        }
        // Children are visited even when their parent does not move, since a tree may be spread
        // over several scenes.
        for (auto* c : o->transform().children()) stack.push_back(&c->gameObject());
    }
    std::vector<std::unique_ptr<SceneObject>> owned;
    for (auto* s : sources) s->ReleaseIf([&](const SceneObject& o) { return moving.count(&o) > 0; }, owned);
    for (auto& o : owned) Add(std::move(o));
}

} // namespace engine
