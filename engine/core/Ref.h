#pragma once
// A reference to a scene object or component that never dangles: it reads as
// empty once its target is destroyed or its scene unloaded.
//
// Reading one is a load from the reference itself: it keeps the target it last
// found alive, and while no object has been freed since (Object::freedCount()),
// that target is alive still. Only after some object was freed does it look at
// the shared liveness handle again (one more memory read, usually a cache miss).
// References belong to the game's thread, as the objects they name.
#include <cstdint>
#include <limits>
#include <memory>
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
    Ref(const Ref&) = default;
    Ref& operator=(const Ref&) = default;
    // A moved-from reference is empty, as the handle it gave away.
    Ref(Ref&& other) noexcept : handle_(std::move(other.handle_)), seen_(other.seen_), seenAt_(other.seenAt_) {
        other.Forget();
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            handle_ = std::move(other.handle_);
            seen_ = other.seen_;
            seenAt_ = other.seenAt_;
            other.Forget();
        }
        return *this;
    }

    T* get() const {
        if (seenAt_ == Object::freedCount()) return seen_;
        return Look();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { Forget(); }
    Ref& operator=(T* target) {
        Set(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Forget();
        return *this;
    }
    // Two references are equal when they name the same live target (or are both empty).
    template <class U> bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    const std::shared_ptr<ObjectHandle>& rawHandle() const { return handle_; }
    // Points the reference at whatever the handle names (scene loading and copies).
    void SetHandle(std::shared_ptr<ObjectHandle> handle) {
        handle_ = std::move(handle);
        seenAt_ = kUnseen;
    }

private:
    static constexpr uint64_t kUnseen = std::numeric_limits<uint64_t>::max();
    void Set(T* target) {
        if (!target) {
            Forget();
            return;
        }
        handle_ = static_cast<Object*>(target)->handle();
        seenAt_ = kUnseen;
    }
    void Forget() {
        handle_.reset();
        seen_ = nullptr;
        seenAt_ = kUnseen;
    }
    // The target as the handle tells it now, kept for the reads to come.
    T* Look() const {
        const uint64_t freed = Object::freedCount();
        seen_ = handle_ && handle_->object ? static_cast<T*>(handle_->object) : nullptr;
        seenAt_ = freed;
        return seen_;
    }
    std::shared_ptr<ObjectHandle> handle_;
    // The target last found through the handle (null: none), and Object::freedCount()
    // then; kUnseen until the handle is next read.
    mutable T* seen_ = nullptr;
    mutable uint64_t seenAt_ = kUnseen;
};

} // namespace engine
