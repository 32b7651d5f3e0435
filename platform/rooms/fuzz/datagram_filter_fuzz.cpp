// The datagram filter reads every datagram before ENet does, from anyone: on
// any bytes it must neither crash nor read outside them.
#include "platform/rooms/DatagramFilter.h"

using namespace platform::rooms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)DatagramWithinLimits(std::span<const uint8_t>(data, size), 64 * 1024);
    return 0;
}
