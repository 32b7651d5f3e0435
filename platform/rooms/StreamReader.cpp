/*
 * Reads a stream payload as tagged values, looking at each tag before taking it. A typed read
 * first calls expect, which consumes the tag only if it matches, then reads the body from the same
 * ByteReader, whose error state all calls share. Validate runs those same reads over a whole
 * payload, letting each tag choose the read.
 */
#include "platform/rooms/StreamReader.h"

#include "platform/rooms/StreamWriter.h"
#include "platform/rooms/Utf8.h"

namespace platform::rooms {

std::optional<ValueType> StreamReader::peekType() const {
    if (!hasMore()) return std::nullopt;
    uint8_t tag = r_.rest()[0];
    // Array has a tag below kValueTypeCount (10 against 11) but is no stream type, so it is
    // refused by name.
    if (tag >= kValueTypeCount || ValueType(tag) == ValueType::Array) return std::nullopt;
    return ValueType(tag);
}

// An exhausted payload fails here too, because peekType then gives nothing.
bool StreamReader::expect(ValueType t) {
    auto next = peekType();
    if (!next || *next != t) {
        r_.fail();
        return false;
    }
    // Peeking left the tag in place; this steps over it to the body.
    uint8_t tag;
    return r_.u8(tag);
}

bool StreamReader::read(std::string_view& s) {
    if (!expect(ValueType::String)) return false;
    if (!r_.str(s, StreamWriter::kMaxPayload)) return false;
    if (!IsValidUtf8(s)) {
        r_.fail();
        return false;
    }
    return true;
}

bool StreamReader::Validate(std::span<const uint8_t> payload) {
    if (payload.size() > StreamWriter::kMaxPayload) return false;
    StreamReader r(payload);
    while (r.hasMore()) {
        auto t = r.peekType();
        // Bytes do remain here, so no type means an unknown or array tag.
        if (!t) return false;
        bool good = false;
        switch (*t) {
        case ValueType::Null: good = r.readNull(); break;
        case ValueType::Bool: {
            bool v;
            good = r.read(v);
            break;
        }
        case ValueType::UInt8: {
            uint8_t v;
            good = r.read(v);
            break;
        }
        case ValueType::Int32: {
            int32_t v;
            good = r.read(v);
            break;
        }
        case ValueType::Int64: {
            int64_t v;
            good = r.read(v);
            break;
        }
        case ValueType::Float32: {
            float v;
            good = r.read(v);
            break;
        }
        case ValueType::String: {
            std::string_view v;
            good = r.read(v);
            break;
        }
        case ValueType::Vector2: {
            Vector2 v;
            good = r.read(v);
            break;
        }
        case ValueType::Vector3: {
            Vector3 v;
            good = r.read(v);
            break;
        }
        case ValueType::Quaternion: {
            Quaternion v;
            good = r.read(v);
            break;
        }
        case ValueType::Array: good = false; break;
        }
        if (!good) return false;
    }
    return r.ok();
}

} // namespace platform::rooms
