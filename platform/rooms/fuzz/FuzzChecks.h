#pragma once
// Shared by the fuzz targets: run every decoder on a packet, and the framing
// that turns one fuzz input into a sequence of packets from several peers.
#include <cstdint>
#include <span>
#include <vector>

namespace platform::rooms::fuzz {

// Runs the decoder of the packet's kind; true when it accepts the packet.
bool DecodeAny(std::span<const uint8_t> packet);

// One step of a server session script.
struct Step {
    uint8_t peer = 0;    // 0..3
    uint8_t channel = 0; // 0..2
    bool reliable = true;
    uint32_t advanceMs = 0;
    bool reconnect = false; // the peer drops and connects again instead of sending
    std::span<const uint8_t> packet;
};

// Input layout, repeated: a header byte (bits 0-1 peer, 2-3 channel (3 means
// reconnect), 4 reliable, 5-7 time step in 100 ms), a little-endian 16-bit
// length, then that many packet bytes (fewer if the input ends).
std::vector<Step> SplitSteps(std::span<const uint8_t> data);
// The inverse, for writing seeds.
void AppendStep(std::vector<uint8_t>& out, uint8_t peer, uint8_t channel, bool reliable, std::span<const uint8_t> packet);

} // namespace platform::rooms::fuzz
