#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rooms/Crc32.h"

using namespace platform::rooms;

namespace {

uint32_t Crc(const std::vector<uint8_t>& bytes) {
    return ~Crc32Update(kCrc32Start, bytes.data(), bytes.size());
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The plain bit-at-a-time definition, to hold the eight-at-a-time one to.
uint32_t BitwiseCrc(const std::vector<uint8_t>& bytes) {
    uint32_t c = 0xFFFFFFFFu;
    for (uint8_t b : bytes) {
        c ^= b;
        for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
}

} // namespace

TEST(Checksum, StandardCheckValues) {
    // The CRC-32 every implementation agrees on (ENet's checksum among them).
    struct Case {
        std::string input;
        uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases) EXPECT_EQ(Crc(Bytes(c.input)), c.crc) << '"' << c.input << '"';
}

TEST(Checksum, MatchesTheBitwiseDefinitionForEveryLengthAndSplit) {
    // Datagrams reach the checksum in several buffers (header, commands,
    // payloads) of any length and alignment: every way of cutting the bytes
    // must give the CRC of the whole.
    std::vector<uint8_t> data(300);
    uint32_t seed = 12345;
    for (auto& b : data) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    for (size_t length = 0; length <= 70; ++length) {
        std::vector<uint8_t> whole(data.begin() + 3, data.begin() + 3 + std::ptrdiff_t(length));
        uint32_t expected = BitwiseCrc(whole);
        ASSERT_EQ(Crc(whole), expected) << "length " << length;
        for (size_t cut = 0; cut <= length; cut += 5) {
            uint32_t crc = Crc32Update(kCrc32Start, whole.data(), cut);
            crc = Crc32Update(crc, whole.data() + cut, length - cut);
            ASSERT_EQ(~crc, expected) << "length " << length << " cut at " << cut;
        }
    }
    EXPECT_EQ(Crc(data), BitwiseCrc(data));
}
