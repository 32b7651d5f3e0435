#pragma once
// The liveness handle of a scene object or component, and the counted pointer
// that keeps one alive. An object makes its handle when it is made and clears it
// when it is freed; whoever holds a HandlePtr (a Ref, an engine list) can tell
// from it whether the object still lives, and the handle stays until the last
// holder lets go.
//
// A handle is 16 bytes (four to a cache line) and handles come from the object
// arena in the order their objects are made, so the links of one car's parts
// share a few lines: at a thousand cars every line a weak link's read touches is
// a cache miss.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

class Object;

struct ObjectHandle {
    Object* object = nullptr;         // null once the object is freed
    std::atomic<uint32_t> holders{0}; // HandlePtrs naming this handle; freed at zero
};

class HandlePtr {
public:
    HandlePtr() = default;
    HandlePtr(std::nullptr_t) {}
    HandlePtr(const HandlePtr& o) : h_(o.h_) { Hold(); }
    HandlePtr(HandlePtr&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    HandlePtr& operator=(const HandlePtr& o) {
        if (h_ != o.h_) {
            HandlePtr copy(o);
            Swap(copy);
        }
        return *this;
    }
    HandlePtr& operator=(HandlePtr&& o) noexcept {
        if (this != &o) {
            HandlePtr moved(std::move(o));
            Swap(moved);
        }
        return *this;
    }
    HandlePtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }
    ~HandlePtr() { Release(); }

    // A new handle naming `object`, held by the returned pointer.
    static HandlePtr Make(Object* object);

    ObjectHandle* get() const { return h_; }
    ObjectHandle* operator->() const { return h_; }
    ObjectHandle& operator*() const { return *h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void reset() {
        Release();
        h_ = nullptr;
    }
    friend bool operator==(const HandlePtr& a, const HandlePtr& b) { return a.h_ == b.h_; }
    friend bool operator==(const HandlePtr& a, std::nullptr_t) { return a.h_ == nullptr; }

private:
    void Swap(HandlePtr& o) noexcept {
        ObjectHandle* t = h_;
        h_ = o.h_;
        o.h_ = t;
    }
    void Hold() {
        if (h_) h_->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void Release() {
        if (h_ && h_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) Free(h_);
    }
    static void Free(ObjectHandle* h) noexcept;
    ObjectHandle* h_ = nullptr;
};

} // namespace engine

template <> struct std::hash<engine::HandlePtr> {
    std::size_t operator()(const engine::HandlePtr& p) const noexcept { return std::hash<engine::ObjectHandle*>()(p.get()); }
};
