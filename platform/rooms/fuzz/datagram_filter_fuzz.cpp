// The datagram filter reads every datagram before ENet does, from anyone: on
// any bytes it must neither crash nor read outside them.
#include "platform/rooms/DatagramFilter.h"

using namespace platform::rooms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    (void)DatagramWithinLimits(in, 64 * 1024);
    // With the sequence check, as the hosts run it: some peers and channels known.
    ExpectedSequence expected = [](uint16_t peer, uint8_t channel) -> std::optional<uint16_t> {
        if (peer < 8 && channel < 3) return uint16_t(peer * 4096 + channel);
        return std::nullopt;
    };
    (void)DatagramWithinLimits(in, 64 * 1024, expected);
    return 0;
}
