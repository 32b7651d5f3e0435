#pragma once
// The typed values the room service carries: spawn data, remote-call arguments
// and stream entries. Plain data, independent of the engine's math types.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace platform::rooms {

struct Vector2 {
    float x = 0, y = 0;
    bool operator==(const Vector2&) const = default;
};
struct Vector3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vector3&) const = default;
};
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quaternion&) const = default;
};

// Wire tags; the numbering is part of the protocol.
enum class ValueType : uint8_t {
    Null = 0,
    Bool = 1,
    UInt8 = 2,
    Int32 = 3,
    Int64 = 4,
    Float32 = 5,
    String = 6,
    Vector2 = 7,
    Vector3 = 8,
    Quaternion = 9,
    Array = 10,
};
constexpr uint8_t kValueTypeCount = 11;
const char* ValueTypeName(ValueType type);

struct Value;
using ObjectArray = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, bool, uint8_t, int32_t, int64_t, float, std::string, Vector2,
                                 Vector3, Quaternion, ObjectArray>;
    Storage data;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data(v) {}
    Value(uint8_t v) : data(v) {}
    Value(int32_t v) : data(v) {}
    Value(int64_t v) : data(v) {}
    Value(float v) : data(v) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(Vector2 v) : data(v) {}
    Value(Vector3 v) : data(v) {}
    Value(Quaternion v) : data(v) {}
    Value(ObjectArray v) : data(std::move(v)) {}

    // The variant's alternatives are in ValueType order.
    ValueType type() const { return ValueType(data.index()); }
    template <class T> bool is() const { return std::holds_alternative<T>(data); }
    template <class T> const T* get() const { return std::get_if<T>(&data); }

    // Equality is bit-exact for floats (NaN payloads and -0 included), so that a
    // round trip can be checked with ==.
    bool operator==(const Value& o) const;
};

} // namespace platform::rooms
