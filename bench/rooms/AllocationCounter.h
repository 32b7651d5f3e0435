#pragma once
// Counts heap allocations in this benchmark binary (it replaces operator new),
// so a benchmark can show that a code path allocates nothing.
#include <cstdint>

namespace rooms_bench {
uint64_t AllocationCount();
}
