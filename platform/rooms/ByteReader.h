#pragma once
// Reads little-endian fields from a received packet, checking every field
// against the bytes left. A failed read latches: once `ok()` is false every
// later read fails too, so a decoder can read all fields and test once.
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace platform::rooms {

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == data_.size(); }
    size_t remaining() const { return data_.size() - pos_; }
    size_t position() const { return pos_; }
    void fail() { ok_ = false; }

    bool u8(uint8_t& v) { return raw(&v, 1); }
    bool u16(uint16_t& v) { return raw(&v, 2); }
    bool u32(uint32_t& v) { return raw(&v, 4); }
    bool i32(int32_t& v) { return raw(&v, 4); }
    bool i64(int64_t& v) { return raw(&v, 8); }
    bool f32(float& v) { return raw(&v, 4); }
    // A boolean is exactly 0 or 1; any other byte is mistyped input.
    bool boolean(bool& v) {
        uint8_t b = 0;
        if (!u8(b)) return false;
        if (b > 1) return failed();
        v = b == 1;
        return true;
    }
    // Unsigned LEB128 of at most 32 bits; overlong or oversized encodings fail.
    bool varint(uint32_t& v) {
        uint32_t result = 0;
        for (int i = 0; i < 5; ++i) {
            uint8_t b = 0;
            if (!u8(b)) return false;
            if (i == 4 && (b & 0xF0)) return failed();
            result |= uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) {
                if (i > 0 && b == 0) return failed(); // overlong
                v = result;
                return true;
            }
        }
        return failed();
    }
    // A length-prefixed string of at most maxBytes; the view points into the packet.
    bool str(std::string_view& s, size_t maxBytes) {
        uint32_t n = 0;
        if (!varint(n)) return false;
        if (n > maxBytes || n > remaining()) return failed();
        s = std::string_view(reinterpret_cast<const char*>(data_.data() + pos_), n);
        pos_ += n;
        return true;
    }
    bool bytes(std::span<const uint8_t>& out, size_t n) {
        if (!ok_ || n > remaining()) return failed();
        out = data_.subspan(pos_, n);
        pos_ += n;
        return true;
    }
    std::span<const uint8_t> rest() const { return data_.subspan(pos_); }

private:
    bool failed() {
        ok_ = false;
        return false;
    }
    bool raw(void* p, size_t n) {
        if (!ok_ || remaining() < n) return failed();
        std::memcpy(p, data_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace platform::rooms
