#pragma once
// A reference to a scene object or component that never dangles: it reads as
// empty once its target is destroyed or its scene unloaded. It is one pointer to
// the target's handle (see ObjectHandle.h).
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <class T> class Ref {
public:
    using element_type = T;
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    Ref(T& target) { Set(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : handle_(other.rawHandle()) {}

    T* get() const {
        if (!handle_ || !handle_->object) return nullptr;
        return static_cast<T*>(handle_->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { handle_.reset(); }
    Ref& operator=(T* target) {
        Set(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        handle_.reset();
        return *this;
    }
    // Two references are equal when they name the same live target (or are both empty).
    template <class U> bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const HandlePtr& rawHandle() const { return handle_; }
    HandlePtr& rawHandle() { return handle_; }

private:
    void Set(T* target) {
        if (!target) {
            handle_.reset();
            return;
        }
        handle_ = static_cast<Object*>(target)->handle();
    }
    HandlePtr handle_;
};

} // namespace engine
