#include "engine/core/Object.h"

#include "engine/core/ObjectArena.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
std::atomic<uint64_t> g_freed{0};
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
    p.h_ = new (ObjectArena::Allocate(sizeof(ObjectHandle), alignof(ObjectHandle))) ObjectHandle{object, 1};
    return p;
}

void HandlePtr::Free(ObjectHandle* h) noexcept {
    h->~ObjectHandle();
    ObjectArena::Free(h, sizeof(ObjectHandle), alignof(ObjectHandle));
}

uint64_t Object::freedCount() { return g_freed.load(std::memory_order_relaxed); }

} // namespace engine
