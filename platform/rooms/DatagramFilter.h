#pragma once
// A look at each datagram before ENet handles it. ENet keeps a bitmap per
// incomplete fragmented packet sized by the fragment count the sender claims,
// which its waiting-data limit does not count; a datagram whose fragment
// commands claim more fragments or bytes than a packet of this service can
// have is dropped whole.
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform::rooms {

// Fragments are at least this long in any real sender (ENet's smallest MTU
// leaves more than twice as much), so a packet of N bytes has at most
// N / kMinFragmentBytes fragments, rounded up.
constexpr size_t kMinFragmentBytes = 256;

// False when a fragment command of the datagram claims a total over
// maxPacketSize, no fragments, or more fragments than its total allows. The
// datagram is laid out as ENet sends it with a checksum.
bool DatagramWithinLimits(std::span<const uint8_t> datagram, size_t maxPacketSize);

} // namespace platform::rooms
