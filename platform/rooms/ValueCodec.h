#pragma once
// Wire form of typed values and object arrays: a tag byte, then the value
// (fixed-width little-endian numbers, float bits kept exactly, strings as a
// length and UTF-8 bytes, arrays as a count and tagged items). Arrays nest at
// most two deep: the object array itself and arrays inside it.
#include <span>

#include "platform/rooms/ByteReader.h"
#include "platform/rooms/ByteWriter.h"
#include "platform/rooms/Value.h"

namespace platform::rooms {

struct CodecLimits {
    int maxDepth = 2;
    size_t maxStringBytes = 16 * 1024;
    size_t maxItems = 4096; // per array
};

// Writes one tagged value. False when it cannot be decoded back under the
// limits (too deep, a string too long or not UTF-8); the buffer is then left
// partly written and must be discarded.
bool EncodeValue(ByteWriter& w, const Value& v, const CodecLimits& limits = {});
// Writes an object array (count, then tagged items).
bool EncodeObjectArray(ByteWriter& w, const ObjectArray& a, const CodecLimits& limits = {});

// Reads what the encoders wrote, checking every field; on failure the reader
// has failed and `out` holds a partial result to be discarded.
bool DecodeValue(ByteReader& r, Value& out, const CodecLimits& limits = {});
bool DecodeObjectArray(ByteReader& r, ObjectArray& out, const CodecLimits& limits = {});

// Checks an encoded object array without building it (no allocation); leaves
// the reader after it.
bool SkipObjectArray(ByteReader& r, const CodecLimits& limits = {});

// Helpers for whole buffers: the array must fill the buffer exactly.
std::vector<uint8_t> EncodeObjectArrayToBytes(const ObjectArray& a, bool* ok = nullptr);
bool DecodeObjectArrayFromBytes(std::span<const uint8_t> bytes, ObjectArray& out, const CodecLimits& limits = {});

} // namespace platform::rooms
