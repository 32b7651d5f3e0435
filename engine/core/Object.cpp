#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
std::atomic<uint64_t> g_freed{0};
} // namespace

Object::Object() : id_(g_nextId++), handle_(std::make_shared<ObjectHandle>()) { handle_->object = this; }

Object::~Object() {
    handle_->object = nullptr;
    g_freed.fetch_add(1, std::memory_order_relaxed);
    HookStateChanged();
}

uint64_t Object::freedCount() { return g_freed.load(std::memory_order_relaxed); }

} // namespace engine
