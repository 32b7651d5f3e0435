#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components.
// Scenes own their objects; a component belongs to its object.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "Object");
    ~SceneObject() override;

    Transform& transform() { return *transform_; }
    const Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    // Layers are 0..31; other values are refused with a log line.
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    // This object and every ancestor active. Kept up to date by every change of an active
    // flag or a parent, so the frame loop's per-component check is a load, not a walk.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Components. Null when the new component's Awake destroyed it (or this object) at once.
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    template <class T> T* GetOrAddComponent() {
        if (auto* c = GetComponent<T>()) return c;
        return AddComponent<T>();
    }
    // Adds a component made by the registry from its type name; null (logged) for unknown names.
    Component* AddComponentByName(const std::string& typeName);
    Component* AttachComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroying()) out.push_back(t);
        return out;
    }
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* c = GetComponent<T>()) return c;
        for (auto* child : transform_->children())
            if (auto* c = child->gameObject().GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isTemplate() const { return isTemplate_; }
    // Engine side, for builders: mark as a resource template / set the flag without hooks.
    void MarkTemplate() {
        isTemplate_ = true;
        HookStateChanged();
    }
    void SetActiveSilently(bool active);
    // Whether hooks may run for this object now (not a template, not mid-load).
    bool hooksLive() const;

    // Finds a descendant by path "a/b" (relative to this object).
    SceneObject* Find(std::string_view path) const;
    std::string Path() const { return transform_->Path(); }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;
    friend class Transform;
    friend class ObjectBuilder;
    friend class ResourceStore;
    void OnParentChanged(bool wasActive);
    // Recomputes activeInHierarchy_ from the own flag and the parent's, and below it for as
    // long as the answer changes. Called after any change of activeSelf_ or of the parent.
    void RefreshActiveInHierarchy();
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* c : GetComponents<T>()) out.push_back(c);
        for (auto* child : transform_->children())
            child->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf_ of this object and all its ancestors
    bool isTemplate_ = false;  // a prefab held by the resources: no hooks run
    bool dontDestroyOnLoad_ = false;
    uint64_t tearDown_ = 0;  // the teardown call that frees this object, 0 before
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

inline bool Component::isActiveAndEnabledInline() const {
    return enabled_ && !isDestroying() && object_ && object_->activeInHierarchy() && !object_->isTemplate();
}

template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return object_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return object_->GetComponentsInChildren<T>(inc);
}

} // namespace engine
