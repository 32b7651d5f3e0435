#pragma once
// Components live on scene objects; the engine calls their hooks in the frame
// order of the engine loop. A `Behaviour` is a component with game logic.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
class FieldVisitor;
class Engine;
struct TimedCall;

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const { return *transform_; }
    const std::string& tag() const;

    // Enabled flag of the component itself; hooks run only while enabled and
    // while its object is active in the hierarchy.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled, object active in hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;

    // Registered type name ("" for unregistered types).
    const std::string& typeName() const;
    int executionOrder() const { return order_; }

    // Editable fields: one function names them all, for loading, copying and dumping.
    virtual void Fields(FieldVisitor& f) {}

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base per-frame hooks only note that the type does not override them, so
    // the frame loop skips that hook of this component from then on.
    virtual void Update() { NoteSkipped(skipsUpdate_); }
    virtual void FixedUpdate() { NoteSkipped(skipsFixedUpdate_); }
    virtual void LateUpdate() { NoteSkipped(skipsLateUpdate_); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Sibling components.
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    // Timed calls by name, on scaled time. A zero delay fires next frame.
    void Invoke(const std::string& name, float delay, std::function<void()> fn);
    void InvokeRepeating(const std::string& name, float delay, float rate, std::function<void()> fn);
    void CancelInvoke(const std::string& name);
    void CancelInvoke();
    bool IsInvoking(const std::string& name) const;
    bool IsInvoking() const;

    // Stepwise routines; they end with the component and stop when its object is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class SceneObject;
    // isActiveAndEnabled's test, inline for the engine's frame loop, which makes it for every
    // live component in every pass (defined in SceneObject.h). The component's own flags come
    // first: only a component that passes them has its object read.
    inline bool isActiveAndEnabledInline() const;
    static void NoteSkipped(bool& skips) {
        if (skips) return;
        skips = true;
        HookStateChanged();
    }
    SceneObject* object_ = nullptr;
    // The object's transform, kept here so that reaching it reads no more than the component.
    Transform* transform_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool skipsUpdate_ = false;
    bool skipsFixedUpdate_ = false;
    bool skipsLateUpdate_ = false;
    bool tornDown_ = false;       // OnDisable/OnDestroy have run; it is freed by whoever began that
    bool isTransform_ = false;
    int order_ = 0;
    uint64_t seq_ = 0;
    std::vector<std::shared_ptr<TimedCall>> timedCalls_;
};

// Game logic components derive from Behaviour.
class Behaviour : public Component {};

} // namespace engine
