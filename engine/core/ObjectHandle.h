#pragma once
// The liveness handle of a scene object or component, and the counted pointer
// that keeps one alive. An object makes its handle when it is made and clears it
// when it is freed; whoever holds a HandlePtr (a Ref, an engine list) can tell
// from it whether the object still lives, and the handle stays until the last
// holder lets go.
//
// A handle is the object pointer alone: eight to a cache line, and the handles
// of one car's parts, made together, share one or two lines (at a thousand cars
// every line a weak link's read touches is a cache miss). Its holder count lies
// apart, in a parallel array of the same block (see HandleBlock), as only
// copies and releases of a holder touch it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

class Object;

// The number of HandlePtrs naming a handle; the handle is freed at zero.
struct HandleCount {
    std::atomic<uint32_t> holders{0};
    uint32_t unused = 0;  // the same 8-byte step as a handle: see HandleBlock
};

struct ObjectHandle {
    Object* object = nullptr;  // null once the object is freed
    std::atomic<uint32_t>& holders() const;
};

// Handles come in blocks of kHandles: all the handles first, then their counts in the
// same order, so a handle's count lies a fixed distance after it.
struct HandleBlock {
    static constexpr std::size_t kHandles = 1024;  // 16 KiB a block
    ObjectHandle handles[kHandles];
    HandleCount counts[kHandles];
};
static_assert(sizeof(ObjectHandle) == 8 && sizeof(HandleCount) == sizeof(ObjectHandle));

inline std::atomic<uint32_t>& ObjectHandle::holders() const {
    constexpr std::size_t toCount = offsetof(HandleBlock, counts) - offsetof(HandleBlock, handles);
    auto* at = reinterpret_cast<std::byte*>(const_cast<ObjectHandle*>(this)) + toCount;
    return reinterpret_cast<HandleCount*>(at)->holders;
}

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
        if (h_) h_->holders().fetch_add(1, std::memory_order_relaxed);
    }
    void Release() {
        if (h_ && h_->holders().fetch_sub(1, std::memory_order_acq_rel) == 1) Free(h_);
    }
    static void Free(ObjectHandle* h) noexcept;
    ObjectHandle* h_ = nullptr;
};

} // namespace engine

template <> struct std::hash<engine::HandlePtr> {
    std::size_t operator()(const engine::HandlePtr& p) const noexcept { return std::hash<engine::ObjectHandle*>()(p.get()); }
};
