#pragma once
// Appends little-endian fields to a caller-owned buffer. The buffer is reused
// between messages, so after warm-up writing allocates nothing.
#include <cstdint>
#include <bit>
#include <cstring>
#include <string_view>
#include <vector>

namespace platform::rooms {

class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

    void u8(uint8_t v) { out_.push_back(v); }
    void u16(uint16_t v) { raw(&v, 2); }
    void u32(uint32_t v) { raw(&v, 4); }
    void i32(int32_t v) { raw(&v, 4); }
    void i64(int64_t v) { raw(&v, 8); }
    void f32(float v) { raw(&v, 4); }
    void boolean(bool v) { out_.push_back(v ? 1 : 0); }
    // Unsigned LEB128, at most 5 bytes for 32 bits.
    void varint(uint32_t v) {
        while (v >= 0x80) {
            out_.push_back(uint8_t(v | 0x80));
            v >>= 7;
        }
        out_.push_back(uint8_t(v));
    }
    void str(std::string_view s) {
        varint(uint32_t(s.size()));
        bytes(s.data(), s.size());
    }
    void bytes(const void* p, size_t n) {
        if (n == 0) return;
        auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    size_t size() const { return out_.size(); }
    // Overwrites a 16-bit field written earlier (lengths known only afterwards).
    void patchU16(size_t at, uint16_t v) { std::memcpy(out_.data() + at, &v, 2); }
    std::vector<uint8_t>& buffer() { return out_; }

private:
    void raw(const void* p, size_t n) {
        // The wire is little-endian, like every platform the game runs on.
        static_assert(std::endian::native == std::endian::little);
        bytes(p, n);
    }
    std::vector<uint8_t>& out_;
};

} // namespace platform::rooms
