#pragma once
// Where scene objects, components and their liveness handles live in memory.
// Objects of one size come from shared blocks in the order they were made, so
// the components of one type (every car's wheels, say) lie side by side, and a
// frame pass that walks them reads memory in order instead of jumping around the
// heap: at a thousand cars that is most of a physics step's cache misses.
// A freed place is reused by the next object of that size; blocks are kept for
// the life of the process, cut from 2 MiB regions that the system may back with
// huge pages. Under the address sanitizer everything goes to the
// heap, so that a use after free is still caught.
#include <cstddef>
#include <new>

namespace engine {

class ObjectArena {
public:
    // Room for `size` bytes aligned to `align`; places of kLine or more bytes
    // start on a cache line, smaller ones on kSmallStep.
    static void* Allocate(std::size_t size, std::size_t align);
    static void Free(void* p, std::size_t size, std::size_t align) noexcept;
    // False under the address sanitizer: every place then comes from the heap.
    static bool pooling();

    static constexpr std::size_t kSmallStep = 16;  // size classes below a line: 16, 32, 48
    static constexpr std::size_t kLine = 64;       // size classes from a line up: 64, 128, ...
    static constexpr std::size_t kLargest = 16384; // bigger objects go to the heap
};

// A standard allocator over the arena, for what the engine keeps beside its
// objects (their shared liveness handles).
template <class T> struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U> ArenaAllocator(const ArenaAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(ObjectArena::Allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ObjectArena::Free(p, n * sizeof(T), alignof(T)); }
    template <class U> bool operator==(const ArenaAllocator<U>&) const { return true; }
};

} // namespace engine
