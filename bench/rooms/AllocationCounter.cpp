/*
 * Replaces the global operator new and delete with malloc and free and adds one to a shared
 * counter per request, so the difference of two AllocationCount readings is the number of requests
 * made through these operators in between.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// The measuring instrument of this benchmark binary only; the project code has no such state.
std::atomic<uint64_t> allocations{0};
} // namespace

namespace rooms_bench {
uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }
} // namespace rooms_bench

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for out of memory here, so an empty request
    // takes one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
