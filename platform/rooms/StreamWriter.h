#pragma once
// What an owned view writes at each send tick: a sequence of typed values
// (the same tags as the value codec; no arrays). The buffer is kept between
// ticks, so writing allocates nothing once it has grown to the payload's size.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/rooms/ByteWriter.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

class StreamWriter {
public:
    // The most a view may write per tick; writes beyond it are dropped and
    // mark the payload as overflowed (it is then not sent).
    static constexpr size_t kMaxPayload = 1024;

    void clear() {
        buf_.clear();
        overflow_ = false;
    }
    void writeNull() { tag(ValueType::Null, 0); }
    void write(bool v) {
        if (tag(ValueType::Bool, 1)) w().boolean(v);
    }
    void write(uint8_t v) {
        if (tag(ValueType::UInt8, 1)) w().u8(v);
    }
    void write(int32_t v) {
        if (tag(ValueType::Int32, 4)) w().i32(v);
    }
    void write(int64_t v) {
        if (tag(ValueType::Int64, 8)) w().i64(v);
    }
    void write(float v) {
        if (tag(ValueType::Float32, 4)) w().f32(v);
    }
    void write(Vector2 v) {
        if (tag(ValueType::Vector2, 8)) w().f32(v.x), w().f32(v.y);
    }
    void write(Vector3 v) {
        if (tag(ValueType::Vector3, 12)) w().f32(v.x), w().f32(v.y), w().f32(v.z);
    }
    void write(Quaternion q) {
        if (tag(ValueType::Quaternion, 16)) w().f32(q.x), w().f32(q.y), w().f32(q.z), w().f32(q.w);
    }
    // A UTF-8 text (checked when it is received).
    void write(std::string_view s) {
        if (tag(ValueType::String, s.size() + 5)) w().str(s);
    }
    void write(const char* s) { write(std::string_view(s)); }

    bool empty() const { return buf_.empty(); }
    bool overflowed() const { return overflow_; }
    std::span<const uint8_t> bytes() const { return buf_; }
    void reserve(size_t n) { buf_.reserve(n); }

private:
    ByteWriter w() { return ByteWriter(buf_); }
    bool tag(ValueType t, size_t bodyBytes) {
        if (overflow_ || buf_.size() + 1 + bodyBytes > kMaxPayload) {
            overflow_ = true;
            return false;
        }
        buf_.push_back(uint8_t(t));
        return true;
    }
    std::vector<uint8_t> buf_;
    bool overflow_ = false;
};

} // namespace platform::rooms
