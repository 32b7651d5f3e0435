#pragma once
// A look at each datagram before ENet handles it. ENet keeps a bitmap per
// incomplete fragmented packet sized by the fragment count the sender claims,
// which its waiting-data limit does not count; a datagram whose fragment
// commands claim more fragments or bytes than a packet of this service can
// have is dropped whole.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace platform::rooms {

// Fragments are at least this long in any real sender (ENet's smallest MTU
// leaves more than twice as much), so a packet of N bytes has at most
// N / kMinFragmentBytes fragments, rounded up.
constexpr size_t kMinFragmentBytes = 256;

// ENet also keeps every reliable command that arrives ahead of the next one it
// expects (up to seven windows of 4096), each a few hundred bytes that its
// waiting-data limit counts as the packet's length only. A real sender is
// never further ahead than its unacknowledged commands, which retransmission
// fills in, so commands further ahead than this are refused (ENet resends
// them later if they were real).
constexpr uint16_t kMaxReliableAhead = 2048;

// The next reliable sequence number a connected peer's channel expects;
// nothing for an unknown peer or channel (ENet drops those itself).
using ExpectedSequence = std::function<std::optional<uint16_t>(uint16_t peerId, uint8_t channel)>;

// False when a fragment command of the datagram claims a total over
// maxPacketSize, no fragments, or more fragments than its total allows, or
// (with `expected`) when a command is more than kMaxReliableAhead ahead of its
// channel. The datagram is laid out as ENet sends it with a checksum.
bool DatagramWithinLimits(std::span<const uint8_t> datagram, size_t maxPacketSize,
                          const ExpectedSequence& expected = nullptr);

} // namespace platform::rooms
