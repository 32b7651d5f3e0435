/*
 * Writes and reads tagged values by mutual recursion: EncodeAt and DecodeAt handle one value,
 * EncodeItems and DecodeItems an array's count and items. An array value passes its depth plus one
 * to the item functions, which check it against the limits before going on. Decoding and checking
 * share one path, where a null output means that bytes are consumed and verified but nothing is
 * built. The public functions start the recursion at depth 1.
 */
#include "platform/rooms/ValueCodec.h"

#include "platform/rooms/Utf8.h"

namespace platform::rooms {
namespace {

bool EncodeAt(ByteWriter& w, const Value& v, int depth, const CodecLimits& limits);

// depth is the level of this array itself. With maxDepth 2, an object array is level 1, an array
// in it level 2, and one inside that is refused at level 3.
bool EncodeItems(ByteWriter& w, const ObjectArray& a, int depth, const CodecLimits& limits) {
    if (depth > limits.maxDepth || a.size() > limits.maxItems) return false;
    w.varint(uint32_t(a.size()));
    // Items keep the array's depth; only an array item raises it, in EncodeAt.
    for (auto& item : a)
        if (!EncodeAt(w, item, depth, limits)) return false;
    return true;
}

bool EncodeAt(ByteWriter& w, const Value& v, int depth, const CodecLimits& limits) {
    // Goes out before the value is checked, so a refusal below leaves at least this byte in the
    // buffer.
    w.u8(uint8_t(v.type()));
    switch (v.type()) {
    case ValueType::Null: return true;
    case ValueType::Bool: w.boolean(*v.get<bool>()); return true;
    case ValueType::UInt8: w.u8(*v.get<uint8_t>()); return true;
    case ValueType::Int32: w.i32(*v.get<int32_t>()); return true;
    case ValueType::Int64: w.i64(*v.get<int64_t>()); return true;
    case ValueType::Float32: w.f32(*v.get<float>()); return true;
    case ValueType::String: {
        auto& s = *v.get<std::string>();
        // The same checks as in DecodeAt, so that a text written here is accepted there under
        // equal limits.
        if (s.size() > limits.maxStringBytes || !IsValidUtf8(s)) return false;
        w.str(s);
        return true;
    }
    case ValueType::Vector2: {
        auto p = *v.get<Vector2>();
        w.f32(p.x), w.f32(p.y);
        return true;
    }
    case ValueType::Vector3: {
        auto p = *v.get<Vector3>();
        w.f32(p.x), w.f32(p.y), w.f32(p.z);
        return true;
    }
    case ValueType::Quaternion: {
        auto q = *v.get<Quaternion>();
        w.f32(q.x), w.f32(q.y), w.f32(q.z), w.f32(q.w);
        return true;
    }
    case ValueType::Array: return EncodeItems(w, *v.get<ObjectArray>(), depth + 1, limits);
    }
    return false;
}

// Reads one tagged value; with `out` null the value is only checked.
bool DecodeAt(ByteReader& r, Value* out, int depth, const CodecLimits& limits);

bool DecodeItems(ByteReader& r, ObjectArray* out, int depth, const CodecLimits& limits) {
    // Tested before any item is read, which bounds the recursion however deeply the input nests
    // its arrays.
    if (depth > limits.maxDepth) {
        r.fail();
        return false;
    }
    uint32_t n = 0;
    if (!r.varint(n)) return false;
    // Every item takes at least its tag byte, so a count beyond the bytes left is a lie.
    if (n > limits.maxItems || n > r.remaining()) {
        r.fail();
        return false;
    }
    // The count is checked by now, so input claiming 4000 items with 10 bytes left fails before
    // this allocation.
    if (out) out->resize(n);
    for (uint32_t i = 0; i < n; ++i)
        if (!DecodeAt(r, out ? &(*out)[i] : nullptr, depth, limits)) return false;
    return true;
}

bool DecodeAt(ByteReader& r, Value* out, int depth, const CodecLimits& limits) {
    uint8_t tag = 0;
    if (!r.u8(tag)) return false;
    if (tag >= kValueTypeCount) {
        r.fail();
        return false;
    }
    switch (ValueType(tag)) {
    case ValueType::Null:
        if (out) *out = Value();
        return true;
    case ValueType::Bool: {
        bool b;
        if (!r.boolean(b)) return false;
        if (out) *out = Value(b);
        return true;
    }
    case ValueType::UInt8: {
        uint8_t b;
        if (!r.u8(b)) return false;
        if (out) *out = Value(b);
        return true;
    }
    case ValueType::Int32: {
        int32_t x;
        if (!r.i32(x)) return false;
        if (out) *out = Value(x);
        return true;
    }
    case ValueType::Int64: {
        int64_t x;
        if (!r.i64(x)) return false;
        if (out) *out = Value(x);
        return true;
    }
    case ValueType::Float32: {
        float x;
        if (!r.f32(x)) return false;
        if (out) *out = Value(x);
        return true;
    }
    case ValueType::String: {
        std::string_view s;
        if (!r.str(s, limits.maxStringBytes)) return false;
        if (!IsValidUtf8(s)) {
            r.fail();
            return false;
        }
        if (out) *out = Value(std::string(s));
        return true;
    }
    case ValueType::Vector2: {
        Vector2 p;
        if (!(r.f32(p.x) && r.f32(p.y))) return false;
        if (out) *out = Value(p);
        return true;
    }
    case ValueType::Vector3: {
        Vector3 p;
        if (!(r.f32(p.x) && r.f32(p.y) && r.f32(p.z))) return false;
        if (out) *out = Value(p);
        return true;
    }
    case ValueType::Quaternion: {
        Quaternion q;
        if (!(r.f32(q.x) && r.f32(q.y) && r.f32(q.z) && r.f32(q.w))) return false;
        if (out) *out = Value(q);
        return true;
    }
    case ValueType::Array: {
        if (!out) return DecodeItems(r, nullptr, depth + 1, limits);
        // Built apart and moved in at the end, so a failed array leaves *out as it was.
        ObjectArray items;
        if (!DecodeItems(r, &items, depth + 1, limits)) return false;
        *out = Value(std::move(items));
        return true;
    }
    }
    // The cases cover the tags that pass the range check; a tag added without a case would end
    // here as a failure.
    r.fail();
    return false;
}

} // namespace

// Starts at depth 1 like an item of an object array, so an array given here is level 2 and can
// hold no further arrays under the default limits.
bool EncodeValue(ByteWriter& w, const Value& v, const CodecLimits& limits) { return EncodeAt(w, v, 1, limits); }

bool EncodeObjectArray(ByteWriter& w, const ObjectArray& a, const CodecLimits& limits) {
    return EncodeItems(w, a, 1, limits);
}

bool DecodeValue(ByteReader& r, Value& out, const CodecLimits& limits) { return DecodeAt(r, &out, 1, limits); }

bool DecodeObjectArray(ByteReader& r, ObjectArray& out, const CodecLimits& limits) {
    return DecodeItems(r, &out, 1, limits);
}

bool SkipObjectArray(ByteReader& r, const CodecLimits& limits) { return DecodeItems(r, nullptr, 1, limits); }

// Encodes under the default limits. A failure empties the result, which no success does, since
// even an empty array writes its count.
std::vector<uint8_t> EncodeObjectArrayToBytes(const ObjectArray& a, bool* ok) {
    std::vector<uint8_t> out;
    ByteWriter w(out);
    bool good = EncodeObjectArray(w, a);
    if (ok) *ok = good;
    if (!good) out.clear();
    return out;
}

bool DecodeObjectArrayFromBytes(std::span<const uint8_t> bytes, ObjectArray& out, const CodecLimits& limits) {
    ByteReader r(bytes);
    // Bytes left after the array make the result false, even though out is then fully decoded.
    return DecodeObjectArray(r, out, limits) && r.atEnd();
}

} // namespace platform::rooms
