/*
 * Builds a scene object around its Transform, attaches components and keeps a cached active state
 * in step with the parent chain. SetActive and a parent change first refresh that cache down the
 * tree, then report to the Engine only if this object's own answer flipped and hooks may run.
 * Attaching fills in a component's back pointers before the Engine hears of it, because its Awake
 * may run, and even destroy it, inside that call.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

SceneObject::SceneObject(std::string name) {
    name_ = std::move(name);
    auto t = std::make_unique<Transform>();
    t->object_ = this;
    t->transform_ = t.get();
    t->isTransform_ = true;
    t->awoken_ = true;
    t->started_ = true;
    transform_ = t.get();
    // Goes in first, so the destructor's reverse walk frees it after the components attached
    // later.
    components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
    // Components go first, while the object is still whole.
    for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
    components_.clear();
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("layer ", layer, " out of range 0..31 on \"", name_, "\"");
        return;
    }
    layer_ = layer;
}

void SceneObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_->parent_;
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // Unchanged here means unchanged below: each child's answer depends only on its own
    // flag and this one's.
    if (now == activeInHierarchy_) return;
    // Stored before the recursion, since each child reads it through its parent. With a child
    // switched off itself, turning this object on leaves that child's answer false, and the walk
    // stops there.
    activeInHierarchy_ = now;
    HookStateChanged();
    for (auto* child : transform_->children_) child->gameObject().RefreshActiveInHierarchy();
}

void SceneObject::SetActiveSilently(bool active) {
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

bool SceneObject::hooksLive() const {
    if (isTemplate_) return false;
    if (scene_ && scene_->loading()) return false;
    return Engine::HasCurrent();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy();
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    const bool now = activeInHierarchy();
    // Under an inactive parent both are false: the flag is kept but nothing is reported.
    if (!hooksLive() || was == now) return;
    if (now) Engine::Current().OnObjectActivated(*this);
    else Engine::Current().OnObjectDeactivated(*this);
}

void SceneObject::OnParentChanged(bool wasActive) {
    // Passes that run some orders tree by tree regroup with the object's new tree.
    HookStateChanged();
    RefreshActiveInHierarchy();
    // A child lives in its parent's scene.
    auto* parent = transform_->parent();
    // Needs a scene on both sides; an object that has none is not adopted here.
    if (parent && parent->gameObject().scene_ != scene_ && parent->gameObject().scene_ && scene_)
        parent->gameObject().scene_->Adopt(this);
    const bool now = activeInHierarchy();
    if (!hooksLive() || wasActive == now) return;
    if (now) Engine::Current().OnObjectActivated(*this);
    else Engine::Current().OnObjectDeactivated(*this);
}

Component* SceneObject::AddComponentByName(const std::string& typeName) {
    auto* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) {
        Log::Error("unknown component type \"", typeName, "\" on \"", Path(), "\"");
        return nullptr;
    }
    return AttachComponent(type->make());
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->object_ = this;
    c->transform_ = transform_;
    // Found by the dynamic type; an unregistered type keeps the order_ it already has.
    if (auto* type = ComponentRegistry::Instance().Find(std::type_index(typeid(*c)))) c->order_ = type->order;
    components_.push_back(std::move(component));
    // A copy, not a reference: it keeps the handle readable if the component is freed during the
    // call below.
    const auto handle = c->handle();
    if (Engine::HasCurrent() && !isTemplate_) Engine::Current().OnComponentAttached(*c, hooksLive());
    return handle->object ? c : nullptr;  // null when its Awake destroyed it at once
}

SceneObject* SceneObject::Find(std::string_view path) const {
    auto* t = transform_->Find(path);
    return t ? &t->gameObject() : nullptr;
}

} // namespace engine
