#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
} // namespace

Object::Object() : id_(g_nextId++), handle_(std::make_shared<ObjectHandle>()) { handle_->object = this; }

Object::~Object() {
    handle_->object = nullptr;
    freed_.fetch_add(1, std::memory_order_relaxed);
    HookStateChanged();
}


} // namespace engine
