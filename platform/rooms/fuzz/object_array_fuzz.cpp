// The object-array codec on any input: decoding never crashes, agrees with the
// allocation-free check, and what decodes encodes back to the same bytes.
#include <cstdlib>
#include <cstring>

#include "platform/rooms/StreamReader.h"
#include "platform/rooms/ValueCodec.h"

using namespace platform::rooms;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    ObjectArray a;
    bool decoded = DecodeObjectArrayFromBytes(in, a);
    ByteReader skip(in);
    bool checked = SkipObjectArray(skip) && skip.atEnd();
    if (decoded != checked) std::abort();
    if (decoded) {
        bool ok = false;
        std::vector<uint8_t> again = EncodeObjectArrayToBytes(a, &ok);
        if (!ok || again.size() != size || std::memcmp(again.data(), data, size) != 0) std::abort();
    }
    // The same bytes as a stream payload.
    StreamReader::Validate(in);
    StreamReader r(in);
    while (r.hasMore() && r.peekType()) {
        switch (*r.peekType()) {
        case ValueType::Int64: { int64_t v; r.read(v); break; }
        case ValueType::String: { std::string_view v; r.read(v); break; }
        default: { float v; r.read(v); break; } // often the wrong type: must fail cleanly
        }
    }
    return 0;
}
