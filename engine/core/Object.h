#pragma once
// Base of everything a scene holds: scene objects and their components.
// Each object has a shared liveness handle; `Ref<T>` holds the handle, so a
// reference reads as empty once the object is gone and never dangles.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ObjectHandle.h"

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    uint64_t instanceId() const { return id_; }
    const HandlePtr& handle() const { return handle_; }
    // True from the call of Destroy until the object is gone at the end of the frame.
    bool isDestroying() const { return destroying_; }
    // How many objects have been freed in this process so far: while it has not
    // changed, every object seen alive before is still alive.
    static uint64_t freedCount();
    // Counts every change that may stop a component's per-frame hooks: an enabled flag,
    // an object's active state or template mark, a destroy, a freed object, a hook its
    // type turned out not to have. While it stands still, a component the frame loop
    // found live is live still, and the loop calls it without reading its flags again.
    static uint64_t hookStateVersion() { return hookState_.load(std::memory_order_relaxed); }
    static void HookStateChanged() { hookState_.fetch_add(1, std::memory_order_relaxed); }

    // Objects of a type lie side by side in memory (see ObjectArena).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

protected:
    std::string name_;

private:
    friend class Engine;
    friend class SceneObject;
    uint64_t id_;
    bool destroying_ = false;
    HandlePtr handle_;
    static inline std::atomic<uint64_t> hookState_{1};
};

} // namespace engine
