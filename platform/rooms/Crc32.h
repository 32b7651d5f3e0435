#pragma once
// CRC-32 (the IEEE polynomial, as in zip and Ethernet), computed eight bytes
// at a time. It is the transport's datagram checksum: the same function as
// ENet's own, so peers that use either agree, at a fraction of its cost on
// the small datagrams of a game.
#include <cstddef>
#include <cstdint>

namespace platform::rooms {

// Continues a CRC over more bytes. Start with kCrc32Start and finish with
// ~crc, which gives the standard CRC-32 ("123456789" -> 0xCBF43926).
constexpr uint32_t kCrc32Start = 0xFFFFFFFFu;
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t size);

} // namespace platform::rooms
