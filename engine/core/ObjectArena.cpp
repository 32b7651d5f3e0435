#include "engine/core/ObjectArena.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
constexpr std::size_t kRegionBytes = 2 * 1024 * 1024;

// Where the blocks are cut from: regions of 2 MiB on a 2 MiB boundary, each
// offered to the system to back with one huge page. A thousand cars' objects
// span tens of megabytes; on 4 KiB pages nearly every object a pass visits
// would also miss the processor's address-translation cache.
struct Regions {
    char* next = nullptr;
    char* end = nullptr;

    char* Take(std::size_t bytes) {
        if (!next || std::size_t(end - next) < bytes) {
            const std::size_t size = (bytes + kRegionBytes - 1) / kRegionBytes * kRegionBytes;
            next = Map(size);
            end = next + size;
        }
        char* p = next;
        next += bytes;
        return p;
    }

    static char* Map(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        // Map one region more than asked, then give back what lies before the
        // first boundary and after the last.
        const std::size_t span = size + kRegionBytes;
        void* m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m != MAP_FAILED) {
            const auto at = reinterpret_cast<std::uintptr_t>(m);
            const std::uintptr_t aligned = (at + kRegionBytes - 1) / kRegionBytes * kRegionBytes;
            if (aligned > at) munmap(m, aligned - at);
            if (const std::uintptr_t tail = at + span - (aligned + size)) munmap(reinterpret_cast<void*>(aligned + size), tail);
            madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a hint: refused is fine
            return reinterpret_cast<char*>(aligned);
        }
#endif
        return static_cast<char*>(::operator new(size, std::align_val_t(ObjectArena::kLine)));
    }
};

struct Pools {
    std::mutex lock;
    std::array<SizeClass, kSmallClasses + kLineClasses> classes{};
    Regions regions;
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
        c.next = pools.regions.Take(blockBytes);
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
