#pragma once
// Base of everything a scene holds: scene objects and their components.
// Each object has a shared liveness handle; `Ref<T>` holds the handle, so a
// reference reads as empty once the object is gone and never dangles.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

struct ObjectHandle {
    Object* object = nullptr;  // null once the object is destroyed
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    uint64_t instanceId() const { return id_; }
    const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }
    // True from the call of Destroy until the object is gone at the end of the frame.
    bool isDestroying() const { return destroying_; }
    // How many objects have been freed in this process so far: while it has not
    // changed, every object seen alive before is still alive.
    static uint64_t freedCount();

protected:
    std::string name_;

private:
    friend class Engine;
    friend class SceneObject;
    uint64_t id_;
    bool destroying_ = false;
    std::shared_ptr<ObjectHandle> handle_;
};

} // namespace engine
