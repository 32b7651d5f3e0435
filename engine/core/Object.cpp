#include "engine/core/Object.h"

#include "engine/core/ObjectArena.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
std::atomic<uint64_t> g_freed{0};

// Where handles come from: freed ones first (the last freed first), then the rest
// of the newest block; blocks are kept for the life of the process.
struct HandlePool {
    std::mutex lock;
    std::vector<ObjectHandle*> freed;
    ObjectHandle* next = nullptr;
    ObjectHandle* end = nullptr;

    ObjectHandle* Take() {
        std::lock_guard guard(lock);
        if (!freed.empty()) {
            ObjectHandle* h = freed.back();
            freed.pop_back();
            return h;
        }
        if (next == end) {
            auto* block = new (ObjectArena::Allocate(sizeof(HandleBlock), alignof(HandleBlock))) HandleBlock;
            next = block->handles;
            end = next + HandleBlock::kHandles;
        }
        return next++;
    }

    void Give(ObjectHandle* h) {
        std::lock_guard guard(lock);
        freed.push_back(h);
    }
};

HandlePool& Handles() {
    // Never destroyed: handles may be let go by other static destructors at exit.
    static HandlePool* pool = new HandlePool;
    return *pool;
}
} // namespace

Object::Object() : id_(g_nextId++), handle_(HandlePtr::Make(this)) {}

Object::~Object() {
    handle_->object = nullptr;
    g_freed.fetch_add(1, std::memory_order_relaxed);
    HookStateChanged();
}

void* Object::operator new(std::size_t size) { return ObjectArena::Allocate(size, alignof(std::max_align_t)); }
void* Object::operator new(std::size_t size, std::align_val_t align) { return ObjectArena::Allocate(size, std::size_t(align)); }
void Object::operator delete(void* p, std::size_t size) noexcept { ObjectArena::Free(p, size, alignof(std::max_align_t)); }
void Object::operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ObjectArena::Free(p, size, std::size_t(align));
}

HandlePtr HandlePtr::Make(Object* object) {
    HandlePtr p;
    p.h_ = Handles().Take();
    p.h_->object = object;
    p.h_->holders().store(1, std::memory_order_relaxed);
    return p;
}

void HandlePtr::Free(ObjectHandle* h) noexcept {
    h->object = nullptr;
    Handles().Give(h);
}

uint64_t Object::freedCount() { return g_freed.load(std::memory_order_relaxed); }

} // namespace engine
