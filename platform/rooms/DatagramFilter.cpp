#include "platform/rooms/DatagramFilter.h"

#include <enet/enet.h>

namespace platform::rooms {
namespace {

uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

} // namespace

bool DatagramWithinLimits(std::span<const uint8_t> d, size_t maxPacketSize, const ExpectedSequence& expected) {
    // Header: peer id and flags, the sent time when flagged, then the checksum.
    if (d.size() < 2) return true; // ENet drops it on its own
    uint16_t peerField = Read16(d.data());
    // Compression is never used here; ENet would drop such a datagram anyway.
    if (peerField & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) return false;
    size_t at = (peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME ? 4 : 2) + sizeof(enet_uint32);
    while (at + sizeof(ENetProtocolCommandHeader) <= d.size()) {
        uint8_t command = d[at] & ENET_PROTOCOL_COMMAND_MASK;
        size_t size = enet_protocol_command_size(command);
        if (size == 0 || at + size > d.size()) break; // ENet stops reading here too
        const uint8_t* c = d.data() + at;
        size_t dataLength = 0;
        bool sequenced = command == ENET_PROTOCOL_COMMAND_SEND_RELIABLE ||
                         command == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE ||
                         command == ENET_PROTOCOL_COMMAND_SEND_FRAGMENT ||
                         command == ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT;
        if (sequenced && expected) {
            if (auto next = expected(uint16_t(peerField & ENET_PROTOCOL_MAXIMUM_PEER_ID), c[1])) {
                uint16_t ahead = uint16_t(Read16(c + 2) - *next);
                // Behind (a repeat, which ENet acknowledges again) is fine.
                if (ahead > kMaxReliableAhead && ahead < 0x8000) return false;
            }
        }
        switch (command) {
        case ENET_PROTOCOL_COMMAND_SEND_RELIABLE: dataLength = Read16(c + 4); break;
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
        case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED: dataLength = Read16(c + 6); break;
        case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
        case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT: {
            // start sequence (2), data length (2), fragment count (4), number (4), total length (4), offset (4)
            dataLength = Read16(c + 6);
            uint32_t count = Read32(c + 8), total = Read32(c + 16);
            if (total > maxPacketSize || count == 0 || count > (total + kMinFragmentBytes - 1) / kMinFragmentBytes)
                return false;
            break;
        }
        default: break;
        }
        at += size + dataLength;
    }
    return true;
}

} // namespace platform::rooms
