/*
 * Names the value types and compares values. Equality first matches the held types, then compares
 * the contents, with floats and the float structs going through SameBits and arrays recursing into
 * their items.
 */
#include "platform/rooms/Value.h"

#include <cstring>

namespace platform::rooms {

const char* ValueTypeName(ValueType type) {
    switch (type) {
    case ValueType::Null: return "null";
    case ValueType::Bool: return "bool";
    case ValueType::UInt8: return "uint8";
    case ValueType::Int32: return "int32";
    case ValueType::Int64: return "int64";
    case ValueType::Float32: return "float32";
    case ValueType::String: return "string";
    case ValueType::Vector2: return "vector2";
    case ValueType::Vector3: return "vector3";
    case ValueType::Quaternion: return "quaternion";
    case ValueType::Array: return "array";
    }
    return "?";
}

namespace {

// Differs from float ==: a NaN equals a copy with the same bits, while 0 and -0 are unequal.
bool SameBits(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

} // namespace

bool Value::operator==(const Value& o) const {
    // With equal types, each std::get below matches what both sides hold and cannot throw. An
    // int32 5 and an int64 5 are unequal.
    if (data.index() != o.data.index()) return false;
    switch (type()) {
    case ValueType::Null: return true;
    case ValueType::Bool: return std::get<bool>(data) == std::get<bool>(o.data);
    case ValueType::UInt8: return std::get<uint8_t>(data) == std::get<uint8_t>(o.data);
    case ValueType::Int32: return std::get<int32_t>(data) == std::get<int32_t>(o.data);
    case ValueType::Int64: return std::get<int64_t>(data) == std::get<int64_t>(o.data);
    case ValueType::Float32: return SameBits(&std::get<float>(data), &std::get<float>(o.data), sizeof(float));
    case ValueType::String: return std::get<std::string>(data) == std::get<std::string>(o.data);
    // The struct's own == would compare as floats, so its bytes are compared instead; it holds
    // only floats, with no padding to differ.
    case ValueType::Vector2: return SameBits(&std::get<Vector2>(data), &std::get<Vector2>(o.data), sizeof(Vector2));
    case ValueType::Vector3: return SameBits(&std::get<Vector3>(data), &std::get<Vector3>(o.data), sizeof(Vector3));
    case ValueType::Quaternion:
        return SameBits(&std::get<Quaternion>(data), &std::get<Quaternion>(o.data), sizeof(Quaternion));
    case ValueType::Array: return std::get<ObjectArray>(data) == std::get<ObjectArray>(o.data);
    }
    return false;
}

} // namespace platform::rooms
