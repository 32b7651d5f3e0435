#include "engine/core/ObjectArena.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct FreePlace {
    FreePlace* next;
};

// The places of one size: freed ones first, then the rest of the current block.
struct SizeClass {
    FreePlace* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

constexpr std::size_t kSmallClasses = ObjectArena::kLine / ObjectArena::kSmallStep - 1;  // 16, 32, 48
constexpr std::size_t kLineClasses = ObjectArena::kLargest / ObjectArena::kLine;         // 64 .. kLargest
constexpr std::size_t kBlockBytes = 64 * 1024;

struct Pools {
    std::mutex lock;
    std::array<SizeClass, kSmallClasses + kLineClasses> classes{};
};

Pools& ThePools() {
    // Never destroyed: objects may be freed by other static destructors at exit.
    static Pools* pools = new Pools;
    return *pools;
}

bool Pooled(std::size_t size, std::size_t align) {
    return kPooled && size <= ObjectArena::kLargest && align <= ObjectArena::kLine &&
           (size >= ObjectArena::kLine || align <= ObjectArena::kSmallStep);
}

// The size class of a pooled size, and the bytes of each of its places.
std::size_t ClassOf(std::size_t size, std::size_t& bytes) {
    if (size < ObjectArena::kLine) {
        const std::size_t steps = (size + ObjectArena::kSmallStep - 1) / ObjectArena::kSmallStep;
        bytes = steps * ObjectArena::kSmallStep;
        return steps - 1;
    }
    const std::size_t lines = (size + ObjectArena::kLine - 1) / ObjectArena::kLine;
    bytes = lines * ObjectArena::kLine;
    return kSmallClasses + lines - 1;
}

} // namespace

bool ObjectArena::pooling() { return kPooled; }

void* ObjectArena::Allocate(std::size_t size, std::size_t align) {
    size = std::max<std::size_t>(size, 1);
    if (!Pooled(size, align)) return ::operator new(size, std::align_val_t(std::max(align, kLine)));
    std::size_t bytes = 0;
    const std::size_t cls = ClassOf(size, bytes);
    Pools& pools = ThePools();
    std::lock_guard guard(pools.lock);
    SizeClass& c = pools.classes[cls];
    if (FreePlace* p = c.free) {
        c.free = p->next;
        return p;
    }
    if (!c.next || std::size_t(c.end - c.next) < bytes) {
        const std::size_t blockBytes = std::max(kBlockBytes, bytes * 8);
        c.next = static_cast<char*>(::operator new(blockBytes, std::align_val_t(kLine)));
        c.end = c.next + blockBytes;
    }
    void* p = c.next;
    c.next += bytes;
    return p;
}

void ObjectArena::Free(void* p, std::size_t size, std::size_t align) noexcept {
    if (!p) return;
    size = std::max<std::size_t>(size, 1);
    if (!Pooled(size, align)) {
        ::operator delete(p, std::align_val_t(std::max(align, kLine)));
        return;
    }
    std::size_t bytes = 0;
    const std::size_t cls = ClassOf(size, bytes);
    Pools& pools = ThePools();
    std::lock_guard guard(pools.lock);
    SizeClass& c = pools.classes[cls];
    auto* place = static_cast<FreePlace*>(p);
    place->next = c.free;
    c.free = place;
}

} // namespace engine
