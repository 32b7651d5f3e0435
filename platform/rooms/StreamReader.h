#pragma once
// Reads a received stream payload value by value. The next value's type can be
// peeked, so optional values can be told apart by type. A read of the wrong
// type fails and latches the error; nothing is allocated (texts are views into
// the payload).
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/rooms/ByteReader.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

class StreamReader {
public:
    explicit StreamReader(std::span<const uint8_t> payload) : r_(payload) {}

    bool hasMore() const { return r_.ok() && !r_.atEnd(); }
    bool ok() const { return r_.ok(); }
    // The type of the next value, or nothing at the end or after an error.
    std::optional<ValueType> peekType() const;

    bool readNull() { return expect(ValueType::Null); }
    bool read(bool& v) { return expect(ValueType::Bool) && r_.boolean(v); }
    bool read(uint8_t& v) { return expect(ValueType::UInt8) && r_.u8(v); }
    bool read(int32_t& v) { return expect(ValueType::Int32) && r_.i32(v); }
    bool read(int64_t& v) { return expect(ValueType::Int64) && r_.i64(v); }
    bool read(float& v) { return expect(ValueType::Float32) && r_.f32(v); }
    bool read(Vector2& v) { return expect(ValueType::Vector2) && r_.f32(v.x) && r_.f32(v.y); }
    bool read(Vector3& v) { return expect(ValueType::Vector3) && r_.f32(v.x) && r_.f32(v.y) && r_.f32(v.z); }
    bool read(Quaternion& q) {
        return expect(ValueType::Quaternion) && r_.f32(q.x) && r_.f32(q.y) && r_.f32(q.z) && r_.f32(q.w);
    }
    bool read(std::string_view& s);

    // Checks a whole payload: only stream types, every field complete.
    static bool Validate(std::span<const uint8_t> payload);

private:
    bool expect(ValueType t);
    ByteReader r_;
};

} // namespace platform::rooms
