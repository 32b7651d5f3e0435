// Datagrams laid out byte by byte as ENet sends them: the filter drops the
// ones whose fragment commands claim more than a packet of this service can
// be, and lets every real command through.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/rooms/DatagramFilter.h"

using namespace platform::rooms;

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void Put32(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}); }

// Peer id 5 with the sent-time flag, the sent time, a checksum.
Bytes Header() {
    Bytes b;
    Put16(b, 0x8000 | 5);
    Put16(b, 1234);
    Put32(b, 0xDEADBEEF);
    return b;
}

// A reliable fragment command (8) with the acknowledge flag, then its data.
void Fragment(Bytes& b, uint8_t command, uint32_t count, uint32_t total, uint16_t length) {
    b.insert(b.end(), {uint8_t(0x80 | command), 0});
    Put16(b, 7);      // reliable sequence
    Put16(b, 7);      // start sequence
    Put16(b, length); // this fragment's data
    Put32(b, count);
    Put32(b, 0);      // fragment number
    Put32(b, total);
    Put32(b, 0);      // offset
    b.insert(b.end(), length, 0xAB);
}

// A reliable send (6) of `length` bytes.
void Reliable(Bytes& b, uint16_t length) {
    b.insert(b.end(), {uint8_t(0x80 | 6), 0});
    Put16(b, 3);
    Put16(b, length);
    b.insert(b.end(), length, 0xCD);
}

} // namespace

TEST(DatagramFilter, DropsFragmentClaimsNoPacketOfTheServiceNeeds) {
    const size_t max = 64 * 1024;
    struct Case {
        const char* name;
        uint8_t command;
        uint32_t count, total;
        bool kept;
    } cases[] = {
        {"largest packet in 1200-byte fragments", 8, 55, 65536, true},
        {"largest packet in the smallest fragments", 8, 256, 65536, true},
        {"small packet in two fragments", 8, 2, 300, true},
        {"unreliable fragments of a real packet", 12, 3, 3000, true},
        {"a million fragments of one byte", 8, 1u << 20, 1, false},
        {"unreliable million fragments", 12, 1u << 20, 1, false},
        {"more fragments than 256-byte pieces", 8, 5, 1000, false},
        {"a total over the largest packet", 8, 300, 65537, false},
        {"no fragments", 8, 0, 100, false},
    };
    for (auto& c : cases) {
        Bytes d = Header();
        Fragment(d, c.command, c.count, c.total, 16);
        EXPECT_EQ(DatagramWithinLimits(d, max), c.kept) << c.name;
    }
}

TEST(DatagramFilter, FindsABadFragmentBehindOtherCommandsAndIgnoresTruncatedOnes) {
    const size_t max = 64 * 1024;
    Bytes good = Header();
    Reliable(good, 40);
    Fragment(good, 8, 2, 500, 250);
    Reliable(good, 3);
    EXPECT_TRUE(DatagramWithinLimits(good, max));

    Bytes late = good;
    Fragment(late, 8, 1u << 20, 1, 1); // after three good commands
    EXPECT_FALSE(DatagramWithinLimits(late, max));

    // Without the sent time the commands start two bytes earlier.
    Bytes shortHeader;
    Put16(shortHeader, 5);
    Put32(shortHeader, 0);
    Fragment(shortHeader, 8, 1u << 20, 1, 1);
    EXPECT_FALSE(DatagramWithinLimits(shortHeader, max));

    // A command cut short is left to ENet, which stops there itself.
    Bytes cut = Header();
    Fragment(cut, 8, 1u << 20, 1, 1);
    cut.resize(cut.size() - 10);
    EXPECT_TRUE(DatagramWithinLimits(cut, max));

    // Compressed datagrams are never sent here.
    Bytes compressed = good;
    compressed[0] |= 0x40;
    EXPECT_FALSE(DatagramWithinLimits(compressed, max));
}

TEST(DatagramFilter, RefusesCommandsFarAheadOfWhatTheChannelExpects) {
    // The peer's channel 0 expects sequence 100 next; other channels are unknown.
    ExpectedSequence expected = [](uint16_t peer, uint8_t channel) -> std::optional<uint16_t> {
        if (peer == 5 && channel == 0) return uint16_t(100);
        return std::nullopt;
    };
    struct Case {
        const char* name;
        uint16_t sequence;
        uint8_t channel;
        bool kept;
    } cases[] = {
        {"the next one", 100, 0, true},
        {"a few ahead", 180, 0, true},
        {"as far ahead as allowed", uint16_t(100 + kMaxReliableAhead), 0, true},
        {"one further", uint16_t(101 + kMaxReliableAhead), 0, false},
        {"seven windows ahead", uint16_t(100 + 7 * 4096 - 1), 0, false},
        {"a repeat from behind", 60, 0, true},
        {"an unknown channel", 30000, 2, true},
    };
    for (auto& c : cases) {
        Bytes d = Header();
        d.insert(d.end(), {uint8_t(0x80 | 6), c.channel});
        Put16(d, c.sequence);
        Put16(d, 1);
        d.push_back(0);
        EXPECT_EQ(DatagramWithinLimits(d, 64 * 1024, expected), c.kept) << c.name;
    }
}
